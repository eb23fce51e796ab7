#pragma once

#include "signal/VhCurveResult.h"

/** The "--bench-curve" report from "plugin:" to "resolution:", one line per item (label width 15);
    the in-band ranges cover 50 Hz .. 0.4 x the requested rate. */
juce::String curveReportText (const VhCurveResult& result, const juce::String& formatName, double requestedRate);

/** "curve (Hz, dB, deg):" and the response at 30, 100, 300, 1000, 3000, 10000 and 20000 Hz
    (the nearest point, the earlier one on a tie). */
juce::String curveListingText (const VhCurveResult& result);
