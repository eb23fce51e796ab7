// Takes ownership of the X11 CLIPBOARD selection through a display connection of its own, then
// tells whether another client has taken it over. The constructor makes the claim, and stillOwned
// and lostWithin ask the X server who the owner is now.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/ClipboardClaim.h"

namespace testsupport
{
struct ClipboardClaim::Connection
{
    ::Display* display = nullptr;
    ::Window window = 0;
    ::Atom clipboard = 0;
};

ClipboardClaim::ClipboardClaim()
{
    auto* x = juce::X11Symbols::getInstance();
    auto* display = x->xOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    connection = std::make_unique<Connection>();
    connection->display = display;
    XSetWindowAttributes attributes {};
    // A selection owner must be a window; this one is InputOnly and never mapped, so nothing shows
    // on screen.
    connection->window = x->xCreateWindow (display, x->xDefaultRootWindow (display), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                           nullptr, 0, &attributes);
    connection->clipboard = x->xInternAtom (display, "CLIPBOARD", False);
    x->xSetSelectionOwner (display, connection->clipboard, connection->window, CurrentTime);
    // Waits until the server has handled the claim, so it counts before the constructor returns.
    x->xSync (display, False);
}

ClipboardClaim::~ClipboardClaim()
{
    if (connection == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    x->xDestroyWindow (connection->display, connection->window);
    x->xCloseDisplay (connection->display);
}

bool ClipboardClaim::stillOwned() const
{
    // Also false when no display could be opened.
    return connection != nullptr
           && juce::X11Symbols::getInstance()->xGetSelectionOwner (connection->display, connection->clipboard) == connection->window;
}

bool ClipboardClaim::lostWithin (int ms) const
{
    // Ownership is checked before each sleep: with ms = 10 that is at 0, 5 and 10, and with 0 just
    // once.
    for (int waited = 0; stillOwned(); waited += 5)
    {
        if (waited >= ms)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}
} // namespace testsupport
