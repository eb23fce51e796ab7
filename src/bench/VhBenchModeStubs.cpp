// Bench modes that are not built yet: each says so and ends with exit code 1.
#include "bench/VhBenchModes.h"
#include "core/VhModeNotBuilt.h"

int runSoftwareBenchMode (const juce::StringArray&) { return reportModeNotBuilt ("--bench-software"); }
