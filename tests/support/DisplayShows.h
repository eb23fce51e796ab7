#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** Whether the X display shows the desktop window now (its native window is mapped and viewable).
    Showing a window only asks the display server, which maps it a moment later. */
bool displayShows (juce::Component& window);
} // namespace testsupport
