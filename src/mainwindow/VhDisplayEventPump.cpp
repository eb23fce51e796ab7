// A mainwindow file that sees JUCE's X11 layer: its headers bring the X library's macros along.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "mainwindow/VhDisplayEventPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
// A key's effect within a frame or two: shorter than a person notices, rare enough to cost nothing.
constexpr int lookEveryMs = 15;
} // namespace

VhDisplayEventPump::VhDisplayEventPump()
{
    startTimer (lookEveryMs);
}

VhDisplayEventPump::~VhDisplayEventPump()
{
    stopTimer();
}

void VhDisplayEventPump::timerCallback()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    int held = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        held = x->xEventsQueued (display, QueuedAlready);
    }
    if (held > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
}
