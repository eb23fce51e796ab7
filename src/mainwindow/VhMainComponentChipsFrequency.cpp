/*
 * Makes the chips for the frequency and compression tabs, along with the pickers behind the burst
 * and attack/release settings. A chip's text is taken from the settings, or from the sweep on
 * screen where there is one, at the moment the row is built. Choices are written back into the
 * tab's settings and finished with afterChipChange, which is told whether live, chart or pointer
 * must follow. Switching the compression view does more: it stops or starts live and brings
 * measured results back in place of live ones.
 */
#include "mainwindow/VhMainComponent.h"

#include "charts/exports/VhMethodologyLine.h"
#include "signal/VhNumberFormat.h"
#include "uikit/ZuPopupSkin.h"

namespace
{
// Cuts decimals off, so 2.5 shows as 2. The unit brings its own leading space.
juce::String wholeWith (double value, const char* unit)
{
    return juce::String ((int) value) + unit;
}
} // namespace

// MODE, LEVEL and VIEW are there in every view. TAIL and DISPLAY follow only for decay, and the
// heat range only for its waterfall.
void VhMainComponent::addFrequencyChips (std::vector<Chip>& chips)
{
    Chip mode { "MODE", frequencyTab().curveMulti() ? "multi-level" : "single" };
    mode.onClick = [this] {
        showChoicePicker ("HOW MANY SWEEPS PLAY",
                          { { 0, "SINGLE", "one sweep at the LEVEL you set" },
                            { 0, "MULTI-LEVEL", "sweeps at -24, -12, -6 and 0 dBFS - a curve that moves with level is dynamic" } },
                          frequencyTab().curveMulti() ? 1 : 0, [this] (int index) {
                              frequencyTab().curveMulti() = index == 1;
                              // Affects how many sweeps the next measurement plays; the curve on
                              // screen isn't rebuilt for it.
                              afterChipChange (0);
                          });
    };
    chips.push_back (std::move (mode));

    // A single sweep's response on screen names the level it played at.
    const auto* shownCurve = shownSingleSweep();
    Chip level { "LEVEL", shownCurve != nullptr ? resultLevelText (shownCurve->levelDb) : formatDbfs (frequencyTab().curveParams().levelDb) };
    // Multi-level runs use their own fixed levels, so the chosen level is neither shown nor open
    // to change in that mode.
    if (frequencyTab().curveMulti())
        level.lockedText = "SET BY MODE";
    level.onClick = [this] {
        static constexpr double levels[] = { -24, -12, -6, 0 };
        showPresetMenu ("HOW LOUD THE SWEEP PLAYS", "peak level of the test sweep going into the plugin", levels, 4,
                        frequencyTab().curveParams().levelDb, [] (double v) { return formatDbfs (v); },
                        [this] (double v) {
                            frequencyTab().curveParams().levelDb = v;
                            afterChipChange (followLive);
                        });
    };
    chips.push_back (std::move (level));

    static const char* const views[] = { "magnitude", "phase", "group delay", "decay (reverb)" };
    const auto shownView = (int) frequencyTab().curveView();
    // The enum value doubles as index into the names and as row number of the picker, so the order
    // of views, picker rows and VhFrequencyTab::View must agree. Anything outside 1..3 is shown as
    // magnitude.
    const auto view = shownView >= 1 && shownView <= 3 ? shownView : 0;
    Chip viewChip { "VIEW", views[view] };
    viewChip.onClick = [this, view] {
        showChoicePicker ("WHAT THE CURVE SHOWS",
                          { { 0, "MAGNITUDE", "how loud each frequency comes out - what an EQ does" },
                            { 0, "PHASE", "how far each frequency is shifted, in degrees" },
                            { 0, "GROUP DELAY", "how late each frequency arrives, in ms" },
                            { 0, "DECAY (REVERB)", "the tail after the sweep - its own run, MEASURE only" } },
                          view, [this] (int index) {
                              // Turns the row back into the enum: row 2 is group delay, and row 3
                              // brings in the decay chips when the row is next built.
                              frequencyTab().curveView() = static_cast<VhFrequencyTab::View> (index);
                              // The live magnitude's remembered y range goes, as on a tab switch.
                              axisSnap = true;
                              afterChipChange (followLive | followChart);
                          });
    };
    chips.push_back (std::move (viewChip));

    // What follows belongs to the decay run, which has settings of its own, separate from those of
    // the sweep.
    if (frequencyTab().curveView() != VhFrequencyTab::View::decay)
        return;

    Chip tail { "TAIL", wholeWith (frequencyTab().decayParams().tailSeconds, " s") };
    tail.onClick = [this] {
        static constexpr double tails[] = { 3, 5, 6, 10, 15, 20 };
        showPresetMenu ("HOW LONG TO LISTEN AFTER THE SWEEP", "must outlast the decay - a cut-off tail reads short", tails, 6,
                        frequencyTab().decayParams().tailSeconds, [] (double v) { return wholeWith (v, " s"); },
                        [this] (double v) {
                            frequencyTab().decayParams().tailSeconds = v;
                            // The tail length counts for the next decay run, so neither live nor
                            // the chart has to follow.
                            afterChipChange (0);
                        });
    };
    chips.push_back (std::move (tail));

    Chip display { "DISPLAY", frequencyTab().decayWaterfall() ? "waterfall" : "decay" };
    display.onClick = [this] {
        showChoicePicker ("HOW THE TAIL IS DRAWN",
                          { { 0, "DECAY", "each band's level falling over time" },
                            { 0, "WATERFALL", "the same tail as a map: time across, frequency up, level in colour" } },
                          frequencyTab().decayWaterfall() ? 1 : 0, [this] (int index) {
                              frequencyTab().decayWaterfall() = index == 1;
                              // The waterfall puts frequency upwards where the decay view has
                              // level, so the pointer state of the old drawing is cleared before
                              // the new one is built.
                              afterChipChange (followPointer | followChart);
                          });
    };
    chips.push_back (std::move (display));

    // Only the waterfall shows level as colour and needs a span for it.
    if (frequencyTab().decayWaterfall())
        addHeatRangeChip (chips);
}

void VhMainComponent::addCompressionChips (std::vector<Chip>& chips)
{
    // Used for the chip texts only. The click handlers ask for the settings again, so they work
    // with the values at the time of the click.
    auto& p = compressionTab().dynamicsParams();

    Chip view { "VIEW", compressionTab().dynScopeView() ? "attack/release" : "transfer" };
    view.onClick = [this] {
        // setCompressionScopeView calls afterChipChange itself, so this callback must not add a
        // second call.
        showChoicePicker ("WHAT THE DYNAMICS TEST SHOWS",
                          { { 0, "TRANSFER", "level out against level in - the compression curve" },
                            { 0, "ATTACK/RELEASE", "a loud burst in and out: how fast it grabs and lets go (MEASURE only)" } },
                          compressionTab().dynScopeView() ? 1 : 0, [this] (int index) { setCompressionScopeView (index == 1); });
    };
    chips.push_back (std::move (view));

    Chip settle { "SETTLE", formatFixed (p.settleSeconds, 1) + " s" };
    settle.onClick = [this] {
        static constexpr double times[] = { 0.2, 0.4, 1, 2 };
        showPresetMenu ("HOW LONG EACH STEP SETTLES", "time per loudness step - slow compressors need longer", times, 4,
                        compressionTab().dynamicsParams().settleSeconds, [] (double v) { return formatFixed (v, 1) + " s"; },
                        [this] (double v) {
                            compressionTab().dynamicsParams().settleSeconds = v;
                            afterChipChange (followLive);
                        });
    };
    chips.push_back (std::move (settle));

    // The number is shown only when automatic is off. The explicit juce::String gives both sides
    // of the conditional the same type.
    Chip burst { "BURST", p.autoBurst ? juce::String ("auto") : formatDbfs (p.burstDb) };
    burst.onClick = [this] { showBurstPicker(); };
    chips.push_back (std::move (burst));

    Chip sidechain { "SIDECHAIN", p.sidechain ? "on" : "off" };
    sidechain.onClick = [this] {
        showChoicePicker ("WHAT DRIVES THE DETECTOR",
                          { { 0, "OFF", "the test tone goes in the main input and drives it" },
                            { 0, "ON", "the ramp goes in the sidechain, the main input holds a steady tone" } },
                          compressionTab().dynamicsParams().sidechain ? 1 : 0, [this] (int index) {
                              compressionTab().dynamicsParams().sidechain = index == 1;
                              // Settle time, ramp direction and detector tell live about a change;
                              // the sidechain setting doesn't and waits for the next measurement.
                              afterChipChange (0);
                          });
    };
    chips.push_back (std::move (sidechain));

    Chip ramp { "RAMP", p.upAndDown ? "up + down" : "up" };
    ramp.onClick = [this] {
        showChoicePicker ("WHICH WAY THE LEVEL RAMPS",
                          { { 0, "UP", "quiet to loud, once" },
                            { 0, "UP + DOWN", "quiet to loud and back - a gap between the two curves is hysteresis" } },
                          compressionTab().dynamicsParams().upAndDown ? 1 : 0, [this] (int index) {
                              compressionTab().dynamicsParams().upAndDown = index == 1;
                              afterChipChange (followLive);
                          });
    };
    chips.push_back (std::move (ramp));

    static const char* const detectors[] = { "+peak", "-peak", "+/-peak", "RMS" };
    // Limited to the four detector names, and the limited value also marks the picker's current
    // row.
    const auto detect = juce::jlimit (0, 3, p.detector);
    Chip detectChip { "DETECT", detectors[detect] };
    detectChip.onClick = [this, detect] {
        showChoicePicker ("HOW EACH STEP IS READ",
                          { { 0, "+PEAK", "the highest positive sample of the step" },
                            { 0, "-PEAK", "the lowest negative sample - shows a lopsided curve" },
                            { 0, "+/-PEAK", "the larger of the two" },
                            { 0, "RMS", "the average power of the step" } },
                          detect, [this] (int index) {
                              compressionTab().dynamicsParams().detector = index;
                              afterChipChange (followLive);
                          });
    };
    chips.push_back (std::move (detectChip));

    static const char* const presets[] = { "auto", "classic", "fast", "slow" };
    // Any preset number outside 1..3 reads as auto, matching the default branch of applyArPreset.
    Chip ar { "A/R", presets[arPreset >= 1 && arPreset <= 3 ? arPreset : 0] };
    ar.onClick = [this] { showArPicker(); };
    chips.push_back (std::move (ar));
}

// Switches between the transfer curve, which live can draw, and attack/release, which only a
// measurement fills. Choosing the view already shown returns at once, so neither live nor the
// results are touched.
void VhMainComponent::setCompressionScopeView (bool scope)
{
    if (scope == compressionTab().dynScopeView())
        return;
    compressionTab().dynScopeView() = scope;
    if (scope)
    {
        // Live is dealt with before its results are replaced below.
        if (liveOn)
            restartLive (false);
        // The live transfer curve goes; the measured results it had displaced come back.
        if (compressionTab().dynamicsLive())
        {
            // Runs only if the results on show are live ones; measured results stay where they
            // are. The clear() after the move matters because a moved-from container isn't
            // guaranteed to be empty, and the held copy must not be brought back twice.
            compressionTab().dynamicsResults() = std::move (compressionTab().heldDynamicsResults());
            compressionTab().heldDynamicsResults().clear();
            compressionTab().dynamicsLive() = false;
        }
    }
    else
    {
        // Back on the transfer curve, live may run again; whether it does is left to
        // maybeStartLive.
        maybeStartLive();
    }
    afterChipChange (followChart);
}

// Builds its picker by hand because the first row, auto, is a flag and not a level, which the
// shared preset menu can't express.
void VhMainComponent::showBurstPicker()
{
    const auto& p = compressionTab().dynamicsParams();
    ZuPopup::Picker picker;
    picker.title = "HOW LOUD THE TEST BURST HITS";
    picker.hint = "peak of the burst that times attack and release";
    picker.columns = 4;
    ZuPopup::Choice automatic (1, "auto", "12 dB over the measured threshold");
    automatic.current = p.autoBurst;
    picker.choices.push_back (std::move (automatic));
    static constexpr double levels[] = { -6, 0, 6 };
    for (const auto level : levels)
    {
        ZuPopup::Choice choice ((int) picker.choices.size() + 1, formatDbfs (level), {});
        // A fixed level is marked only while automatic is off, since burstDb keeps its last value
        // in automatic mode. The small tolerance avoids comparing doubles for equality.
        choice.current = ! p.autoBurst && std::abs (p.burstDb - level) < 1e-6;
        picker.choices.push_back (std::move (choice));
    }
    openChipPicker (std::move (picker), [this] (int id) {
        if (id < 1 || id > 4)
            return;
        if (id == 1)
        {
            // burstDb is left alone, so only the flag tells whether the number counts.
            compressionTab().dynamicsParams().autoBurst = true;
        }
        else
        {
            compressionTab().dynamicsParams().autoBurst = false;
            // Ids 2 to 4 are the fixed levels, one after auto and counted from 1, hence the 2: id
            // 3 gives levels[1], which is 0 dB. The range test above keeps this index valid.
            compressionTab().dynamicsParams().burstDb = levels[id - 2];
        }
        afterChipChange (0);
    });
}

// The row order is the preset numbering of applyArPreset: AUTO is id 1 and preset 0, SLOW is id 4
// and preset 3.
void VhMainComponent::showArPicker()
{
    static const std::pair<const char*, const char*> rows[] = {
        { "AUTO", "0.4 / 2 / 2.5 s, levels straddle the measured threshold" },
        { "CLASSIC", "1 / 2 / 1 s at -20 / 0 / -20 dB" },
        { "FAST", "0.2 / 0.5 / 1 s - quick compressors" },
        { "SLOW", "1 / 5 / 5 s - slow optos, long releases" },
    };
    ZuPopup::Picker picker;
    picker.title = "THE ATTACK / RELEASE TEST";
    for (const auto& [label, explanation] : rows)
    {
        ZuPopup::Choice choice ((int) picker.choices.size() + 1, label, explanation);
        choice.current = arPreset == choice.id - 1;
        picker.choices.push_back (std::move (choice));
    }
    openChipPicker (std::move (picker), [this] (int id) {
        if (id < 1 || id > 4)
            return;
        applyArPreset (id - 1);
        afterChipChange (0);
    });
}

// Remembers the preset for the chip and fills in the times of the burst test. All branches set the
// three durations, while the levels are written by CLASSIC alone.
void VhMainComponent::applyArPreset (int preset)
{
    arPreset = preset;
    auto& p = compressionTab().dynamicsParams();
    // CLASSIC is the only preset with a fixed burst; the others, FAST and SLOW included, turn
    // automatic on again even if a fixed level was chosen before.
    p.autoBurst = preset != 1;
    // NaN marks the level after the burst as not set, and clears what CLASSIC may have left. It
    // has to stand before the switch, where CLASSIC writes its -20 dB. Code that reads it needs
    // std::isnan, as NaN compares unequal even to itself.
    p.afterDb = std::numeric_limits<double>::quiet_NaN();
    switch (preset)
    {
        case 1:
            p.baselineSeconds = 1.0;
            p.burstSeconds = 2.0;
            p.recoverySeconds = 1.0;
            p.burstLowDb = -20.0;
            p.burstDb = 0.0;
            p.afterDb = -20.0;
            break;
        // burstLowDb and burstDb keep their earlier values here and in the branches below: after
        // CLASSIC they are still -20 and 0.
        case 2:
            p.baselineSeconds = 0.2;
            p.burstSeconds = 0.5;
            p.recoverySeconds = 1.0;
            break;
        case 3:
            p.baselineSeconds = 1.0;
            p.burstSeconds = 5.0;
            p.recoverySeconds = 5.0;
            break;
        // Covers preset 0 and any number without a case of its own.
        default:
            p.baselineSeconds = 0.4;
            p.burstSeconds = 2.0;
            p.recoverySeconds = 2.5;
            break;
    }
}
