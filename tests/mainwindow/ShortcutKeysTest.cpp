// Key presses as JUCE delivers them on X11, mapped to the window's shortcuts.
#include "mainwindow/VhShortcutKeys.h"
#include "support/ModifierKeys.h"

#include <gtest/gtest.h>

namespace
{
constexpr int alt = juce::ModifierKeys::altModifier;

juce::KeyPress key (int code, int mods = 0, juce::juce_wchar typed = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), typed);
}
} // namespace

TEST (ShortcutKeys, KeysAsX11DeliversThemMapToTheirShortcut)
{
    struct Case
    {
        const char* what;
        juce::KeyPress press;
        VhShortcut expected;
    };
    const Case cases[] = {
        { "Esc", key (juce::KeyPress::escapeKey, 0, 0x1b), VhShortcut::escape },
        { "Shift+Esc", key (juce::KeyPress::escapeKey, testsupport::shift, 0x1b), VhShortcut::none },
        { "? typed with Shift", key ('/', testsupport::shift, '?'), VhShortcut::shortcuts },
        { "Ctrl+comma", key (',', testsupport::ctrl, ','), VhShortcut::audioSettings },
        // X11: key code 'c', text character 0x03 (Ctrl+C) and 0x03 again with Shift.
        { "Ctrl+C", key ('c', testsupport::ctrl, 0x03), VhShortcut::copyChart },
        { "Ctrl+Shift+C", key ('c', testsupport::ctrl | testsupport::shift, 0x03), VhShortcut::copyReport },
        { "Ctrl+Alt+C", key ('c', testsupport::ctrl | alt, 0x03), VhShortcut::none },
        { "plain C", key ('c', 0, 'c'), VhShortcut::none },
        { "Enter", key (juce::KeyPress::returnKey, 0, '\r'), VhShortcut::primary },
        { "Shift+Enter", key (juce::KeyPress::returnKey, testsupport::shift, '\r'), VhShortcut::none },
        { "k", key ('k', 0, 'k'), VhShortcut::checkup },
        { "Shift+K", key ('k', testsupport::shift, 'K'), VhShortcut::checkup },
        { "s", key ('s', 0, 's'), VhShortcut::shootout },
        { "p", key ('p', 0, 'p'), VhShortcut::deck },
        { "Ctrl+P: control character, key code p", key ('p', testsupport::ctrl, 0x10), VhShortcut::deck },
        { "P by typed character only", key (0, 0, 'P'), VhShortcut::deck },
        { "h", key ('h', 0, 'h'), VhShortcut::hold },
        { "l", key ('l', 0, 'l'), VhShortcut::live },
        { "Shift+L", key ('l', testsupport::shift, 'L'), VhShortcut::live },
        { "e", key ('e', 0, 'e'), VhShortcut::exportMenu },
        { "Space", key (juce::KeyPress::spaceKey, 0, ' '), VhShortcut::listen },
        { "Ctrl+Space", key (juce::KeyPress::spaceKey, testsupport::ctrl, ' '), VhShortcut::none },
        { "1", key ('1', 0, '1'), VhShortcut::hearA },
        { "2", key ('2', 0, '2'), VhShortcut::hearB },
        { "n", key ('n', 0, 'n'), VhShortcut::hearNull },
        { "0", key ('0', 0, '0'), VhShortcut::hearDry },
        { "x", key ('x', 0, 'x'), VhShortcut::none },
        { "F1", key (juce::KeyPress::F1Key, 0, 0), VhShortcut::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (shortcutOf (c.press), c.expected) << c.what;
}
