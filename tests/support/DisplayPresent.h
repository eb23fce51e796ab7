#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** True when the tests run with an X display to open windows on (DISPLAY is set). */
inline bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
} // namespace testsupport
