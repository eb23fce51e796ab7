#pragma once

#include "signal/VhCurveResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhThdSweepResult.h"

// A plug-in that gives (next to) nothing back has no tone, distortion or dynamics to report: every
// measuring bench mode ends such a run with the same error, the one the single-tone bench gives,
// and the verdicts built on such a result claim nothing about its sound.

/** "output fundamental below -100 dB re stimulus (silent or gated output?)" */
extern const char* const benchSilentOutputText;

/** "(silent or gated output?)": how every measurement's error that found no output ends. */
extern const char* const silentOutputErrorEnd;

/** The error says the output was silent: the plug-in gave nothing back, nothing of ours failed. */
bool isSilentOutputError (const juce::String& error);

/** Every point of the response lies more than 100 dB below the stimulus. */
bool isSilentOutput (const VhCurveResult& result);

/** No point of the sweep had its tone within 100 dB of the stimulus. */
bool isSilentOutput (const VhThdSweepResult& result);

/** Every step of the staircase came out more than 100 dB below its input. */
bool isSilentOutput (const VhDynamicsResult& result);

/** The slot's (0 = A, 1 = B) output in the null test stayed under the loudness gate. */
bool isSilentOutput (const VhNullResult& result, int slot);

/** Either side of the null test is silent: there is nothing to cancel, so no null depth, match
    or residual is a reading. */
bool eitherSideSilent (const VhNullResult& result);
