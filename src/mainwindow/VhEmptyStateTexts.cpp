/*
 * Picks one hint by testing the facts in a fixed order; the first match wins, so moving a test
 * changes the answer.
 */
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

    const bool compares = facts.slotsNeeded > 1;
    if (compares && facts.loadedSlots < facts.slotsNeeded)
        return "load a plugin into BOTH slots to compare";
    // Must come before the audio test: a tab that plays notes can measure an instrument, which
    // would otherwise get the instrument hint.
    if (facts.playsNotes)
        return liveOrOfflineHint (facts.tabHasLiveView);
    if (! facts.anySlotTakesAudio)
        return instrumentHint;
    // A comparison needs audio through both slots, so one instrument is enough for the instrument
    // hint.
    if (compares)
        return facts.anySlotIsInstrument ? instrumentHint : liveOrOfflineHint (facts.tabHasLiveView);
    if (facts.renderedInput.isNotEmpty())
        return "hit MEASURE to render " + facts.renderedInput + " through the plugin";
    if (facts.liveOnly)
        return "this view is live only - the waveform appears while LIVE runs";
    return liveOrOfflineHint (facts.tabHasLiveView);
}
