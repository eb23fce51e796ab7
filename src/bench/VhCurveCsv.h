#pragma once

#include "signal/VhCurveResult.h"

/** The curve as CSV text: the header "hz,db,deg,shown,cellmin,cellminhz,cellmax,cellmaxhz" and one
    row of eight fields per point, CRLF line ends. Without cell lists the last four fields are empty. */
juce::String curveCsvText (const VhCurveResult& result);

/** Writes text through a temporary file beside the target that then replaces it whole, creating
    the parent folder when missing; a failed write leaves any earlier file untouched. */
bool writeTextFileReplacing (const juce::File& target, const juce::String& text);
