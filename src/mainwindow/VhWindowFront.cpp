// A mainwindow file that sees JUCE's X11 layer: its headers bring the X library's macros along.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "mainwindow/VhWindowFront.h"

#include <unistd.h>

namespace
{
::Display* openDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

/** One 32-bit item of a window property, or nothing when the property is missing or shorter. */
std::optional<unsigned long> readCardinal (::Display* display, ::Window window, const char* name)
{
    auto* x = juce::X11Symbols::getInstance();
    const auto atom = x->xInternAtom (display, name, True);
    if (atom == None)
        return std::nullopt;
    // Any type: tools that set these by hand often give a window as a plain CARDINAL.
    juce::XWindowSystemUtilities::GetXProperty property (display, window, atom, 0, 1, false, AnyPropertyType);
    if (! property.success || property.data == nullptr || property.numItems < 1 || property.actualFormat != 32)
        return std::nullopt;
    // Format-32 properties arrive as an array of longs, whatever the item's own width.
    return static_cast<unsigned long> (*reinterpret_cast<const long*> (property.data));
}

/** The window itself or one of its ancestors is the given one. */
bool isOrIsInside (::Display* display, ::Window window, ::Window ancestor)
{
    auto* x = juce::X11Symbols::getInstance();
    while (window != None)
    {
        if (window == ancestor)
            return true;
        ::Window root = None, parent = None;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            x->xFree (children);
        if (window == root)
            return false;
        window = parent;
    }
    return false;
}
} // namespace

bool VhWindowFront::containsCentre (const juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = openDisplay();
    if (peer == nullptr || display == nullptr)
        return false;

    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto centre = juce::Desktop::getInstance().getDisplays().logicalToPhysical (
        component.localPointToGlobal (component.getLocalBounds().getCentre()));

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    const auto rootWindow = x->xDefaultRootWindow (display);

    XWindowAttributes attributes {};
    if (x->xGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    XWindowAttributes screen {};
    if (x->xGetWindowAttributes (display, rootWindow, &screen) == 0
        || ! juce::Rectangle<int> (screen.width, screen.height).contains (centre))
        return false;

    // The topmost child of the root at that point: our window, or the frame a window manager put around it.
    int rootX = 0, rootY = 0;
    ::Window topmost = None;
    if (x->xTranslateCoordinates (display, rootWindow, rootWindow, centre.x, centre.y, &rootX, &rootY, &topmost) == 0
        || topmost == None)
        return false;
    return isOrIsInside (display, window, topmost);
}

bool VhWindowFront::anotherProgramInFront()
{
    auto* display = openDisplay();
    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    const auto active = readCardinal (display, x->xDefaultRootWindow (display), "_NET_ACTIVE_WINDOW");
    if (! active.has_value() || *active == None)
        return false;
    const auto pid = readCardinal (display, (::Window) *active, "_NET_WM_PID");
    return ! pid.has_value() || *pid != (unsigned long) getpid();
}
