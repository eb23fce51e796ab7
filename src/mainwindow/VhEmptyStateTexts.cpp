#include "mainwindow/VhEmptyStateTexts.h"

namespace
{

juce::String liveOrOfflineHint (bool tabHasLiveView)
{
    return tabHasLiveView ? "LIVE follows your knobs - hit MEASURE for a precision pass"
                          : "hit MEASURE - this analyzer runs offline only";
}
} // namespace

juce::String emptyHint (const VhEmptyHintFacts& facts)
{
    static const juce::String instrumentHint { "an instrument has no audio input - SOFTWARE plays it notes instead" };

    if (facts.tab == VhTab::ab && facts.loadedSlots < 2)
        return "load a plugin into BOTH slots to compare";
    if (facts.tab == VhTab::software)
        return liveOrOfflineHint (facts.tabHasLiveView);
    if (! facts.anySlotTakesAudio)
        return instrumentHint;
    if (facts.tab == VhTab::ab)
        return facts.anySlotIsInstrument ? instrumentHint : liveOrOfflineHint (facts.tabHasLiveView);
    if (facts.tab == VhTab::yourAudio)
        return "hit MEASURE to render " + facts.materialInputName + " through the plugin";
    if (facts.tab == VhTab::waveform)
        return "this view is live only - the waveform appears while LIVE runs";
    return liveOrOfflineHint (facts.tabHasLiveView);
}
