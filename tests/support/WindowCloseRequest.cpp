// The one test-support file that sees JUCE's X11 layer: its headers bring the X library's macros along.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "support/WindowCloseRequest.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
namespace
{
::Display* testDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

bool makeCloseRequestAtoms()
{
    auto* display = testDisplay();
    if (display == nullptr)
        return false;
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // False for the last argument, only-if-exists, makes the server create an atom it does not
    // know yet.
    const bool made = x->xInternAtom (display, "WM_PROTOCOLS", False) != None
                      && x->xInternAtom (display, "WM_DELETE_WINDOW", False) != None;
    x->xSync (display, False);
    return made;
}

bool askWindowToClose (const std::string& window)
{
    if (window.empty())
        return false;
    auto* display = testDisplay();
    // The window comes as its id in decimal text; stoul throws when the text does not start with a
    // number.
    const auto id = (::Window) std::stoul (window);
    if (display == nullptr || id == None)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = x->xInternAtom (display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, so the fields go into data.l.
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) x->xInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    const bool sent = x->xSendEvent (display, id, False, NoEventMask, &event) != 0;
    // Xlib buffers requests, so without this the message could stay unsent after the return.
    x->xSync (display, False);
    return sent;
}
} // namespace testsupport
