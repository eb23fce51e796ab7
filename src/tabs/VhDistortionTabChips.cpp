/*
 * Builds the chips that show and change the settings of the distortion test. Each chip gets a
 * title, a text read from the settings at that moment, and a click handler that opens a picker
 * through host. The picker's callback writes the chosen value into the tab first and then calls
 * host.afterChipChange, whose flags name what has to follow the change. shownKind decides which
 * chips are added and which tone chips are locked. The handlers hold a plain pointer to the tab,
 * so the tab must outlive the chips and any picker opened from them.
 */
#include "tabs/VhDistortionTab.h"

#include "charts/exports/VhMethodologyLine.h"

#include <cmath>

namespace
{
// The cast cuts the fraction off and does not round: 20.9 would read 20 Hz. The map's presets are
// whole numbers, so they lose nothing.
juce::String hertz (double value)
{
    return juce::String ((int) value) + " Hz";
}
} // namespace

juce::String VhDistortionTab::toneFrequencyText() const
{
    // The leading :: picks the free function. Without it the name would find this member, which
    // takes no argument, and the call would not compile.
    return ::toneFrequencyText (toneSettings.frequency);
}

juce::String VhDistortionTab::kindName() const
{
    // A value outside the named kinds falls through to single tone, so the MODE chip has a text
    // whatever number shownKind holds.
    switch (shownKind)
    {
        case Kind::thdAgainstFrequency: return "THD vs freq";
        case Kind::thdAgainstLevel: return "THD vs level";
        case Kind::imdSmpte: return "IMD SMPTE";
        case Kind::imdCcif: return "IMD CCIF";
        case Kind::exponentialSweep: return "ESS sweep";
        case Kind::map2d: return "2D sweep";
        case Kind::singleTone:
        default: return "single tone";
    }
}

// Appends the MODE chip and then the chips of the shown kind, in the order they are pushed. The
// two IMD kinds match no branch and get MODE alone.
void VhDistortionTab::addKindChips (std::vector<VhChip>& chips)
{
    VhChip mode { "MODE", kindName() };
    mode.onClick = [this] { showKindPicker(); };
    chips.push_back (std::move (mode));

    const auto kind = shownKind;
    if (kind == Kind::singleTone)
    {
        const auto shown = spectrumDrawing;
        VhChip viewChip { "VIEW", shown == SpectrumView::spursOnly ? "spurs only" : shown == SpectrumView::mirrorAB ? "mirror A|B" : "spectrum" };
        viewChip.onClick = [this] {
            // The rows are the views in their saved order.
            host.showChoicePicker ("HOW THE SPECTRUM IS DRAWN",
                              { { 0, "SPECTRUM", "both slots overlaid, the cleaner floor on top" },
                                { 0, "SPURS ONLY", "only the junk is left - a clean plugin shows an empty chart" },
                                { 0, "MIRROR A|B", "A drawn up, B drawn down - they can never cover each other" } },
                              (int) spectrumDrawing, [this] (int index) {
                                  // The row number is cast straight to the enum, and the enum to
                                  // the marked row. A row added in the middle without the same
                                  // change to SpectrumView would select the wrong drawing.
                                  spectrumDrawing = static_cast<SpectrumView> (index);
                                  host.afterChipChange (VhChipKit::followChart);
                              });
        };
        chips.push_back (std::move (viewChip));
    }
    else if (VhDistortionTab::isThdSweep (kind))
    {
        // One bool stands behind two rows, so the chip's text, the marked row and the callback
        // must agree that true means row 1.
        VhChip viewChip { "VIEW", harmonicLines ? "H2..H5" : "totals" };
        viewChip.onClick = [this] {
            host.showChoicePicker ("WHAT THE DISTORTION LINE SHOWS",
                              { { 0, "TOTALS", "all the distortion as one line" }, { 0, "H2..H5", "each harmonic as its own line" } },
                              harmonicLines ? 1 : 0, [this] (int index) {
                                  harmonicLines = index == 1;
                                  host.afterChipChange (VhChipKit::followChart);
                              });
        };
        chips.push_back (std::move (viewChip));
    }
    else if (kind == Kind::map2d)
    {
        VhChip f1 { "F1", hertz (mapSettings.startHz) };
        f1.onClick = [this] {
            // The array is static, so the pointer given to the menu stays valid after this handler
            // returns. The count of 5 is written by hand and has to change with the list.
            static constexpr double starts[] = { 10, 20, 50, 100, 1000 };
            host.showPresetMenu ("WHERE THE SWEEP STARTS", "10 Hz covers the whole audible range", starts, 5, mapSettings.startHz,
                            hertz, [this] (double v) {
                                mapSettings.startHz = v;
                                host.afterChipChange (0);
                            });
        };
        chips.push_back (std::move (f1));

        // Zero or less means no fixed end and reads Nyquist; the 0 among the presets below chooses
        // it. 5000 reads 5000 Hz. The menu formats its values with the same function, so its texts
        // match the chip.
        const auto endText = [] (double v) { return v <= 0.0 ? juce::String ("Nyquist") : hertz (v); };
        VhChip f2 { "F2", endText (mapSettings.endHz) };
        // endText is captured by value because the click comes after this function has returned,
        // when a reference to the local would dangle.
        f2.onClick = [this, endText] {
            static constexpr double ends[] = { 0, 20000, 10000, 5000 };
            host.showPresetMenu ("WHERE THE SWEEP ENDS", "Nyquist (half the sample rate) by default", ends, 4, mapSettings.endHz,
                            endText, [this] (double v) {
                                mapSettings.endHz = v;
                                host.afterChipChange (0);
                            });
        };
        chips.push_back (std::move (f2));

        VhChip sweep { "SWEEP", mapSettings.logarithmic ? "exp" : "lin" };
        sweep.onClick = [this] {
            host.showChoicePicker ("HOW THE SWEEP MOVES",
                              { { 0, "EXP", "the same time for every octave" },
                                { 0, "LIN", "the same time for every Hz - most of the run is up high" } },
                              mapSettings.logarithmic ? 0 : 1, [this] (int index) {
                                  // Here true is row 0, the reverse of the other two-row pickers
                                  // in this function. The marked row above is turned round in the
                                  // same way, and both must change together.
                                  mapSettings.logarithmic = index == 0;
                                  host.afterChipChange (0);
                              });
        };
        chips.push_back (std::move (sweep));

        host.addHeatRangeChip (chips);
    }
    else if (kind == Kind::exponentialSweep)
    {
        VhChip viewChip { "VIEW", sweepKernels ? "kernels G1..G5" : "harmonics" };
        viewChip.onClick = [this] {
            host.showChoicePicker ("WHAT THE SWEEP RESULT SHOWS",
                              { { 0, "HARMONICS", "each harmonic's level across the sweep" },
                                { 0, "KERNELS G1..G5", "the filter behind each power of the input (Hammerstein model)" } },
                              sweepKernels ? 1 : 0, [this] (int index) {
                                  sweepKernels = index == 1;
                                  // This choice also decides whether the SCALE chip exists, and it
                                  // passes followPointer on top of the followChart that the SCALE
                                  // choice passes.
                                  host.afterChipChange (VhChipKit::followPointer | VhChipKit::followChart);
                              });
        };
        chips.push_back (std::move (viewChip));

        // SCALE applies to the kernels alone. Going back to harmonics hides the chip but leaves
        // kernelsAtLevel as it was, so the last choice returns with the kernels.
        if (sweepKernels)
        {
            VhChip scale { "SCALE", kernelsAtLevel ? "at level" : "absolute" };
            scale.onClick = [this] {
                host.showChoicePicker ("HOW THE KERNELS ARE SCALED",
                                  { { 0, "ABSOLUTE", "each kernel on its own, whatever level was played" },
                                    { 0, "AT LEVEL", "what each power adds at the level that was played" } },
                                  kernelsAtLevel ? 1 : 0, [this] (int index) {
                                      kernelsAtLevel = index == 1;
                                      host.afterChipChange (VhChipKit::followChart);
                                  });
            };
            chips.push_back (std::move (scale));
        }
    }
}

// Fills the picker by hand with one row per kind, marks the shown one and stores the choice as a
// Kind.
void VhDistortionTab::showKindPicker()
{
    // The rows are the kinds in their saved order; a choice's id is its row plus one.
    static const std::pair<const char*, const char*> rows[] = {
        { "SINGLE TONE", "one tone, the whole spectrum it comes back with" },
        { "THD VS FREQ", "distortion across the range, low to high" },
        { "THD VS LEVEL", "distortion as the input gets louder" },
        { "IMD SMPTE", "60 Hz + 7 kHz - how a bass smears the top" },
        { "IMD CCIF", "19 + 20 kHz - junk that folds into the mids" },
        { "ESS SWEEP", "one sweep: harmonics at every frequency + Hammerstein kernels" },
        { "2D SWEEP", "the aliasing map: lines bouncing off the top are aliasing" },
    };
    ZuPopup::Picker picker;
    picker.title = "WHAT THE DISTORTION TEST PLAYS";
    for (const auto& [label, explanation] : rows)
    {
        // The size is read before the row is added, so ids run from 1. IMD SMPTE is the fourth
        // row: id 4, Kind value 3.
        ZuPopup::Choice choice ((int) picker.choices.size() + 1, label, explanation);
        choice.current = (int) shownKind == choice.id - 1;
        picker.choices.push_back (std::move (choice));
    }
    host.openChipPicker (std::move (picker), [this] (int chosen) {
        // An id outside 1 to 7 leaves the kind untouched; casting it would give a Kind that has no
        // row.
        if (chosen < 1 || chosen > (int) std::size (rows))
            return;
        shownKind = static_cast<VhDistortionTab::Kind> (chosen - 1);
        host.afterChipChange (VhChipKit::followLive | VhChipKit::followChart);
    });
}

// Returned rather than appended, so the caller decides where it goes. Row 1 is the 64-bit path,
// and the change passes no follow flag.
VhChip VhDistortionTab::precisionChip()
{
    VhChip chip { "PRECISION", toneSettings.doublePrecision ? "64-bit" : "32-bit" };
    chip.onClick = [this] {
        host.showChoicePicker ("WHICH AUDIO PATH MEASURE USES",
                          { { 0, "32-BIT", "the float path every host plays through - floor near -150 dB" },
                            { 0, "64-BIT", "the plugin's double path, if it has one - floor near -300 dB (LIVE stays 32-bit)" } },
                          toneSettings.doublePrecision ? 1 : 0, [this] (int index) {
                              toneSettings.doublePrecision = index == 1;
                              host.afterChipChange (0);
                          });
    };
    return chip;
}

// Appends FREQ and LEVEL. With onThisTab false the shown result and the shown kind are ignored:
// both chips give the plain settings and neither gets a locked text.
void VhDistortionTab::addToneChips (std::vector<VhChip>& chips, bool onThisTab)
{
    // A single-tone result on screen names the tone it played; without one the chips show the settings.
    const auto* shownTone = onThisTab ? shownSingleTone() : nullptr;

    // A played tone sits on an analysis bin (999.76 Hz for 1 kHz at 48 kHz): the chip names it by
    // the nearest whole hertz, as the verdict does.
    VhChip freq { "FREQ", shownTone != nullptr ? ::toneFrequencyText (std::round (shownTone->frequency)) : toneFrequencyText() };
    const auto kind = shownKind;
    // The IMD kinds play a fixed pair of tones and the sweeps move through the range, so the
    // single frequency setting does not apply to them. THD against level keeps FREQ open, since it
    // needs one pitch.
    if (onThisTab)
        freq.lockedText = kind == Kind::imdSmpte  ? "60 Hz + 7 kHz"
                          : kind == Kind::imdCcif ? "19 + 20 kHz"
                          : kind == Kind::thdAgainstFrequency || kind == Kind::exponentialSweep || kind == Kind::map2d ? "SWEPT"
                                                                                                                      : "";
    // The menu marks the frequency in the settings, which can differ from the one on the chip
    // while an older result is on screen.
    freq.onClick = [this] {
        static constexpr double frequencies[] = { 100, 500, 1000, 5000, 10000 };
        host.showPresetMenu ("WHICH PITCH THE TEST TONE HAS", "low tones show bass saturation, high ones show aliasing", frequencies, 5,
                        toneSettings.frequency, [] (double v) { return ::toneFrequencyText (v); },
                        [this] (double v) {
                            toneSettings.frequency = v;
                            host.afterChipChange (VhChipKit::followLive);
                        });
    };
    chips.push_back (std::move (freq));

    // The level the next MEASURE plays; a tone measured at another one names its own.
    VhChip level { "LEVEL", formatDbfs (toneSettings.levelDb) };
    // Just the level sweep locks this chip; the IMD pairs and the frequency sweeps leave the level
    // open to choice.
    if (onThisTab && kind == Kind::thdAgainstLevel)
        level.lockedText = "SWEPT";
    level.onClick = [this] {
        static constexpr double levels[] = { -24, -12, -6, 0 };
        host.showPresetMenu ("HOW LOUD THE TEST TONE PLAYS", "peak level going in - louder drives saturation harder", levels, 4,
                        toneSettings.levelDb, [] (double v) { return formatDbfs (v); },
                        [this] (double v) {
                            toneSettings.levelDb = v;
                            host.afterChipChange (VhChipKit::followLive);
                        });
    };
    chips.push_back (std::move (level));
}

