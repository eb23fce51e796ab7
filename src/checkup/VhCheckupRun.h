#pragma once

#include "analyzers/VhTypePlan.h"
#include "checkup/VhCheckupParams.h"
#include "checkup/VhCheckupStages.h"
#include "core/VhPluginSlot.h"
#include "softwaretests/VhSoftwareHarness.h"

#include <functional>
#include <memory>
#include <vector>

/** What one slot's checkup measures with. */
struct VhCheckupRequest
{
    VhCheckupParams params;
    int type = VhPluginType::General; // the test type of the plan; General for a plug-in without audio input
    /** Distortion, response, trust checks and the type's steps only: no stress or software tests. */
    bool quick = false;
    VhSoftwareAnalyzer::HarnessSettings harness; // its timing gate and where AUTOSAVE runs are the checkup's own
    /** Side by side (a real run on two cores or more) rather than one after another. */
    bool sideBySide = false;
    /** What loads the second instances the measurements run on side by side; needed for them. */
    juce::AudioPluginFormatManager* formats = nullptr;
};

/** Every result of one slot's checkup; those of the stages that did not run stay empty. */
struct VhCheckupResultSet
{
    VhTypePlan typePlan;
    /** Distortion, response and trust checks ran (a plug-in with audio input, not planned as a
        pitch corrector); the stress tests too unless the checkup was quick. */
    bool toneTests = false;
    VhHarmonicsResult harmonics;
    VhCurveResult curve;
    VhChecksResult checks;
    VhStressResult stress;
    VhSoftwareResult software;
    /** The second instances the measurements ran on, idle now. Keep them until the run is done:
        closing an instance can break the plug-in's others (TWO INSTANCES looks for that). */
    std::vector<std::unique_ptr<VhPluginSlot>> secondInstances;
};

/** One slot's checkup, as the window and the bench modes run it. For a plug-in with audio input
    the type plan measures what its type needs first and sets the levels; then distortion,
    response, trust checks and the type's follow-up (none for a pitch corrector's plan), and
    unless quick the stress and software tests (the software tests alone for a plug-in without
    audio input). One after another they run in that order on the calling thread, the software
    tests in bit order. Side by side, distortion and response still run first and alone, since their blocks
    are timed; then the software tests (whose children read the slot's own plug-in) start, and
    beside them the trust checks with the follow-up and the stress tests, each on a second instance
    of its own in the slot's settings (vhLoadSlotCopy), and AUTOSAVE, whose renders are paced by
    the clock, in a line of children of its own beside them all (its first child loads while the
    software tests' probe runs). When no second instance loads, everything runs one after another;
    when the software tests do not show that two instances leave each other alone (TWO INSTANCES
    ran and found nothing), the trust checks, follow-up and stress tests are measured again one
    after another on the slot, the second instances idle. Every measurement ends early on cancel.
    Side by side only on the message thread. */
VhCheckupResultSet runCheckup (VhPluginSlot& slot, const VhCheckupRequest& request, VhCheckupSink& sink,
                               const std::function<bool()>& cancel);
