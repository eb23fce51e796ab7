#pragma once

#include "signal/VhChecksResult.h"

#include <juce_core/juce_core.h>

/** The "--bench-checks" report of a finished trust-checks run, from the plug-in line to the line
    before the verdict, every line ending in "\n". */
juce::String checksReportText (const VhChecksResult& r, const juce::String& formatName);
