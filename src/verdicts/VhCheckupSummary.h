#pragma once

#include "verdicts/VhVerdictSummary.h"

struct VhChecksResult;
struct VhCurveResult;
struct VhHarmonicsResult;
struct VhSoftwareResult;
struct VhStressResult;

/** The results of one slot that a checkup is drawn from; a null result was not measured. The
    summary reads them during the call only. */
struct VhCheckupResults
{
    const VhHarmonicsResult* harmonics = nullptr;
    const VhCurveResult* curve = nullptr;
    const VhChecksResult* checks = nullptr;
    const VhStressResult* stress = nullptr;
    const VhSoftwareResult* software = nullptr;
};

/** The lane verdict for a result that is absent: info, "not measured", nothing else. */
VhVerdict notMeasuredVerdict();

/** An info verdict whose headline begins "not measured" or "not tested": its test did not run or
    had nothing to measure. */
bool isNotMeasuredVerdict (const VhVerdict& verdict);

/** Builds each lane from its result (or "not measured") and the overall verdict from the lanes;
    with only a software result the overall verdict is a copy of the software lane. */
VhVerdictSummary overallGrade (const VhCheckupResults& results);

/** The overall verdict of a checkup: the worst grade among the lanes (honesty counts from ok up,
    so the result is always good to bad) and the one thing to know first as the headline.
    `crashedOrHung` is true when a software test crashed or hung; that is named before anything
    else. The detail, problems and notes stay empty. */
VhVerdict overallVerdict (const VhVerdictSummary& lanes, bool crashedOrHung);
