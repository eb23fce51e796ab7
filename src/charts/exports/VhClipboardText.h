#pragma once

#include <juce_core/juce_core.h>

/** Puts the text on the desktop clipboard, served by this program, and sends the claim to the
    display at once. JUCE's own copy only queues the claim in the X library's buffer, where it
    waits for the next repaint or event to carry it out; until then another program pasting
    would still get the clipboard's earlier content. */
void copyTextToDesktopClipboard (const juce::String& text);
