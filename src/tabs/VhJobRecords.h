#pragma once

#include "analyzers/VhTypePlan.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhPerfResult.h"
#include "signal/VhStressResult.h"
#include "signal/VhSweepResult.h"
#include "signal/VhThdSweepResult.h"
#include "verdicts/VhSoftwareResult.h"

#include <array>
#include <functional>
#include <vector>

class VhMeasurementEngine;

/** The records one measurement job made, by kind, in the order it made them. The job fills its
    own set on the measurement thread; the set reaches the message thread whole, in the job's
    completion, and nothing else sees it before. */
struct VhJobRecords
{
    std::vector<VhHarmonicsResult> harmonics;
    std::vector<VhThdSweepResult> thdSweeps;
    std::vector<VhImdResult> intermodulation;
    std::vector<VhImpulseResult> ess;
    std::vector<VhSweepResult> sweeps;
    std::vector<VhCurveResult> curves;
    std::vector<VhDecayResult> decays;
    std::vector<VhDynamicsResult> dynamics;
    std::vector<VhNullResult> nulls;
    std::vector<VhPerfResult> perf;
    std::vector<VhChecksResult> checks;
    std::vector<VhStressResult> stress;
    std::vector<VhSoftwareResult> software;
    std::vector<VhMaterialResult> renders;
    std::array<VhTypePlan, 2> typePlans;
};

/** Starts a job on the engine with an empty record set of its own; once the job has ended
    without being cancelled, done gets the set on the message thread. False (and nothing runs)
    while another job runs. */
bool startRecordingJob (VhMeasurementEngine& engine, std::function<void (VhJobRecords& records)> job,
                        std::function<void (VhJobRecords&& records)> done);
