// The window's help lookups: readout labels, setting chips in each view, rail tabs and their
// questions.
#include "mainwindow/VhHelpTexts.h"

#include <gtest/gtest.h>

#include <set>

// Readable failures: the entry's texts instead of its bytes.
void PrintTo (const VhHelpEntry& entry, std::ostream* os)
{
    *os << "{ \"" << entry.heading << "\", \"" << entry.explanation.substring (0, 40) << "...\" }";
}

// Looks up each readout label and checks the heading word for word, which catches a label wired to
// the wrong entry. The explanation only has to be present, so its wording can change without
// touching this table; a renamed heading or label has to be changed here too.
TEST (HelpTexts, ReadoutLabelsGiveTheirHeadings)
{
    // Different labels may lead to one heading, as THD and THD dB do, while close neighbours such
    // as LUFS and LUFS A must stay apart.
    const std::pair<const char*, const char*> cases[] = {
        { "BUFFER SIZES", "Buffer sizes" },
        { "RECALL", "Session recall" },
        { "VERDICT", "Plain-language verdict" },
        { "THD", "Total Harmonic Distortion" },
        { "THD dB", "Total Harmonic Distortion" },
        { "WORST THD", "Worst distortion in the sweep" },
        { "WORST THD+N", "Worst distortion + noise" },
        { "L/R DPHASE", "Left/right phase match" },
        { "LUFS A", "Loudness" },
        { "LUFS B", "Loudness" },
        { "LUFS", "Loudness, before and after" },
        { "LOUDER", "Loudness change" },
        { "QUIETER", "Loudness change" },
        { "GAIN@1K", "Overall gain" },
        { "GAIN", "Gain" },
        { "PEAK", "True peak of the render" },
        { "TILT", "Tone tilt" },
        // The PITCH view's metrics.
        { "OFF THE NOTE", "Distance from the note" },
        { "ON THE SCALE", "On the scale" },
        { "WRONG NOTE", "Wrong notes" },
        { "FLICKER", "Note flicker" },
        { "LANDS IN", "Time to land" },
        { "NEW CLICKS", "New clicks" },
        { "DELAY", "Reported delay" },
        { "ITS KEY", "The plugin's own key" },
        { "PITCH", "Pitch" },
    };
    for (const auto& [label, heading] : cases)
    {
        // A label that is not found gives an empty entry, so a missing one fails both checks
        // below, and the message names it.
        const auto entry = helpFor (label);
        EXPECT_EQ (entry.heading, heading) << label;
        EXPECT_TRUE (entry.explanation.isNotEmpty()) << label;
    }
}

// This checks a phrase rather than the whole text: the explanation may be rewritten around it, but
// these words have to stay as they are.
TEST (HelpTexts, WorstAliasCountsOnlySpursClearOfTheNoise)
{
    // The sweep's worst spur is read only where it stands clear of the noise around it; the help
    // must not promise the loudest spur of all.
    EXPECT_TRUE (helpFor ("WORST ALIAS").explanation.contains ("counted only where it stands clear of the noise around it"))
        << helpFor ("WORST ALIAS").explanation;
}

// Compares whole entries, heading and explanation together, so two labels with equal headings but
// different explanations would fail here even though the heading table accepts them.
TEST (HelpTexts, LabelsThatShareAnEntryGiveTheSameText)
{
    EXPECT_EQ (helpFor ("THD"), helpFor ("THD dB"));
    EXPECT_EQ (helpFor ("LUFS A"), helpFor ("LUFS B"));
    EXPECT_EQ (helpFor ("LOUDER"), helpFor ("QUIETER"));
    // A label that only starts like another one has its own text.
    EXPECT_NE (helpFor ("THD"), helpFor ("WORST THD"));
    // The plain label covers loudness before and after, while the A and B labels share a text of
    // their own.
    EXPECT_NE (helpFor ("LUFS"), helpFor ("LUFS A"));
}

// The lookup neither ignores case nor trims or collapses spaces, and it does not fall back to a
// similar label. A miss, including the empty string, returns a default entry and not an error, so
// callers can recognise it by comparing with VhHelpEntry {}.
TEST (HelpTexts, LabelsMatchOnlyExactly)
{
    for (const auto* label : { "Thd", "thd", "THD ", " THD", "THD  dB", "THDdB", "LUFS  A", "", "NO SUCH LABEL" })
        EXPECT_EQ (helpFor (label), VhHelpEntry {}) << "'" << label << "'";
    // Chip labels are not readouts, and readouts are not chips.
    EXPECT_EQ (helpFor ("RATE"), VhHelpEntry {});
    // The two lookups keep separate sets of labels: THD is known as a readout but not as a chip.
    // The lower-case "view" shows that chips match just as strictly.
    EXPECT_EQ (chipHelpFor ("THD", {}), VhHelpEntry {});
    EXPECT_EQ (chipHelpFor ("view", {}), VhHelpEntry {});
}

// Asks for the same chip twice, once with the default context and once with all three context
// fields set, and expects equal entries. A chip whose text starts to depend on the view belongs in
// the table of the next test instead.
TEST (HelpTexts, FixedChipsIgnoreTheView)
{
    for (const auto* chip : { "SETUP", "RATE", "SIDECHAIN", "INPUT", "LENGTH" })
    {
        const auto onFrequency = chipHelpFor (chip, {});
        // Without this check an unknown chip would pass, because two empty entries are equal.
        EXPECT_TRUE (onFrequency.heading.isNotEmpty()) << chip;
        EXPECT_EQ (chipHelpFor (chip, { .tab = VhTab::yourAudio, .materialView = VhYourAudioTab::View::pitch,
                                        .distortionKind = VhDistortionTab::Kind::exponentialSweep }),
                   onFrequency)
            << chip;
    }
    EXPECT_EQ (chipHelpFor ("RATE", {}).heading, "Sample rate");
    EXPECT_EQ (chipHelpFor ("FILE", {}).heading, "Your audio");
}

// Each case sets a context and expects a heading and the first words of the explanation. The start
// is needed because the heading alone does not tell the variants apart: all VIEW cases share "What
// the chart shows". Fields a case leaves out keep their defaults.
TEST (HelpTexts, ChipsThatFollowTheView)
{
    struct Case
    {
        const char* chip;
        VhChipHelpContext view;
        const char* heading;
        const char* explanationStart;
    };
    using View = VhYourAudioTab::View;
    using Kind = VhDistortionTab::Kind;
    // A context field counts only on the tab it belongs to. LISTEN with the pitch view speaks of
    // the renders on YOUR AUDIO, but on FREQUENCY the same view is ignored and the comparison text
    // appears. The cases pair such tabs on purpose, so that a lookup which checks the field but
    // forgets the tab fails.
    const Case cases[] = {
        { "LISTEN", { .tab = VhTab::ab }, "Audition the comparison", "Hear it instead" },
        { "LISTEN", { .tab = VhTab::frequency, .materialView = View::pitch }, "Audition the comparison", "Hear it instead" },
        { "LISTEN", { .tab = VhTab::yourAudio, .materialView = View::pitch }, "Hear the renders", "Plays the renders back" },
        { "LISTEN", { .tab = VhTab::yourAudio, .materialView = View::beforeAfter }, "Hear your file through it", "Plays your audio file" },
        { "LISTEN", { .tab = VhTab::yourAudio, .materialView = View::spectrum }, "Hear your file through it", "Plays your audio file" },
        { "MODE", { .tab = VhTab::frequency }, "Sweep mode", "'Single' runs" },
        { "MODE", { .tab = VhTab::distortion }, "Measurement type", "'Single tone' shows" },
        { "MODE", { .tab = VhTab::compression }, "Measurement type", "'Single tone' shows" },
        { "VIEW", { .tab = VhTab::yourAudio }, "What the chart shows", "'Before / after'" },
        { "VIEW", { .tab = VhTab::frequency }, "What the chart shows", "Magnitude =" },
        { "VIEW", { .tab = VhTab::compression }, "What the chart shows", "'Transfer'" },
        { "VIEW", { .tab = VhTab::distortion, .distortionKind = Kind::exponentialSweep }, "What the chart shows", "One fast sweep" },
        { "VIEW", { .tab = VhTab::distortion, .distortionKind = Kind::singleTone }, "What the chart shows", "'Spectrum' overlays" },
        { "VIEW", { .tab = VhTab::distortion, .distortionKind = Kind::thdAgainstFrequency }, "What the chart shows", "'Totals'" },
        { "VIEW", { .tab = VhTab::distortion, .distortionKind = Kind::map2d }, "What the chart shows", "'Totals'" },
        // The distortion kind means nothing on another tab; WAVEFORM's VIEW chip has its own two views.
        { "VIEW", { .tab = VhTab::waveform, .distortionKind = Kind::exponentialSweep }, "What the chart shows", "'Time' draws" },
        { "VIEW", { .tab = VhTab::waveform, .distortionKind = Kind::singleTone }, "What the chart shows", "'Time' draws" },
        { "VIEW", { .tab = VhTab::ab, .distortionKind = Kind::singleTone }, "What the chart shows", "'Totals'" },
    };
    for (const auto& c : cases)
    {
        const auto entry = chipHelpFor (c.chip, c.view);
        // Many cases share a chip name, so the message spells out the whole context; view and kind
        // are printed as numbers.
        const auto where = juce::String (c.chip) + " on tab " + tabTitle (c.view.tab) + ", view "
                         + juce::String ((int) c.view.materialView) + ", kind " + juce::String ((int) c.view.distortionKind);
        EXPECT_EQ (entry.heading, c.heading) << where;
        EXPECT_TRUE (entry.explanation.startsWith (c.explanationStart)) << where << ": " << entry.explanation;
    }
}

// Walks the tabs by index, so the names must stand in the order in which vhTabAt returns them. A
// new tab needs a name in this list and a higher count in both size checks, or the loop runs past
// the names.
TEST (HelpTexts, EveryTabHasItsOwnHelpAndQuestion)
{
    const char* names[] = { "FREQUENCY", "DISTORTION", "COMPRESSION", "WAVEFORM", "A vs B",
                            "CPU", "HONESTY", "STRESS", "SOFTWARE", "YOUR AUDIO" };
    // Sets drop duplicates, so ten entries at the end prove that no two tabs share an explanation
    // or a question.
    std::set<juce::String> explanations, questions;
    for (int index = 0; index < vhTabCount; ++index)
    {
        const auto tab = *vhTabAt (index);
        const auto help = tabHelp (tab);
        // The heading must open with the tab's name and " - "; what follows is free, except for
        // the one heading compared in full at the end.
        EXPECT_TRUE (help.heading.startsWith (juce::String (names[index]) + " - ")) << help.heading;
        explanations.insert (help.explanation);
        questions.insert (tabQuestion (tab));
    }
    EXPECT_EQ (explanations.size(), 10u);
    EXPECT_EQ (questions.size(), 10u);
    EXPECT_EQ (tabQuestion (VhTab::frequency), "WHICH FREQUENCIES DOES IT BOOST OR CUT?");
    EXPECT_EQ (tabQuestion (VhTab::yourAudio), "WHAT DOES IT DO TO MY OWN AUDIO?");
    EXPECT_EQ (tabHelp (VhTab::software).heading, "SOFTWARE - is it built properly?");
}
