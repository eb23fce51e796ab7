#pragma once

#include "bench/VhCheckupParams.h"
#include "core/VhPluginSlot.h"
#include "softwaretests/VhSoftwareHarness.h"

#include <functional>
#include <memory>
#include <vector>

/** What a headless checkup measures one slot with. */
struct VhCheckupMeasurements
{
    VhCheckupParams params;
    VhSoftwareAnalyzer::Params software;
    VhSoftwareAnalyzer::HarnessSettings harness; // its timing gate and where AUTOSAVE runs are the measurement's own
    /** False: the software tests alone (a plug-in without audio input, a pitch corrector's plan). */
    bool toneTests = true;
    /** Runs on the slot right after the trust checks, with their result and the response's; may
        be empty. */
    std::function<void (VhPluginSlot&, VhChecksResult&, const VhCurveResult&)> followUps;
    /** How many measurements may run at once (vhIdleCores() on a real run); 1: one after another. */
    int workers = 1;
};

/** Every result of one slot's checkup; those of the tone tests stay empty without them. */
struct VhCheckupResultSet
{
    VhHarmonicsResult harmonics;
    VhCurveResult curve;
    VhChecksResult checks;
    VhStressResult stress;
    VhSoftwareResult software;
    /** The second instances the measurements ran on, idle now. Keep them until the run is done:
        closing an instance can break the plug-in's others (TWO INSTANCES looks for that). */
    std::vector<std::unique_ptr<VhPluginSlot>> secondInstances;
};

/** Measures the slot: distortion at one tone, frequency response, trust checks and follow-ups,
    stress, software tests. With one worker they run in that order on the calling thread, the
    software tests in bit order. With more, the software tests (whose children read the slot's own
    plug-in) start at once, and beside them the distortion test, the response followed by the trust
    checks and follow-ups, and the stress tests each run on a second instance of its own in the
    slot's settings (vhLoadSlotCopy), the CPU figures of distortion and response timed while the
    others run. AUTOSAVE, timed by the clock, runs beside them from the start, in a child of its
    own, when this process may use more cores than the measurements that run at once; else it
    runs last, alone. When no second instance loads, everything runs one after another as with
    one worker; when the software tests do not show that two instances leave each other alone
    (TWO INSTANCES ran and found nothing), distortion, response, trust checks, follow-ups and
    stress tests are measured again one after another on the slot, the second instances idle. Every measurement ends early on cancel. For the message
    thread. */
VhCheckupResultSet measureCheckup (VhPluginSlot& slot, juce::AudioPluginFormatManager& formats,
                                   const VhCheckupMeasurements& what, const std::function<bool()>& cancel);
