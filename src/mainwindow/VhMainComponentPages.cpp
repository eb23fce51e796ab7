#include "mainwindow/VhMainComponent.h"

#include "uikit/ZuColours.h"

#include <cmath>
#include <limits>

void VhMainComponent::startCheckup (bool quick)
{
    if (measurementRunning() || slotManager->loadedSlotCount() == 0)
        return;

    lastCheckupQuick = quick;
    saveMainState();
    restartLive (false);
    auditionEngine->stop();
    closeExplanation();
    shortcutsShown = false;

    for (const auto& slot : slotManager->slots)
        if (slot->memberCount() > 0)
            slot->prepare (sampleRate, 512);

    pendingHarmonicsResults.clear();
    pendingCurveResults.clear();
    pendingChecksResults.clear();
    pendingStressResults.clear();
    pendingSoftwareResults.clear();
    pendingTypePlans = {};

    juce::StringArray tabs { "DISTORTION", "FREQUENCY", "HONESTY" };
    if (! quick)
        tabs.addArray (juce::StringArray { "STRESS", "SOFTWARE" });
    snapshotSlotParameters (tabs);

    // The job measures the slots as they are now: a plug-in dropped in meanwhile is not touched
    // and gets its own checkup afterwards (pendingCheckup).
    VhRunContext run;
    run.engine = engine.get();
    run.slots = snapshotRunSlots (*slotManager);

    CheckupCaptures c;
    c.tone = harmonicsParams;
    c.tone.sampleRate = sampleRate;
    c.tone.channelMode = 0;
    c.curve.levelDb = -12.0;
    c.curve.sampleRate = sampleRate;
    c.curve.blockSize = 512;
    c.curve.sweepSeconds = 4.0;
    c.curve.tailSeconds = 1.5;
    c.curve.points = 2048;
    c.curve.repeat = true;
    c.curve.channelMode = 0;
    c.checks.sampleRate = sampleRate;
    c.checks.blockSize = 512;
    c.checks.toneHz = 997.0;
    c.checks.levelDb = -12.0;
    c.checks.channelMode = 0;
    c.checks.reducedLevelDb = -20.0;
    c.stress = stressParams;
    c.stress.sampleRate = sampleRate;
    c.software.sampleRate = sampleRate;
    c.software.blockSize = 512;
    c.software.parameterLimit = 12;
    c.types = { checkupTypeOf (0), checkupTypeOf (1) };
    c.quick = quick;

    if (! engine->start ([this, run, c] { runCheckupJob (run, c); }, [this, quick] { finishCheckup (quick); }))
        return;
    startTimer (33);
    repaint();
}

void VhMainComponent::startPlayback (double) {}

void VhMainComponent::followPlayback()
{
    if (! auditionEngine->isPlaying())
    {
        playbackFollower->stopTimer();
        chartView->setPlayhead (std::numeric_limits<double>::quiet_NaN(), 0);
        repaint();
        return;
    }

    const double position = auditionEngine->playPosition();
    chartView->setPlayhead (position, ZuColours::text.getARGB());

    // Playback ends with the longest render that finished; a failed one does not count.
    double longest = 0.0;
    for (const auto& render : renderResults)
        if (render.error.isEmpty())
            longest = std::max (longest, render.seconds);

    if (! std::isfinite (position) || position < longest - 0.02)
        return;
    auditionEngine->stop();
    playheadSeconds = 0.0;
    repaint();
}
