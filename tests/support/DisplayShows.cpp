// Asks the X server for the state of a component's native window and reports whether it is
// viewable.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/DisplayShows.h"

namespace testsupport
{
bool displayShows (juce::Component& window)
{
    auto* peer = window.getPeer();
    // Looks without creating, so the question itself starts no window system.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;

    XWindowAttributes attributes {};
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    // IsViewable also needs the window's ancestors to be mapped.
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (windowSystem->getDisplay(),
                                                                 (::Window) peer->getNativeHandle(), &attributes) != 0
           && attributes.map_state == IsViewable;
}
} // namespace testsupport
