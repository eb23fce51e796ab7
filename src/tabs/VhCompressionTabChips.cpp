/*
 * Builds the compression tab's chips and applies what the user picks in them. Each chip shows its
 * setting's current value and opens a picker, whose callback writes the setting and then tells the
 * host what has to follow. Settings that the live ramp uses ask for followLive; those used only by
 * a measurement pass 0. Switching the view also decides whether live or measured records are
 * current, and an A/R preset writes several burst settings at once.
 */
#include "tabs/VhCompressionTab.h"

#include "charts/exports/VhMethodologyLine.h"
#include "signal/VhNumberFormat.h"

#include <cmath>
#include <limits>

void VhCompressionTab::addTestChips (std::vector<VhChip>& chips)
{
    auto& p = testSettings;

    // The click handlers capture this and read the settings when clicked, not the local reference
    // p, which is gone by then.
    VhChip viewChip { "VIEW", view == View::attackRelease ? "attack/release" : "transfer" };
    viewChip.onClick = [this] {
        host.showChoicePicker ("WHAT THE DYNAMICS TEST SHOWS",
                          { { 0, "TRANSFER", "level out against level in - the compression curve" },
                            { 0, "ATTACK/RELEASE", "a loud burst in and out: how fast it grabs and lets go (MEASURE only)" } },
                          view == View::attackRelease ? 1 : 0,
                          [this] (int index) { setView (index == 1 ? View::attackRelease : View::transfer); });
    };
    chips.push_back (std::move (viewChip));

    VhChip settle { "SETTLE", formatFixed (p.settleSeconds, 1) + " s" };
    settle.onClick = [this] {
        // Static, because the menu gets a bare pointer to these values and may still be open after
        // the handler has returned. The count passed with it must match the array's length.
        static constexpr double times[] = { 0.2, 0.4, 1, 2 };
        host.showPresetMenu ("HOW LONG EACH STEP SETTLES", "time per loudness step - slow compressors need longer", times, 4,
                        testSettings.settleSeconds, [] (double v) { return formatFixed (v, 1) + " s"; },
                        [this] (double v) {
                            testSettings.settleSeconds = v;
                            host.afterChipChange (VhChipKit::followLive);
                        });
    };
    chips.push_back (std::move (settle));

    VhChip burst { "BURST", p.autoBurst ? juce::String ("auto") : formatDbfs (p.burstDb) };
    burst.onClick = [this] { showBurstPicker(); };
    chips.push_back (std::move (burst));

    VhChip sidechain { "SIDECHAIN", p.sidechain ? "on" : "off" };
    sidechain.onClick = [this] {
        host.showChoicePicker ("WHAT DRIVES THE DETECTOR",
                          { { 0, "OFF", "the test tone goes in the main input and drives it" },
                            { 0, "ON", "the ramp goes in the sidechain, the main input holds a steady tone" } },
                          testSettings.sidechain ? 1 : 0, [this] (int index) {
                              // No follow-up: the live ramp has no sidechain setting, so the
                              // choice takes effect with the next measurement.
                              testSettings.sidechain = index == 1;
                              host.afterChipChange (0);
                          });
    };
    chips.push_back (std::move (sidechain));

    VhChip ramp { "RAMP", p.upAndDown ? "up + down" : "up" };
    ramp.onClick = [this] {
        host.showChoicePicker ("WHICH WAY THE LEVEL RAMPS",
                          { { 0, "UP", "quiet to loud, once" },
                            { 0, "UP + DOWN", "quiet to loud and back - a gap between the two curves is hysteresis" } },
                          testSettings.upAndDown ? 1 : 0, [this] (int index) {
                              testSettings.upAndDown = index == 1;
                              host.afterChipChange (VhChipKit::followLive);
                          });
    };
    chips.push_back (std::move (ramp));

    static const char* const detectors[] = { "+peak", "-peak", "+/-peak", "RMS" };
    // Limited to 0..3 because it indexes the four names above; a detector of 7 would show as RMS.
    // The picker's positions are stored as the detector number, so names and choices must keep the
    // same order.
    const auto detect = juce::jlimit (0, 3, p.detector);
    VhChip detectChip { "DETECT", detectors[detect] };
    detectChip.onClick = [this, detect] {
        host.showChoicePicker ("HOW EACH STEP IS READ",
                          { { 0, "+PEAK", "the highest positive sample of the step" },
                            { 0, "-PEAK", "the lowest negative sample - shows a lopsided curve" },
                            { 0, "+/-PEAK", "the larger of the two" },
                            { 0, "RMS", "the average power of the step" } },
                          detect, [this] (int index) {
                              testSettings.detector = index;
                              host.afterChipChange (VhChipKit::followLive);
                          });
    };
    chips.push_back (std::move (detectChip));

    static const char* const presets[] = { "auto", "classic", "fast", "slow" };
    // Presets outside 1..3 show as auto, matching the default case in applyArPreset.
    VhChip ar { "A/R", presets[arPreset >= 1 && arPreset <= 3 ? arPreset : 0] };
    ar.onClick = [this] { showArPicker(); };
    chips.push_back (std::move (ar));
}

void VhCompressionTab::setView (View shown)
{
    // Picking the view already shown must not disturb live analysis or rebuild the chart.
    if (shown == view)
        return;
    // Set before the host is notified, since viewRunsLive and startsLiveWhenShown answer from this
    // field.
    view = shown;
    host.liveModeChanged();
    // The live transfer curve goes; the measured results it had displaced come back.
    if (view == View::attackRelease && dynamicsAreLive)
    {
        // If nothing had been measured before live began, the held list is empty and the tab ends
        // up without a result. The clear afterwards gives the moved-from vector a definite state.
        currentDynamics = std::move (heldDynamics);
        heldDynamics.clear();
        dynamicsAreLive = false;
    }
    // Comes last so that the chart is built from the restored records.
    host.afterChipChange (VhChipKit::followChart);
}

void VhCompressionTab::showBurstPicker()
{
    const auto& p = testSettings;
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
        // Ids follow the position in the list: auto is 1, then -6, 0 and 6 dB are 2, 3 and 4.
        ZuPopup::Choice choice ((int) picker.choices.size() + 1, formatDbfs (level), {});
        // Compared with a tolerance, as the level is a floating-point number that may come from
        // saved settings. A level that is not on the list marks no choice.
        choice.current = ! p.autoBurst && std::abs (p.burstDb - level) < 1e-6;
        picker.choices.push_back (std::move (choice));
    }
    host.openChipPicker (std::move (picker), [this] (int chosen) {
        // An id outside the choices changes nothing, and it keeps the index into levels below
        // within range.
        if (chosen < 1 || chosen > 4)
            return;
        if (chosen == 1)
        {
            testSettings.autoBurst = true;
        }
        else
        {
            testSettings.autoBurst = false;
            // Id 3 gives levels[1], which is 0 dB. The array is static, so the callback can use it
            // without capturing it.
            testSettings.burstDb = levels[chosen - 2];
        }
        host.afterChipChange (0);
    });
}

void VhCompressionTab::showArPicker()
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
        // Ids start at 1 and presets at 0, so CLASSIC has id 2 and is preset 1; the callback
        // subtracts the same 1.
        choice.current = arPreset == choice.id - 1;
        picker.choices.push_back (std::move (choice));
    }
    host.openChipPicker (std::move (picker), [this] (int chosen) {
        if (chosen < 1 || chosen > 4)
            return;
        applyArPreset (chosen - 1);
        host.afterChipChange (0);
    });
}

void VhCompressionTab::applyArPreset (int preset)
{
    arPreset = preset;
    auto& p = testSettings;
    // Only the classic preset has fixed levels, so it alone turns the automatic burst off; the
    // others turn it on, even after a level was picked by hand.
    p.autoBurst = preset != 1;
    // Clears the -20 dB that an earlier classic preset may have left; only that case sets it
    // again. NaN never equals itself, so test this field with std::isnan, not ==.
    p.afterDb = std::numeric_limits<double>::quiet_NaN();
    // The times also set the length of the attack and release chart, burst plus recovery: 3 s for
    // classic, 1.5 s for fast, 10 s for slow and 4.5 s for auto.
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
        default:
            p.baselineSeconds = 0.4;
            p.burstSeconds = 2.0;
            p.recoverySeconds = 2.5;
            break;
    }
}
