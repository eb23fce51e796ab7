/*
 * Decides when the live engine runs and points it at the page that is shown. Changes of tab, view
 * or input and the end of a run arrive through small entry methods that lead to switchTo, which
 * prepares the slots, sets the flag and starts or stops the window's tick; syncSettings then picks
 * what is streamed. Two flags carry the state: on means LIVE is switched on, even while the shown
 * page keeps the engine stopped, and switchedOff remembers that the user turned it off and blocks
 * starts on its own.
 */
#include "mainwindow/VhLiveControl.h"

#include "core/VhSlotManager.h"
#include "signal/VhAuditionEngine.h"
#include "signal/VhChannelMode.h"
#include "tabs/VhChipKit.h"

VhLiveControl::VhLiveControl (VhSlotManager& slotManager, VhAuditionEngine& player, const TabList& tabViews,
                              bool isSelfTest, Window windowLinks)
    : slots (slotManager), audition (player), tabs (tabViews), selfTest (isSelfTest),
      window (std::move (windowLinks)), liveEngine (std::make_unique<VhLiveEngine> (&slotManager))
{
}

void VhLiveControl::restart (bool start)
{
    // A running job owns the plug-ins: preparing them again or playing live signals through them
    // now would disturb the measurement. Live analysis resumes once the job has ended
    // (resumeAfterMeasure).
    if (start && window.measurementRunning())
        return;
    switchTo (start);
    window.contentChanged();
}

void VhLiveControl::stopForRun()
{
    switchTo (false);
}

void VhLiveControl::switchTo (bool start)
{
    // Listening uses the same plug-ins, so it ends before the slots are prepared; it stays ended
    // even if a busy slot then keeps live analysis off.
    if (start && window.anySlotTakesAudio())
        audition.stop();
    // A plug-in still inside a block is left alone: live stays off rather than wait for it.
    if (start && window.anySlotTakesAudio() && window.prepareSlots())
    {
        // The flag stays set even if syncSettings stops the engine, as on the shootout page, so
        // that the next page change restarts the stream.
        on = true;
        switchedOff = false;
        syncSettings();
        window.startTicks();
    }
    else
    {
        // An instrument alone has no input to play a live signal into.
        on = false;
        liveEngine->stop();
        // The window has one timer for live analysis and for runs, so it must keep ticking while a
        // measurement needs it.
        if (! window.measurementRunning())
            window.stopTicks();
    }
}

void VhLiveControl::syncSettings()
{
    // Live analysis measures one channel: stereo runs live on the left.
    const auto channelMode = window.channelMode();
    liveEngine->setChannelMode (channelMode == VhChannelMode::stereo ? VhChannelMode::left : channelMode);

    if (window.shootoutShown())
    {
        liveEngine->stop();
        return;
    }
    if (window.overviewShown())
    {
        // The first tab that takes on the overview's live signal ends the search; if none does,
        // the engine stops.
        for (const auto& tab : tabs)
            if (tab->startOverviewLive())
                return;
        liveEngine->stop();
        return;
    }

    window.shownTab().syncLiveSettings();
}

void VhLiveControl::modeChanged()
{
    // Losing the live mode stops LIVE without setting switchedOff, so returning to a live view can
    // start it again.
    if (window.shownTab().viewRunsLive())
        maybeStart();
    else if (on)
        restart (false);
}

bool VhLiveControl::wouldStartOnItsOwn() const
{
    // Being on already counts against a start, so repeated calls of maybeStart do not prepare the
    // slots again.
    if (! mayStart() || switchedOff || window.shootoutShown() || on || window.measurementRunning() || audition.isPlaying()
        || slots.loadedSlotCount() == 0)
        return false;
    return window.overviewShown() || window.shownTab().startsLiveWhenShown();
}

void VhLiveControl::maybeStart()
{
    if (wouldStartOnItsOwn())
        restart (true);
}

void VhLiveControl::toggle()
{
    if (on)
    {
        restart (false);
        switchedOff = true;
        return;
    }
    // Cleared first, because wouldStartOnItsOwn refuses while it is set. On a view that does not
    // stream by itself nothing starts now, but the block is lifted.
    switchedOff = false;
    maybeStart();
    window.contentChanged();
}

void VhLiveControl::refresh()
{
    if (! mayStart())
        return;
    if (on)
        restart (true);
    else
        maybeStart();
}

void VhLiveControl::bringInLine()
{
    if (on)
    {
        // If LIVE is on but may not start by itself, it is left as it is, neither restarted nor
        // stopped.
        if (mayStart())
            restart (true);
        return;
    }
    maybeStart();
}

void VhLiveControl::tabChosen()
{
    // A tab may start live analysis on being chosen even if it would not on merely being shown,
    // but not against the user's switching off.
    if (on || (window.shownTab().startsLiveWhenChosen() && ! switchedOff))
    {
        if (! selfTest)
            restart (true);
    }
    else
    {
        maybeStart();
    }
}

void VhLiveControl::inputChanged (bool liveView)
{
    if (! liveView)
    {
        // The stop comes before the self-test check, so it happens in a self-test too.
        restart (false);
        return;
    }
    if (selfTest || window.shootoutShown())
        return;
    if (on)
        restart (true);
    else
        maybeStart();
}

void VhLiveControl::viewChanged()
{
    if (! selfTest)
        bringInLine();
}

void VhLiveControl::resumeAfterMeasure (bool completed)
{
    // The finished callback can come a moment before the thread has ended; live analysis never
    // starts while it runs.
    if (window.measurementRunning())
    {
        // Asks again every 20 ms until the measurement has ended; the weak reference drops the
        // retry if this object is gone by then.
        juce::Timer::callAfterDelay (20, [safe = juce::WeakReference<VhLiveControl> (this), completed] {
            if (safe != nullptr)
                safe->resumeAfterMeasure (completed);
        });
        return;
    }
    // The traces are stored before live analysis can put its own results into the shown tab.
    if (completed)
        window.storeMeasuredTraces();
    maybeStart();
}

void VhLiveControl::resumeAfterRun()
{
    // With the run's thread still alive, the waiting is left to resumeAfterMeasure; completed is
    // false, so this path stores no traces.
    if (window.measurementRunning())
        resumeAfterMeasure (false);
    else if (wouldStartOnItsOwn())
        switchTo (true);
}

bool VhLiveControl::pullResults()
{
    if (! liveEngine->isActive())
        return false;

    if (window.overviewShown() || window.shootoutShown())
    {
        // The overview draws its live curve itself; the shootout keeps its measured one.
        if (window.overviewShown())
            for (const auto& tab : tabs)
                if (tab->pullOverviewLive())
                    window.contentChanged();
        return false;
    }

    return window.shownTab().pullLiveResults();
}

void VhLiveControl::setSpeed (int speed)
{
    // Kept as given, while the engine gets it clamped: after setSpeed (7), speed() returns 7 and
    // the engine runs at 3.
    liveSpeed = speed;
    liveEngine->setSpeed (juce::jlimit (0, 3, speed));
}

VhChip VhLiveControl::speedChip (VhChipKit& kit)
{
    static const char* const names[] = { "realtime", "faster", "still faster", "ultra" };
    const auto speed = juce::jlimit (0, 3, liveSpeed);
    VhChip chip { "SPEED", names[speed] };
    // The picked index goes straight to setSpeed, so the picker's rows must stay in the order of
    // names. kit is held by reference and has to outlive the chip and its picker.
    chip.onClick = [this, &kit, speed] {
        kit.showChoicePicker ("HOW FAST LIVE FEEDS THE PLUGIN",
                              { { 0, "REALTIME", "one buffer per buffer of time, like a DAW playing" },
                                { 0, "FASTER", "about 4x realtime" },
                                { 0, "STILL FASTER", "about 10x realtime" },
                                { 0, "ULTRA", "as fast as the plugin can process - slow it down if its window flickers" } },
                              speed, [this, &kit] (int index) {
                                  setSpeed (index);
                                  kit.afterChipChange (VhChipKit::followSave);
                              });
    };
    return chip;
}
