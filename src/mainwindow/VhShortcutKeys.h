#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Which window shortcut a key press is, before any state is looked at. Ctrl combinations need
// exactly the modifiers named; letters count on the key code or on the typed character, in either
// case and whatever modifiers are held (X11 hands Ctrl+C over as key code 'c' with the control
// character 0x03 as its text).
enum class VhShortcut
{
    none,
    escape,        // Esc, plain
    shortcuts,     // typed "?"
    audioSettings, // Ctrl + comma
    copyReport,    // Ctrl + Shift + C
    copyChart,     // Ctrl + C
    primary,       // Enter, plain
    checkup,       // K
    shootout,      // S
    deck,          // P
    hold,          // H
    live,          // L
    exportMenu,    // E
    listen,        // Space, plain
    hearA,         // typed 1
    hearB,         // typed 2
    hearNull,      // N
    hearDry        // typed 0
};

/** The shortcut of a key press, in the order the window tests them: the first that matches wins. */
VhShortcut shortcutOf (const juce::KeyPress& key);
