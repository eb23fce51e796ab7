#pragma once

#include "bench/VhBenchOptionTable.h"

#include <juce_core/juce_core.h>

#include <span>

// The headless bench modes. Each handler takes the whole argument list (without the program's
// path), runs its mode to the end on the message thread before any message loop, prints its report
// to standard output and returns the process exit code: 0 done, 1 usage or error
// (runDynBenchMode: 2 when its repeated runs differ).
using VhBenchHandler = int (*) (const juce::StringArray& args);

int runBenchMode (const juce::StringArray& args);
int runCurveBenchMode (const juce::StringArray& args);
int runNullBenchMode (const juce::StringArray& args);
int runDynBenchMode (const juce::StringArray& args);
int runAudioBenchMode (const juce::StringArray& args);
int runThdBenchMode (const juce::StringArray& args);
int runImdBenchMode (const juce::StringArray& args);
int runPerfBenchMode (const juce::StringArray& args);
int runCheckupBenchMode (const juce::StringArray& args);
int runAiReportMode (const juce::StringArray& args);
int runSoftwareBenchMode (const juce::StringArray& args);
int runStressBenchMode (const juce::StringArray& args);
int runChecksBenchMode (const juce::StringArray& args);
int runLiveBenchMode (const juce::StringArray& args);
int runListParamsMode (const juce::StringArray& args);
int runCardAudioBenchMode (const juce::StringArray& args);
int runCardAbBenchMode (const juce::StringArray& args);
int runCardBenchMode (const juce::StringArray& args);

/** One bench mode as the start rules, "--help" and the tests see it: its handler and its command
    line (mode word, values, options). */
struct VhBenchModeEntry
{
    VhBenchHandler run;
    VhModeOptionTable (*arguments)();
};

/** Every bench mode, in the order the start rules look for their mode words: with "--bench" and
    "--bench-thd" both present the plain bench runs. */
std::span<const VhBenchModeEntry* const> benchModes();

extern const VhBenchModeEntry singleToneBenchMode, curveBenchMode, nullBenchMode, dynBenchMode, audioBenchMode,
    thdBenchMode, imdBenchMode, perfBenchMode, checkupBenchMode, aiReportBenchMode, softwareBenchMode, stressBenchMode,
    checksBenchMode, liveBenchMode, listParamsBenchMode, cardAudioBenchMode, cardAbBenchMode, cardBenchMode;
