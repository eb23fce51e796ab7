#pragma once

#include <juce_core/juce_core.h>

/** Starts the software tests' child copy on the given exchange folder (empty when none was given).
    Returns at once without storing an exit code or asking to quit: the child copy ends the
    process itself when its work is done. */
void runSoftwareChild (const juce::File& exchangeFolder);
