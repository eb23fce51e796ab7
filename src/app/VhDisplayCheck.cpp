// The only file that sees JUCE's X11 layer: its headers bring the X library's macros along.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/VhDisplayCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool displayAvailable()
{
    // The same connection the windows will use; JUCE keeps it open for them.
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr && windowSystem->getDisplay() != nullptr;
}
