#pragma once

#include "charts/VhChartFeed.h"
#include "charts/VhTabModes.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhSweepResult.h"
#include "signal/VhThdSweepResult.h"

#include <vector>

/** The colour pair of the DISTORTION charts, as traceColourPair's chart kind. */
inline constexpr int distortionScheme = 4;

/** The DISTORTION tab's settings and results, as its chart reads them. */
struct VhDistortionChartInput
{
    VhDistortionKind kind = VhDistortionKind::singleTone;
    VhToneSpectrumView spectrumView = VhToneSpectrumView::spectrum; // how the single tone is drawn
    bool harmonicLines = false; // THD sweeps: H2..H5 instead of the totals
    bool sweepKernels = false; // one sweep: kernels G1..G5 instead of the harmonics
    bool kernelsAtLevel = false; // kernels scaled to the test level instead of full scale
    double mapSeconds = 5.0;   // the 2D sweep length setting
    double heatRangeDb = 200.0; // how far below the loudest cell the colours reach

    const std::vector<VhHarmonicsResult>* tones = nullptr;
    const std::vector<VhThdSweepResult>* thdSweeps = nullptr;
    const std::vector<VhImdResult>* intermodulation = nullptr;
    const std::vector<VhImpulseResult>* sweeps = nullptr;
    const VhSweepResult* shownMap = nullptr; // the 2D sweep shown, or none
};

/** Builds the DISTORTION chart of the kind into a fresh model (freshChartModel). A kind out of
    the enum's range draws the single tone chart. */
void addDistortionChart (VhChartModel& model, const VhDistortionChartInput& input, const VhChartFeedContext& context);
