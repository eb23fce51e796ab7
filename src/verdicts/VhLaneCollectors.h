#pragma once

#include "verdicts/VhReportRecords.h"
#include "verdicts/VhVerdictWindow.h"

#include <functional>
#include <vector>

struct VhImpulseResult;
struct VhWaveformResult;

// One collector per verdict lane of a tab. Each boils the lane's results, in their stored order,
// down to the worst verdict of each shown slot (the first one among equals; an informational
// verdict never hides a graded one) and appends it to `verdicts`: slot A's first, then slot B's,
// nothing for a slot without results.

void collectDistortionVerdicts (const VhVerdictWindow& window, const std::vector<VhHarmonicsResult>& results,
                                std::vector<VhSlotVerdict>& verdicts);
void collectThdSweepVerdicts (const VhVerdictWindow& window, const std::vector<VhThdSweepResult>& results,
                              std::vector<VhSlotVerdict>& verdicts);
void collectEssSweepVerdicts (const VhVerdictWindow& window, const std::vector<VhImpulseResult>& results,
                              std::vector<VhSlotVerdict>& verdicts);
void collectImdVerdicts (const VhVerdictWindow& window, const std::vector<VhImdResult>& results,
                         std::vector<VhSlotVerdict>& verdicts);
void collectDecayVerdicts (const VhVerdictWindow& window, const std::vector<VhDecayResult>& results,
                           std::vector<VhSlotVerdict>& verdicts);
void collectResponseVerdicts (const VhVerdictWindow& window, const std::vector<VhCurveResult>& results,
                              std::vector<VhSlotVerdict>& verdicts);
void collectCompressorVerdicts (const VhVerdictWindow& window, const std::vector<VhDynamicsResult>& results,
                                std::vector<VhSlotVerdict>& verdicts);
void collectOutputVerdicts (const VhVerdictWindow& window, const std::vector<VhWaveformResult>& results,
                            std::vector<VhSlotVerdict>& verdicts);
void collectCpuVerdicts (const VhVerdictWindow& window, const std::vector<VhPerfResult>& results,
                         std::vector<VhSlotVerdict>& verdicts);
void collectHonestyVerdicts (const VhVerdictWindow& window, const std::vector<VhChecksResult>& results,
                             std::vector<VhSlotVerdict>& verdicts);

/** The verdict of one render of the user's audio as the YOUR AUDIO view on screen shows it. */
using VhMaterialSummary = std::function<VhVerdict (const VhMaterialResult&)>;

/** The YOUR AUDIO lane: each render is judged by the summary of the view on screen. */
void collectMaterialVerdicts (const VhVerdictWindow& window, const std::vector<VhMaterialResult>& results,
                              const VhMaterialSummary& summary, std::vector<VhSlotVerdict>& verdicts);
