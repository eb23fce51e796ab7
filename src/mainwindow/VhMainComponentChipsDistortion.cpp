/*
 * Makes the chips of the distortion tab, the tone chips that other tabs can use too, and the chips
 * of the waveform tab. The distortion mode number decides which chips appear and which are locked,
 * and it is the row number of the mode picker. Click handlers write straight into the tab's
 * settings through the references its accessors return, then call afterChipChange with flags for
 * what has to follow. Settings that only matter to the next measurement pass 0, so the drawn chart
 * isn't rebuilt for them.
 */
#include "mainwindow/VhMainComponent.h"

#include "charts/exports/VhMethodologyLine.h"

namespace
{
// The cast cuts off decimals instead of rounding: 99.9 becomes "99 Hz".
juce::String hertz (double value)
{
    return juce::String ((int) value) + " Hz";
}

// Only positive shifts need a sign added, as negative numbers bring their own: 4 gives "+4 smp", 0
// gives "0 smp" and -4 gives "-4 smp".
juce::String delayText (double samples)
{
    const auto whole = (int) samples;
    return (whole > 0 ? "+" : "") + juce::String (whole) + " smp";
}
} // namespace

// Puts MODE first, then what the mode needs: a drawing choice for 0, 1, 2 and 5, sweep settings
// and the heat range for 6. The two intermodulation modes, 3 and 4, get nothing beyond MODE.
void VhMainComponent::addDistortionChips (std::vector<Chip>& chips)
{
    Chip mode { "MODE", distortionKindName() };
    mode.onClick = [this] { showDistortionModePicker(); };
    chips.push_back (std::move (mode));

    if (distortionTab().harmMode() == 0)
    {
        static const char* const views[] = { "spectrum", "spurs only", "mirror A|B" };
        // A view number other than 1 or 2 falls back to 0, which keeps the index inside the three
        // names.
        Chip view { "VIEW", views[distortionTab().harmSpecView() == 1 || distortionTab().harmSpecView() == 2 ? distortionTab().harmSpecView() : 0] };
        view.onClick = [this] {
            showChoicePicker ("HOW THE SPECTRUM IS DRAWN",
                              { { 0, "SPECTRUM", "both slots overlaid, the cleaner floor on top" },
                                { 0, "SPURS ONLY", "only the junk is left - a clean plugin shows an empty chart" },
                                { 0, "MIRROR A|B", "A drawn up, B drawn down - they can never cover each other" } },
                              distortionTab().harmSpecView(), [this] (int index) {
                                  distortionTab().harmSpecView() = index;
                                  // The same measured spectrum is drawn another way, so rebuilding
                                  // the chart is enough and live needs no new settings.
                                  afterChipChange (followChart);
                              });
        };
        chips.push_back (std::move (view));
    }
    else if (distortionTab().harmMode() == 1 || distortionTab().harmMode() == 2)
    {
        // Distortion against frequency and against level share one flag, so choosing separate
        // harmonics in one mode also applies in the other.
        Chip view { "VIEW", distortionTab().harmThdView() ? "H2..H5" : "totals" };
        view.onClick = [this] {
            showChoicePicker ("WHAT THE DISTORTION LINE SHOWS",
                              { { 0, "TOTALS", "all the distortion as one line" }, { 0, "H2..H5", "each harmonic as its own line" } },
                              distortionTab().harmThdView() ? 1 : 0, [this] (int index) {
                                  distortionTab().harmThdView() = index == 1;
                                  afterChipChange (followChart);
                              });
        };
        chips.push_back (std::move (view));
    }
    else if (distortionTab().harmMode() == 6)
    {
        Chip f1 { "F1", hertz (distortionTab().sweepParams().startHz) };
        f1.onClick = [this] {
            static constexpr double starts[] = { 10, 20, 50, 100, 1000 };
            showPresetMenu ("WHERE THE SWEEP STARTS", "10 Hz covers the whole audible range", starts, 5, distortionTab().sweepParams().startHz,
                            hertz, [this] (double v) {
                                distortionTab().sweepParams().startHz = v;
                                // No flags: the new start is kept in the sweep settings, and a map
                                // already on screen stays as it was drawn.
                                afterChipChange (0);
                            });
        };
        chips.push_back (std::move (f1));

        // An end of 0 or less stands for half the sample rate and is shown by name, so the first
        // preset, 0, reads "Nyquist" and 20000 reads "20000 Hz". The handler below copies this
        // lambda, because it runs long after this method has returned.
        const auto endText = [] (double v) { return v <= 0.0 ? juce::String ("Nyquist") : hertz (v); };
        Chip f2 { "F2", endText (distortionTab().sweepParams().endHz) };
        f2.onClick = [this, endText] {
            static constexpr double ends[] = { 0, 20000, 10000, 5000 };
            showPresetMenu ("WHERE THE SWEEP ENDS", "Nyquist (half the sample rate) by default", ends, 4, distortionTab().sweepParams().endHz,
                            endText, [this] (double v) {
                                distortionTab().sweepParams().endHz = v;
                                afterChipChange (0);
                            });
        };
        chips.push_back (std::move (f2));

        // Here row 0 is the true state, the reverse of the other on/off pickers in this method:
        // index 0 sets logarithmic, index 1 clears it.
        Chip sweep { "SWEEP", distortionTab().sweepParams().logarithmic ? "exp" : "lin" };
        sweep.onClick = [this] {
            showChoicePicker ("HOW THE SWEEP MOVES",
                              { { 0, "EXP", "the same time for every octave" },
                                { 0, "LIN", "the same time for every Hz - most of the run is up high" } },
                              distortionTab().sweepParams().logarithmic ? 0 : 1, [this] (int index) {
                                  distortionTab().sweepParams().logarithmic = index == 0;
                                  afterChipChange (0);
                              });
        };
        chips.push_back (std::move (sweep));

        // Adds RANGE and, with a plugin in both slots, MAP, because this mode draws its level as
        // colour.
        addHeatRangeChip (chips);
    }
    else if (distortionTab().harmMode() == 5)
    {
        Chip view { "VIEW", distortionTab().essKernelView() ? "kernels G1..G5" : "harmonics" };
        view.onClick = [this] {
            showChoicePicker ("WHAT THE SWEEP RESULT SHOWS",
                              { { 0, "HARMONICS", "each harmonic's level across the sweep" },
                                { 0, "KERNELS G1..G5", "the filter behind each power of the input (Hammerstein model)" } },
                              distortionTab().essKernelView() ? 1 : 0, [this] (int index) {
                                  distortionTab().essKernelView() = index == 1;
                                  // Switching between harmonics and kernels also clears the
                                  // pointer state before the chart is rebuilt.
                                  afterChipChange (followPointer | followChart);
                              });
        };
        chips.push_back (std::move (view));

        // The scale applies to kernels only, so the chip comes and goes with that view.
        if (distortionTab().essKernelView())
        {
            Chip scale { "SCALE", distortionTab().essScaleAtLevel() ? "at level" : "absolute" };
            scale.onClick = [this] {
                showChoicePicker ("HOW THE KERNELS ARE SCALED",
                                  { { 0, "ABSOLUTE", "each kernel on its own, whatever level was played" },
                                    { 0, "AT LEVEL", "what each power adds at the level that was played" } },
                                  distortionTab().essScaleAtLevel() ? 1 : 0, [this] (int index) {
                                      distortionTab().essScaleAtLevel() = index == 1;
                                      afterChipChange (followChart);
                                  });
            };
            chips.push_back (std::move (scale));
        }
    }
}

// Shows the modes as rows whose order is the mode numbering: row n sets harmMode to n - 1. Moving
// or inserting a row would shift the modes that the chip code tests by number, so new modes belong
// at the end.
void VhMainComponent::showDistortionModePicker()
{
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
        // The size before the insertion plus one gives ids from 1 up. ESS SWEEP is the sixth row,
        // gets id 6 and is marked current when the mode is 5.
        ZuPopup::Choice choice ((int) picker.choices.size() + 1, label, explanation);
        choice.current = distortionTab().harmMode() == choice.id - 1;
        picker.choices.push_back (std::move (choice));
    }
    // The callback outlives this call; it can still read rows because the array is static.
    openChipPicker (std::move (picker), [this] (int id) {
        if (id < 1 || id > (int) std::size (rows))
            return;
        distortionTab().harmMode() = id - 1;
        // Live gets its new settings before the chart is rebuilt, in the order afterChipChange
        // works through the flags.
        afterChipChange (followLive | followChart);
    });
}

// Hands the chip back instead of appending it, which leaves its place in the row to the caller.
// The choice is stored with the harmonics settings and passes no flags, in keeping with LIVE
// staying at 32 bits.
VhMainComponent::Chip VhMainComponent::precisionChip()
{
    Chip chip { "PRECISION", distortionTab().harmonicsParams().doublePrecision ? "64-bit" : "32-bit" };
    chip.onClick = [this] {
        showChoicePicker ("WHICH AUDIO PATH MEASURE USES",
                          { { 0, "32-BIT", "the float path every host plays through - floor near -150 dB" },
                            { 0, "64-BIT", "the plugin's double path, if it has one - floor near -300 dB (LIVE stays 32-bit)" } },
                          distortionTab().harmonicsParams().doublePrecision ? 1 : 0, [this] (int index) {
                              distortionTab().harmonicsParams().doublePrecision = index == 1;
                              afterChipChange (0);
                          });
    };
    return chip;
}

// Makes FREQ and LEVEL for every tab that asks. Locked texts depend on the distortion mode, so
// they are set only while the distortion tab is the current one.
void VhMainComponent::addToneChips (std::vector<Chip>& chips)
{
    const auto distortion = currentTab == VhTab::distortion;
    // A single-tone result on screen names the tone it played; without one the chips show the settings.
    const auto* shownTone = shownSingleTone();

    // A played tone sits on an analysis bin (999.76 Hz for 1 kHz at 48 kHz): the chip names it by
    // the nearest whole hertz, as the verdict does.
    Chip freq { "FREQ", shownTone != nullptr ? ::toneFrequencyText (std::round (shownTone->frequency)) : toneFrequencyText() };
    // Modes 3 and 4 play fixed tone pairs and modes 1, 5 and 6 sweep, so a single pitch can't be
    // chosen in them. Modes 0 and 2 get an empty text and keep the chip's own value.
    if (distortion)
        freq.lockedText = distortionTab().harmMode() == 3 ? "60 Hz + 7 kHz"
                          : distortionTab().harmMode() == 4 ? "19 + 20 kHz"
                          : distortionTab().harmMode() == 1 || distortionTab().harmMode() == 5 || distortionTab().harmMode() == 6 ? "SWEPT"
                                                                             : "";
    freq.onClick = [this] {
        static constexpr double tones[] = { 100, 500, 1000, 5000, 10000 };
        // The picker marks the pitch in the settings, which can differ from the chip when that
        // names the tone of a result on screen. The leading :: is needed because the member of the
        // same name hides the free function inside the class.
        showPresetMenu ("WHICH PITCH THE TEST TONE HAS", "low tones show bass saturation, high ones show aliasing", tones, 5,
                        distortionTab().harmonicsParams().frequency, [] (double v) { return ::toneFrequencyText (v); },
                        [this] (double v) {
                            distortionTab().harmonicsParams().frequency = v;
                            // Only live is told. A measured result stays on screen as it is until
                            // something else replaces it.
                            afterChipChange (followLive);
                        });
    };
    chips.push_back (std::move (freq));

    Chip level { "LEVEL", shownTone != nullptr ? resultLevelText (shownTone->levelDb) : formatDbfs (distortionTab().harmonicsParams().levelDb) };
    // Level is the swept quantity in mode 2 alone. The modes that sweep frequency still play at a
    // chosen level, so LEVEL stays open there while FREQ is locked.
    if (distortion && distortionTab().harmMode() == 2)
        level.lockedText = "SWEPT";
    level.onClick = [this] {
        static constexpr double levels[] = { -24, -12, -6, 0 };
        showPresetMenu ("HOW LOUD THE TEST TONE PLAYS", "peak level going in - louder drives saturation harder", levels, 4,
                        distortionTab().harmonicsParams().levelDb, [] (double v) { return formatDbfs (v); },
                        [this] (double v) {
                            distortionTab().harmonicsParams().levelDb = v;
                            afterChipChange (followLive);
                        });
    };
    chips.push_back (std::move (level));
}

// Makes WAVE, VIEW and DELAY, with the wave's number used as the row index of its picker.
void VhMainComponent::addWaveformChips (std::vector<Chip>& chips)
{
    static const char* const shapes[] = { "sine", "square", "saw", "triangle" };
    // Limited to 0..3 because it indexes the four names; a stored 7 would show as triangle.
    const auto shape = juce::jlimit (0, 3, waveformTab().waveShape());
    Chip wave { "WAVE", shapes[shape] };
    // The waveshaper view is drawn from a sine cycle, so the chip shows that. The stored shape
    // isn't changed and shows again once the view returns to time.
    if (waveformTab().waveshaperView())
        wave.lockedText = "SINE (VIEW)";
    // The shape is copied when the chip is built, so the picker marks the wave that the chip is
    // showing.
    wave.onClick = [this, shape] {
        showChoicePicker ("WHAT WAVE PLAYS IN",
                          { { 0, "SINE", "one clean tone" },
                            { 0, "SQUARE", "hard edges - shows overshoot and ringing" },
                            { 0, "SAW", "a ramp and a jump - shows how an edge is smoothed" },
                            { 0, "TRIANGLE", "straight slopes - any bend in them is saturation" } },
                          shape, [this] (int index) {
                              waveformTab().waveShape() = index;
                              afterChipChange (followLive | followChart);
                          });
    };
    chips.push_back (std::move (wave));

    Chip view { "VIEW", waveformTab().waveshaperView() ? "waveshaper" : "time" };
    view.onClick = [this] {
        showChoicePicker ("HOW THE WAVE IS DRAWN",
                          { { 0, "TIME", "input and output against time" },
                            { 0, "WAVESHAPER", "output against input over one sine cycle - the transfer curve" } },
                          waveformTab().waveshaperView() ? 1 : 0, [this] (int index) {
                              waveformTab().waveshaperView() = index == 1;
                              // A different view means other axes, so the pointer state is cleared
                              // first, live gets the new setting, and the chart is rebuilt last.
                              afterChipChange (followPointer | followLive | followChart);
                          });
    };
    chips.push_back (std::move (view));

    Chip delay { "DELAY", delayText (waveformTab().waveDelaySamples()) };
    delay.onClick = [this] {
        // The presets are doubles because the shared preset menu works in doubles. All are whole
        // numbers, so the cast back to int below loses nothing.
        static constexpr double shifts[] = { -16, -4, -2, -1, 0, 1, 2, 4, 16 };
        showPresetMenu ("SHIFT OUTPUT AGAINST INPUT", "on top of the reported latency - lines the waveshaper loop up", shifts, 9,
                        (double) waveformTab().waveDelaySamples(), delayText, [this] (double v) {
                            waveformTab().waveDelaySamples() = (int) v;
                            afterChipChange (followLive);
                        });
    };
    chips.push_back (std::move (delay));
}
