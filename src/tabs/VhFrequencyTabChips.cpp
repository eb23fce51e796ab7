/*
 * Builds the chips that set up a sweep: mode, level and view, and for the decay view also the tail
 * length and the way it is drawn. A chip shows the current setting, and its click opens a picker
 * or menu whose callback writes the choice into the tab and then tells the host through
 * afterChipChange what has to follow. The callbacks hold a bare this, so the tab must outlive the
 * chips and their open menus.
 */
#include "tabs/VhFrequencyTab.h"

#include "charts/exports/VhMethodologyLine.h"

namespace
{
// The cast drops the fraction instead of rounding: 10.0 gives "10 s", and 7.9 would give "7 s".
juce::String wholeWith (double value, const char* unit)
{
    return juce::String ((int) value) + unit;
}
} // namespace

void VhFrequencyTab::addSweepChips (std::vector<VhChip>& chips)
{
    VhChip mode { "MODE", multiLevel ? "multi-level" : "single" };
    mode.onClick = [this] {
        host.showChoicePicker ("HOW MANY SWEEPS PLAY",
                          { { 0, "SINGLE", "one sweep at the LEVEL you set" },
                            { 0, "MULTI-LEVEL", "sweeps at -24, -12, -6 and 0 dBFS - a curve that moves with level is dynamic" } },
                          multiLevel ? 1 : 0, [this] (int index) {
                              // The index is the row's place in the list above, so the two rows
                              // must keep their order: 0 is single, 1 is multi-level.
                              multiLevel = index == 1;
                              host.afterChipChange (0);
                          });
    };
    chips.push_back (std::move (mode));

    // The level the next MEASURE plays; a response measured at another one names its own.
    VhChip level { "LEVEL", formatDbfs (sweepSettings.levelDb) };
    // The chip still shows the stored level, which comes back into use once the mode is single
    // again.
    if (multiLevel)
        level.lockedText = "SET BY MODE";
    level.onClick = [this] {
        // The table is static, so its address stays good after the click has returned. The count
        // passed with it, 4, must match its length.
        static constexpr double levels[] = { -24, -12, -6, 0 };
        host.showPresetMenu ("HOW LOUD THE SWEEP PLAYS", "peak level of the test sweep going into the plugin", levels, 4,
                        sweepSettings.levelDb, [] (double v) { return formatDbfs (v); },
                        [this] (double v) {
                            // The live curve plays at this level as well, so the change passes
                            // followLive; MODE and TAIL pass 0, as syncLiveSettings hands neither
                            // to the live engine.
                            sweepSettings.levelDb = v;
                            host.afterChipChange (VhChipKit::followLive);
                        });
    };
    chips.push_back (std::move (level));

    static const char* const views[] = { "magnitude", "phase", "group delay", "decay (reverb)" };
    const auto shownView = (int) view;
    // Guards the table lookup: 3 picks "decay (reverb)", while a number outside 1 to 3 falls back
    // to row 0, magnitude.
    const auto viewRow = shownView >= 1 && shownView <= 3 ? shownView : 0;
    VhChip viewChip { "VIEW", views[viewRow] };
    viewChip.onClick = [this, viewRow] {
        host.showChoicePicker ("WHAT THE CURVE SHOWS",
                          { { 0, "MAGNITUDE", "how loud each frequency comes out - what an EQ does" },
                            { 0, "PHASE", "how far each frequency is shifted, in degrees" },
                            { 0, "GROUP DELAY", "how late each frequency arrives, in ms" },
                            { 0, "DECAY (REVERB)", "the tail after the sweep - its own run, MEASURE only" } },
                          viewRow, [this] (int index) {
                              // The row number becomes the view directly, so the picker's rows,
                              // the names above and the enumerators must share one order.
                              view = static_cast<View> (index);
                              host.afterChipChange (VhChipKit::followLive | VhChipKit::followFreshRange | VhChipKit::followChart);
                          });
    };
    chips.push_back (std::move (viewChip));

    // The chips below act on the recorded tail, which the other views do not draw.
    if (view != View::decay)
        return;

    VhChip tail { "TAIL", wholeWith (decaySettings.tailSeconds, " s") };
    tail.onClick = [this] {
        static constexpr double tails[] = { 3, 5, 6, 10, 15, 20 };
        host.showPresetMenu ("HOW LONG TO LISTEN AFTER THE SWEEP", "must outlast the decay - a cut-off tail reads short", tails, 6,
                        decaySettings.tailSeconds, [] (double v) { return wholeWith (v, " s"); },
                        [this] (double v) {
                            decaySettings.tailSeconds = v;
                            host.afterChipChange (0);
                        });
    };
    chips.push_back (std::move (tail));

    VhChip display { "DISPLAY", waterfall ? "waterfall" : "decay" };
    display.onClick = [this] {
        host.showChoicePicker ("HOW THE TAIL IS DRAWN",
                          { { 0, "DECAY", "each band's level falling over time" },
                            { 0, "WATERFALL", "the same tail as a map: time across, frequency up, level in colour" } },
                          waterfall ? 1 : 0, [this] (int index) {
                              waterfall = index == 1;
                              host.afterChipChange (VhChipKit::followPointer | VhChipKit::followChart);
                          });
    };
    chips.push_back (std::move (display));

    // The heat range colours the map, so its chip comes with the waterfall and not with the decay
    // lines.
    if (waterfall)
        host.addHeatRangeChip (chips);
}
