// The empty chart's question card, the progress card's texts, the ringed-marker sentences and the
// line a scripted pose prints when a readout is missing.
#include <gtest/gtest.h>

#include "charts/VhTabs.h"
#include "mainwindow/VhEmptyStateTexts.h"
#include "mainwindow/VhPoseReadoutText.h"
#include "mainwindow/VhProgressCardText.h"
#include "mainwindow/VhRingedExplanation.h"

namespace
{
/** The facts of the tab's empty card, the tab's properties taken from the tab table. */
VhEmptyHintFacts factsOf (VhTab tab, int loadedSlots, bool anySlotTakesAudio, bool anySlotIsInstrument, bool tabHasLiveView,
                          const juce::String& renderedInput)
{
    // Only what the tab table says about slots and notes is looked up, so a change there reaches
    // the expected hints below. The remaining facts are the caller's to state.
    VhEmptyHintFacts facts;
    facts.slotsNeeded = vhTabEntry (tab).slotsNeeded;
    facts.playsNotes = vhTabEntry (tab).playsNotes;
    // Set by hand and not read from the table: another live-only tab would have to be added here.
    facts.liveOnly = tab == VhTab::waveform;
    facts.loadedSlots = loadedSlots;
    facts.anySlotTakesAudio = anySlotTakesAudio;
    facts.anySlotIsInstrument = anySlotIsInstrument;
    facts.tabHasLiveView = tabHasLiveView;
    facts.renderedInput = renderedInput;
    return facts;
}
} // namespace

// When several hints could apply, the earlier one wins: missing slots, then an instrument on a tab
// that plays no notes; naming the rendered input or saying the view is live only comes before the
// general LIVE and offline lines.
TEST (EmptyStateTexts, HintsFollowTheirOrder)
{
    const juce::String instrument { "an instrument has no audio input - SOFTWARE plays it notes instead" };
    const juce::String live { "LIVE follows your knobs - hit MEASURE for a precision pass" };
    const juce::String offline { "hit MEASURE - this analyzer runs offline only" };

    struct Case
    {
        // Used only to name the case when it fails; emptyHint sees nothing but the facts.
        VhTab tab;
        VhEmptyHintFacts facts;
        juce::String expected;
    };
    // Several cases differ in a single fact to pin the order. AB with one slot asks for the second
    // even when the first holds an instrument. With both loaded, one instrument is enough for the
    // instrument hint, although another slot takes audio. SOFTWARE with an instrument goes on to
    // the offline line, since that tab plays it notes.
    const Case cases[] = {
        { VhTab::ab, factsOf (VhTab::ab, 1, true, false, true, {}), "load a plugin into BOTH slots to compare" },
        { VhTab::ab, factsOf (VhTab::ab, 1, false, true, true, {}), "load a plugin into BOTH slots to compare" },
        { VhTab::software, factsOf (VhTab::software, 1, false, true, false, {}), offline },
        { VhTab::frequency, factsOf (VhTab::frequency, 1, false, true, true, {}), instrument },
        { VhTab::ab, factsOf (VhTab::ab, 2, true, true, true, {}), instrument },
        { VhTab::ab, factsOf (VhTab::ab, 2, true, false, true, {}), live },
        { VhTab::yourAudio, factsOf (VhTab::yourAudio, 1, true, false, false, "loop.wav"), "hit MEASURE to render loop.wav through the plugin" },
        { VhTab::yourAudio, factsOf (VhTab::yourAudio, 1, true, false, false, "pink noise"), "hit MEASURE to render pink noise through the plugin" },
        { VhTab::waveform, factsOf (VhTab::waveform, 1, true, false, true, {}), "this view is live only - the waveform appears while LIVE runs" },
        { VhTab::cpu, factsOf (VhTab::cpu, 1, true, false, false, {}), offline },
        { VhTab::distortion, factsOf (VhTab::distortion, 1, true, false, true, {}), live },
    };
    for (const auto& c : cases)
        EXPECT_EQ (emptyHint (c.facts), c.expected) << "tab " << tabTitle (c.tab);
}

TEST (ProgressCardText, PercentRoundsAndTheTimeLineCountsStages)
{
    // The fraction is rounded to a whole percent: 0.426 is 42.6 and shows as 43.
    EXPECT_EQ (progressPercentText (0.0), "0 %");
    EXPECT_EQ (progressPercentText (0.426), "43 %");
    EXPECT_EQ (progressPercentText (1.0), "100 %");

    // Seconds drop their fraction instead of rounding, so 7.9 shows as 7 and the line never runs
    // ahead of the clock. A single stage leaves out the stage count.
    EXPECT_EQ (progressTimeText (7.9, 1, 1), "7 s");
    EXPECT_EQ (progressTimeText (12.2, 2, 3), "2 of 3 - 12 s");
    // A stage number past the total is held at the total: 5 of 3 reads "3 of 3".
    EXPECT_EQ (progressTimeText (3.0, 5, 3), "3 of 3 - 3 s");
}

TEST (RingedExplanation, MarkerLabelsMatchExactly)
{
    // Mostly the start of each sentence is compared, so the wording after it can change without
    // touching this test.
    EXPECT_TRUE (ringedExplanation ("THD").startsWith ("The ringed markers above the tone are its harmonics"));
    EXPECT_TRUE (ringedExplanation ("WORST THD").startsWith ("The ringed marker on the chart is the point of the sweep"));
    EXPECT_TRUE (ringedExplanation ("ALIAS").startsWith ("The ringed marker on the chart is the worst spur"));
    EXPECT_TRUE (ringedExplanation ("WORST ALIAS").startsWith ("The ringed marker on the chart is the worst spur"));
    EXPECT_TRUE (ringedExplanation ("KNEE").startsWith ("The ringed THR marker"));
    EXPECT_TRUE (ringedExplanation ("D3").startsWith ("The ringed markers are the intermodulation products"));
    EXPECT_TRUE (ringedExplanation ("GRP DELAY").contains ("group delay"));
    // A label that differs in case and carries a unit finds no sentence, and neither does an
    // unknown one; the result is empty, not the nearest match.
    EXPECT_TRUE (ringedExplanation ("thd dB").isEmpty());
    EXPECT_TRUE (ringedExplanation ("LEVELS").isEmpty());

    // The sweep's readouts sit beside a VIEW chip of totals and H2..H5 only: their sentences name
    // no choice that chip lacks.
    for (const auto* sweepReadout : { "WORST THD", "WORST THD+N", "WORST ALIAS" })
        EXPECT_FALSE (ringedExplanation (sweepReadout).contains ("VIEW")) << sweepReadout;

    // A sentence about ringed markers gives way when the chart rings none; others stay.
    EXPECT_TRUE (explanationSentence ("ALIAS", false).startsWith ("Nothing is ringed on the chart: nothing rose far enough"));
    // The flag says whether the chart rings anything. With it set, the sentence is the plain
    // ringedExplanation; without it, only a sentence about ringed markers is replaced, so NULL
    // keeps its own and the unknown LEVELS stays empty.
    EXPECT_EQ (explanationSentence ("ALIAS", true), ringedExplanation ("ALIAS"));
    EXPECT_EQ (explanationSentence ("NULL", false), ringedExplanation ("NULL"));
    EXPECT_EQ (explanationSentence ("LEVELS", false), "");
}

// The line carries its own indent and line break, so both are part of the comparison.
TEST (PoseReadoutText, NamesEachAvailableLabelOnceInOrder)
{
    // With no readouts at all the "available" part is left out, rather than ending in an empty
    // list.
    EXPECT_EQ (poseNoReadoutLine ("KNEE", {}), "  (pose: no readout labelled 'KNEE' on this tab)\n");
    // Repeated labels, as two slots would give, are named once at the place where they first
    // appear: five entries become THD dB, VERDICT, H2.
    EXPECT_EQ (poseNoReadoutLine ("KNEE", { "THD dB", "VERDICT", "THD dB", "VERDICT", "H2" }),
               "  (pose: no readout labelled 'KNEE' on this tab; available: THD dB, VERDICT, H2)\n");
}
