#include "mainwindow/VhEmptyStateTexts.h"

namespace
{
constexpr int waveformTab = 3, compareTab = 4, softwareTab = 8, yourAudioTab = 9;

juce::String liveOrOfflineHint (bool tabHasLiveView)
{
    return tabHasLiveView ? "LIVE follows your knobs - hit MEASURE for a precision pass"
                          : "hit MEASURE - this analyzer runs offline only";
}
} // namespace

juce::String emptyHint (const VhEmptyHintFacts& facts)
{
    static const juce::String instrumentHint { "an instrument has no audio input - SOFTWARE plays it notes instead" };

    if (facts.tab == compareTab && facts.loadedSlots < 2)
        return "load a plugin into BOTH slots to compare";
    if (facts.tab == softwareTab)
        return liveOrOfflineHint (facts.tabHasLiveView);
    if (! facts.anySlotTakesAudio)
        return instrumentHint;
    if (facts.tab == compareTab)
        return facts.anySlotIsInstrument ? instrumentHint : liveOrOfflineHint (facts.tabHasLiveView);
    if (facts.tab == yourAudioTab)
        return "hit MEASURE to render " + facts.materialFileName + " through the plugin";
    if (facts.tab == waveformTab)
        return "this view is live only - the waveform appears while LIVE runs";
    return liveOrOfflineHint (facts.tabHasLiveView);
}
