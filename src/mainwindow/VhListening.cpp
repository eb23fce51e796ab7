/*
 * Starts and stops listening, either as live monitoring or as playback of rendered results. Each
 * start is refused while a measurement runs, turns live analysis off, starts the audition engine
 * and, if that reports an error, shows it and lets live analysis resume. A 33 ms timer runs for
 * render playback alone: it moves the chart's playhead, rewinds at the end of the longest render
 * and stops itself once it finds no render playing. The stored playhead is the start time that
 * toggle hands to startPlayback.
 */
#include "mainwindow/VhListening.h"

#include "charts/VhChartView.h"
#include "core/VhSlotManager.h"
#include "mainwindow/VhHardwareInserts.h"
#include "panels/VhMessage.h"
#include "signal/VhAuditionEngine.h"
#include "uikit/ZuColours.h"

#include <cmath>
#include <limits>

VhListening::VhListening (VhAuditionEngine& player, VhSlotManager& slotManager, VhLiveControl& liveControl,
                          VhChartView& chartView, const VhLiveControl::TabList& tabViews, juce::Component& repainted,
                          std::function<bool()> running, std::function<VhTabView&()> shown,
                          std::function<void()> changed)
    : audition (player), slots (slotManager), live (liveControl), chart (chartView), tabs (tabViews), surface (repainted),
      measurementRunning (std::move (running)), shownTab (std::move (shown)),
      contentChanged (std::move (changed))
{
}

VhListening::~VhListening()
{
    stopTimer();
}

void VhListening::toggle()
{
    // Stopping is handled before the check for a running measurement, so playback can be ended at
    // any time.
    if (audition.isPlaying())
    {
        audition.stop();
        live.maybeStart();
        contentChanged();
        return;
    }
    if (measurementRunning())
        return;
    // The shown tab says what plays; a tab without its own plays the listening tab's signal.
    auto plan = shownTab().listenPlan();
    // Tabs are asked in list order until one gives a plan; a listening tab without a plan leaves
    // the search going.
    for (const auto& tab : tabs)
        if (! plan.has_value() && tab->listensForOtherTabs())
            plan = tab->listenPlan();
    if (slots.loadedSlotCount() == 0 || ! plan.has_value() || plan->refused)
        return;

    // This stands before the render branch, so a hardware slot also keeps this method from
    // starting render playback.
    for (int slot = 0; slot < 2; ++slot)
        if (VhHardwareInserts::holdsInsert (slots.getSlot (slot)))
        {
            showMessage (surface, "Hardware in a slot",
                         "Listening would play through the same interface outputs that feed the outboard gear. "
                         "Remove the hardware slot to listen.",
                         false);
            return;
        }

    if (plan->playsRenders)
    {
        startPlayback (playhead);
        return;
    }

    // Live analysis has to let go of the plug-ins before the monitor uses them. This does not
    // count as the user switching LIVE off, so maybeStart can bring it back later.
    live.restart (false);
    contentChanged();

    const auto error = audition.startMonitor (plan->monitored, plan->gainDb, plan->offsetSamples);
    surface.grabKeyboardFocus();
    if (error.isNotEmpty())
    {
        // Live analysis paused only to make way for listening: it carries on.
        showMessage (surface, "Could not start playback", error, true);
        live.maybeStart();
    }
    contentChanged();
}

void VhListening::startPlayback (double seconds)
{
    seconds = std::max (seconds, 0.0);
    playhead = seconds;
    // While a render plays, only the position moves: no new set is collected and the timer keeps
    // running.
    if (audition.isPlayingRender())
    {
        audition.seek (seconds);
        return;
    }
    if (measurementRunning())
        return;

    std::optional<VhPlaybackSet> set;
    for (const auto& tab : tabs)
        if (! set.has_value())
            set = tab->renderPlayback();
    if (! set.has_value())
        return;

    live.restart (false);
    contentChanged();

    // Render playback has no difference signal, nor a slot that was not rendered.
    const bool hasA = ! set->aLeft.empty(), hasB = ! set->bLeft.empty();
    const int source = audition.getSource();
    // With only B rendered, a chosen 1 or 3 becomes 2; with only A, 2 or 3 becomes 1; with both, 3
    // becomes 1.
    if (source == 3 || (source == 1 && ! hasA) || (source == 2 && ! hasB))
        audition.setSource (hasA ? 1 : hasB ? 2 : 0);

    // The set is moved away here, which is why hasA and hasB were read before.
    const auto error = audition.play (std::move (*set), seconds);
    if (error.isNotEmpty())
    {
        showMessage (surface, "Could not start playback", error, true);
        live.maybeStart();
        return;
    }
    startTimer (33);
    surface.grabKeyboardFocus();
    contentChanged();
}

void VhListening::timerCallback()
{
    if (audition.isPlayingRender())
    {
        const auto t = audition.playPosition();
        chart.setPlayhead (t, 0xffffffff);
        double longest = 0.0;
        for (const auto& tab : tabs)
            longest = std::max (longest, tab->renderPlaybackSeconds());
        // Ends 0.02 s early: with a longest render of 5 s, the first tick at 4.98 s or later stops
        // it. A position that is not finite never counts as the end.
        if (std::isfinite (t) && t >= longest - 0.02)
        {
            audition.stop();
            playhead = 0.0;
            contentChanged();
        }
        return;
    }
    // Reached on the first tick after a render has ended, by itself or through toggle; the chart
    // then gets NaN in place of a time.
    stopTimer();
    chart.setPlayhead (std::numeric_limits<double>::quiet_NaN(), 0xffffffff);
    contentChanged();
}

// Stores and draws the position only; a render that is already playing is moved by startPlayback.
void VhListening::setPlayheadSeconds (double seconds)
{
    playhead = seconds;
    chart.setPlayhead (seconds, ZuColours::text.getARGB());
}
