#include "mainwindow/VhEmptyStateTexts.h"

namespace
{
constexpr int frequencyTab = 0, waveformTab = 3, compareTab = 4, softwareTab = 8, yourAudioTab = 9;

juce::String liveOrOfflineHint (bool tabHasLiveView)
{
    return tabHasLiveView ? "LIVE follows your knobs - hit MEASURE for a precision pass"
                          : "hit MEASURE - this analyzer runs offline only";
}
} // namespace

juce::String tabQuestion (int tab)
{
    static const char* const questions[] = {
        "WHICH FREQUENCIES DOES IT BOOST OR CUT?",
        "HOW MUCH DISTORTION AND DIGITAL JUNK DOES IT ADD?",
        "WHEN AND HOW HARD DOES IT COMPRESS?",
        "WHAT DOES THE WAVEFORM LOOK LIKE COMING OUT?",
        "ARE THESE TWO PLUGINS ACTUALLY DIFFERENT?",
        "HOW MUCH CPU DOES IT REALLY COST?",
        "IS IT HONEST ABOUT LATENCY, BYPASS, DC AND NOISE?",
        "DOES IT SURVIVE A REAL DAW SESSION?",
        "IS IT BUILT PROPERLY?",
        "WHAT DOES IT DO TO MY OWN AUDIO?",
    };
    static_assert (std::size (questions) == yourAudioTab + 1);
    if (tab < frequencyTab || tab > yourAudioTab)
        return "HIT MEASURE FOR A PRECISION PASS";
    return questions[tab];
}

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
