/*
 * Shows a test wave before and after the plug-in, fed only by the live engine's scope.
 * syncLiveSettings starts the scope with the tone, wave and shift, and pullLiveResults then turns
 * its results into the level records that the metrics and verdicts read. The chart skips those
 * records and reads the engine directly. The chips change the wave, view or shift and then tell
 * the host, through afterChipChange, what has to follow.
 */
#include "tabs/VhWaveformTab.h"

#include "analyzers/VhLiveEngine.h"
#include "charts/VhTabCharts.h"
#include "signal/VhScopeResult.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhMetricGroupFill.h"
#include "tabs/VhTabMetrics.h"
#include "verdicts/VhLaneCollectors.h"
#include "signal/VhResultLists.h"
#include "charts/exports/VhMethodologyLine.h"

namespace
{
VhWaveformResult waveformOf (const VhScopeResult& scope)
{
    VhWaveformResult result;
    // Assigning through the base reference copies the whole shared head at once and leaves the
    // waveform's own fields alone. Those are set one by one below, as some names differ between
    // the two types.
    static_cast<VhResultHead&> (result) = scope;
    result.inputPeakDbfs = scope.inputPeakDb;
    result.outputPeakDbfs = scope.outputPeakDb;
    result.outputRmsDb = scope.outputRmsDb;
    result.latency = scope.latency;
    return result;
}

juce::String delayText (double samples)
{
    // The cast drops any fraction, and only positive values need a sign added: 4 gives "+4 smp", 0
    // gives "0 smp" and -4 gives "-4 smp".
    const auto whole = (int) samples;
    return (whole > 0 ? "+" : "") + juce::String (whole) + " smp";
}
} // namespace

bool VhWaveformTab::startTabJob (const VhRunContext&)
{
    return false; // live only
}

void VhWaveformTab::addChart (VhChartModel& model)
{
    // The tab is live only, and its result list keeps levels without the samples, so the
    // curves come from the live engine's latest periods.
    addWaveformChart (model, host.liveAnalysisEngine().scopeResults(), view == View::waveshaper, chartFeed());
}

void VhWaveformTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (host, currentScopes, waveformMetrics, groups);
}

void VhWaveformTab::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    collectOutputVerdicts (host, currentScopes, verdicts);
}

bool VhWaveformTab::hasCurrentResult() const
{
    return ! currentScopes.empty();
}

bool VhWaveformTab::showsLiveResults() const
{
    // The running scope replaces the shown waveforms on every pull.
    return host.liveAnalysisEngine().isActive();
}

bool VhWaveformTab::viewRunsLive() const
{
    return true;
}

bool VhWaveformTab::startsLiveWhenShown() const
{
    return true;
}

void VhWaveformTab::syncLiveSettings()
{
    // The wave comes from playedShape(), not straight from the stored shape. These values are
    // handed over at the start, so a changed chip reaches the scope only through another call.
    host.liveAnalysisEngine().startScope (tone.harmonicsParams().frequency, tone.harmonicsParams().levelDb,
                                   (int) playedShape(), delaySamples, host.getSampleRate());
}

bool VhWaveformTab::pullLiveResults()
{
    const auto live = host.liveAnalysisEngine().scopeResults();
    // With nothing new from the engine the current list stays as it was, and false tells the
    // caller that the chart has no news.
    if (live.empty())
        return false;
    std::vector<VhWaveformResult> scopes;
    for (const auto& scope : live)
        scopes.push_back (waveformOf (scope));
    takeLive (std::move (scopes));
    return true;
}

void VhWaveformTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (host.channelChip());
    addScopeChips (chips);
    tone.addToneChips (chips, false);
}

bool VhWaveformTab::hasSpeedChip() const
{
    return true;
}

void VhWaveformTab::resetSettings()
{
    // Only the members change here; the scope is not restarted, so syncLiveSettings has to run for
    // the engine to get the new values.
    shape = Shape::sine;
    view = View::time;
    delaySamples = 0;
}

void VhWaveformTab::addScopeChips (std::vector<VhChip>& chips)
{
    // The names and the picker's rows are the shapes in their order; a shape out of range reads as a sine.
    static const char* const shapes[] = { "sine", "square", "saw", "triangle" };
    // The clamp keeps the index inside the four names: a shape value of 7 becomes 3, "triangle",
    // and -1 becomes 0, "sine".
    const auto shownShape = juce::jlimit (0, 3, (int) shape);
    VhChip wave { "WAVE", shapes[shownShape] };
    // Locks the chip's text only. The stored shape is untouched, so the user's choice shows again
    // once the view is back on time.
    if (view == View::waveshaper)
        wave.lockedText = "SINE (VIEW)";
    wave.onClick = [this, shownShape] {
        host.showChoicePicker ("WHAT WAVE PLAYS IN",
                          { { 0, "SINE", "one clean tone" },
                            { 0, "SQUARE", "hard edges - shows overshoot and ringing" },
                            { 0, "SAW", "a ramp and a jump - shows how an edge is smoothed" },
                            { 0, "TRIANGLE", "straight slopes - any bend in them is saturation" } },
                          shownShape, [this] (int index) {
                              // The row index is cast straight to Shape, so the picker's rows, the
                              // names above and the enum must keep the same order.
                              shape = static_cast<Shape> (index);
                              host.afterChipChange (VhChipKit::followLive | VhChipKit::followChart);
                          });
    };
    chips.push_back (std::move (wave));

    VhChip viewChip { "VIEW", view == View::waveshaper ? "waveshaper" : "time" };
    viewChip.onClick = [this] {
        host.showChoicePicker ("HOW THE WAVE IS DRAWN",
                          { { 0, "TIME", "input and output against time" },
                            { 0, "WAVESHAPER", "output against input over one sine cycle - the transfer curve" } },
                          view == View::waveshaper ? 1 : 0, [this] (int index) {
                              // Row 1 is the waveshaper and any other index means time, matching
                              // the preselected row passed above. Changing the view passes
                              // followPointer as well, which the other two chips do not.
                              view = index == 1 ? View::waveshaper : View::time;
                              host.afterChipChange (VhChipKit::followPointer | VhChipKit::followLive | VhChipKit::followChart);
                          });
    };
    chips.push_back (std::move (viewChip));

    VhChip delay { "DELAY", delayText (delaySamples) };
    delay.onClick = [this] {
        // The presets are doubles for the menu but hold whole samples, so the cast to int below
        // loses nothing. The count of 9 passed with them must change along with the array.
        static constexpr double shifts[] = { -16, -4, -2, -1, 0, 1, 2, 4, 16 };
        host.showPresetMenu ("SHIFT OUTPUT AGAINST INPUT", "on top of the reported latency - lines the waveshaper loop up", shifts, 9,
                        (double) delaySamples, delayText, [this] (double v) {
                            delaySamples = (int) v;
                            // The shift is an argument of startScope, so this asks for the live
                            // side to follow and not the chart.
                            host.afterChipChange (VhChipKit::followLive);
                        });
    };
    chips.push_back (std::move (delay));
}

void VhWaveformTab::clearResults()
{
    // hasCurrentResult turns false from here until a later pull brings scope results again.
    currentScopes.clear();
}

void VhWaveformTab::dropStaleResults (const VhStaleTest& isStale)
{
    removeStaleResults (currentScopes, isStale);
}

void VhWaveformTab::addMethodologySettings (VhMethodologySettings& settings) const
{
    // Hands over the stored shape, not playedShape(), with the view as a separate flag beside it.
    settings.waveSignal = shape;
    settings.waveshaperView = view == View::waveshaper;
}
