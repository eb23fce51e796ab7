/*
 * Gathers the bench modes' entries into one fixed list.
 */
#include "bench/VhBenchModes.h"

#include <array>

std::span<const VhBenchModeEntry* const> benchModes()
{
    // Static storage keeps the returned span valid. Keep the size equal to the entries: too few
    // would leave null pointers.
    static constexpr std::array<const VhBenchModeEntry*, 18> modes {
        &singleToneBenchMode, &curveBenchMode,  &nullBenchMode,     &dynBenchMode,        &audioBenchMode,     &thdBenchMode,
        &imdBenchMode,        &perfBenchMode,   &checkupBenchMode,  &aiReportBenchMode,   &softwareBenchMode,  &stressBenchMode,
        &checksBenchMode,     &liveBenchMode,   &listParamsBenchMode, &cardAudioBenchMode, &cardAbBenchMode,   &cardBenchMode,
    };
    return modes;
}
