// An exports file that sees JUCE's X11 layer: its headers bring the X library's macros along.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "charts/exports/VhClipboardText.h"

#include <juce_gui_basics/juce_gui_basics.h>

void copyTextToDesktopClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xFlush (display);
    }
}
