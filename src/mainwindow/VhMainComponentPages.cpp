/*
 * Starts checkups of the loaded slots and plays finished renders, and keeps the two apart: a
 * checkup stops the audition engine first, and new playback is refused while a measurement runs. A
 * checkup gathers its slots, parameters and types up front, and the job works from that set before
 * its records go to finishCheckup. Playback merges the render results into one set for the
 * audition engine. A follower timer then keeps the chart's playhead in step until no render is
 * playing.
 */
#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"
#include "uikit/ZuColours.h"

#include <cmath>
#include <limits>

// The result decides whether a job may start. On false the state has already been saved and the
// audition stopped, so a caller that gives up does not find things as they were.
bool VhMainComponent::readySlotsForPageJob()
{
    saveMainState();
    restartLive (false);
    auditionEngine->stop();
    closeExplanation();
    overlays.shortcuts->hide();
    return prepareLoadedSlots (true);
}

void VhMainComponent::setPageJobParams (VhHarmonicsAnalyzer::Params& tone, VhCurveAnalyzer::Params& curve,
                                        VhChecksAnalyzer::Params& checks) const
{
    // Built from the same call as in startCheckup, so both take the sample rate and the distortion
    // tab's choices alike.
    const auto params = checkupParams (sampleRate, tab<VhDistortionTab>().harmonicsParams());
    tone = params.harmonics;
    curve = params.curve;
    checks = params.checks;
}

void VhMainComponent::startCheckup (bool quick)
{
    if (measurementRunning() || slotManager->loadedSlotCount() == 0)
        return;

    // Set before the slots are readied, so it holds the requested kind even when the job does not
    // start.
    lastCheckupQuick = quick;
    if (! readySlotsForPageJob())
        return;

    juce::StringArray tabs { "DISTORTION", "FREQUENCY", "HONESTY" };
    if (! quick)
        tabs.addArray (juce::StringArray { "STRESS", "SOFTWARE" });
    // A limiter's or compressor's curve measured first replaces the COMPRESSION results.
    if (isDynamicsType (checkupTypeOf (0)) || isDynamicsType (checkupTypeOf (1)))
        tabs.add (tabTitle (VhCompressionTab::id));
    snapshotSlotParameters (tabs);

    // The job measures the slots as they are now: a plug-in dropped in meanwhile is not touched
    // and gets its own checkup afterwards (pendingCheckup).
    VhRunContext run;
    run.engine = engine.get();
    run.slots = snapshotRunSlots (*slotManager);

    CheckupCaptures c;
    c.params = checkupParams (sampleRate, tab<VhDistortionTab>().harmonicsParams());
    c.types = { checkupTypeOf (0), checkupTypeOf (1) };
    c.quick = quick;

    // run and c are captured by value because both are locals that end with this function.
    if (! startRecordingJob (
            *engine, [run, c] (VhJobRecords& records) { runCheckupJob (run, c, records); },
            [this, quick] (VhJobRecords&& records) { finishCheckup (quick, std::move (records)); }))
        return;
    startTimer (33);
    contentChanged();
}

// Also serves as seek: a render that is already playing just jumps. playheadSeconds is updated
// even when nothing can be played.
void VhMainComponent::startPlayback (double seconds)
{
    seconds = std::max (seconds, 0.0);
    playheadSeconds = seconds;
    if (auditionEngine->isPlayingRender())
    {
        auditionEngine->seek (seconds);
        return;
    }
    if (measurementRunning())
        return;

    VhPlaybackSet set;
    bool haveDry = false;
    for (const auto& render : tab<VhYourAudioTab>().renderResults())
    {
        if (! VhYourAudioTab::renderHasAudio (render))
            continue;
        set.sampleRate = render.sampleRate;
        if (! haveDry)
        {
            set.dryLeft = render.dryLeft;
            // An empty right channel means mono, so the left one feeds both sides. The wet signals
            // below follow the same rule.
            set.dryRight = render.dryRight.empty() ? render.dryLeft : render.dryRight;
            haveDry = true;
        }
        // Decibels to a linear factor: 0 dB gives 1, -20 dB gives 0.1.
        const auto gain = std::pow (10.0, render.matchGainDb / 20.0);
        const auto& right = render.wetRight.empty() ? render.wetLeft : render.wetRight;
        if (render.slot == 0)
        {
            set.aLeft = render.wetLeft;
            set.aRight = right;
            set.gainA = gain;
        }
        else if (render.slot == 1)
        {
            set.bLeft = render.wetLeft;
            set.bRight = right;
            set.gainB = gain;
        }
    }
    if (! haveDry)
        return;

    restartLive (false);
    contentChanged();

    // Render playback has no difference signal, nor a slot that was not rendered.
    const bool hasA = ! set.aLeft.empty(), hasB = ! set.bLeft.empty();
    // Source 1 needs slot 0's render and source 2 needs slot 1's. With slot 0 alone rendered, 2 or
    // 3 becomes 1; with slot 1 alone, 1 or 3 becomes 2.
    const int source = auditionEngine->getSource();
    if (source == 3 || (source == 1 && ! hasA) || (source == 2 && ! hasB))
        auditionEngine->setSource (hasA ? 1 : hasB ? 2 : 0);

    const auto error = auditionEngine->play (std::move (set), seconds);
    if (error.isNotEmpty())
    {
        showMessage (*this, "Could not start playback", error, true);
        // restartLive (false) has already run by now, so a failed start has to give live another
        // chance.
        maybeStartLive();
        return;
    }
    playbackFollower->startTimer (33);
    grabKeyboardFocus();
    contentChanged();
}

void VhMainComponent::followPlayback()
{
    if (auditionEngine->isPlayingRender())
    {
        const auto t = auditionEngine->playPosition();
        chartView->setPlayhead (t, 0xffffffff);
        double longest = 0.0;
        for (const auto& render : tab<VhYourAudioTab>().renderResults())
            if (VhYourAudioTab::renderHasAudio (render) && render.sampleRate > 0.0)
                longest = std::max (longest, (double) std::max (render.dryLeft.size(), render.wetLeft.size()) / render.sampleRate);
        // Stops 0.02 s before the end of the longest render: 480000 samples at 48000 Hz last 10 s,
        // so 9.98 s is enough. The timer keeps running, and a later tick that finds no render
        // playing takes the path below.
        if (std::isfinite (t) && t >= longest - 0.02)
        {
            auditionEngine->stop();
            playheadSeconds = 0.0;
            contentChanged();
        }
        return;
    }
    playbackFollower->stopTimer();
    chartView->setPlayhead (std::numeric_limits<double>::quiet_NaN(), 0xffffffff);
    contentChanged();
}
