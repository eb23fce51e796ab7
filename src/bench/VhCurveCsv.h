#pragma once

#include "signal/VhCurveResult.h"

/** The curve as CSV text: the header "hz,db,deg,shown,cellmin,cellminhz,cellmax,cellmaxhz" and one
    row of eight fields per point, CRLF line ends. Without cell lists the four cell fields are empty.
    withResolution adds a ninth column, "res", the point's resolution figure. */
juce::String curveCsvText (const VhCurveResult& result, bool withResolution = false);
