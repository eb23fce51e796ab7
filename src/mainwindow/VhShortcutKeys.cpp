/*
 * Turns one key press into the shortcut it stands for by running a chain of tests in which the
 * first match returns. Ctrl combinations are compared exactly, Esc, Enter and Space go by key code
 * without modifiers, and the rest go by letter or typed character. No state is kept or looked at,
 * so whether the shortcut applies at the moment is for the caller to decide.
 */
#include "mainwindow/VhShortcutKeys.h"

namespace
{
bool isPlain (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}

bool isLetter (const juce::KeyPress& key, juce::juce_wchar upper)
{
    const auto lower = juce::CharacterFunctions::toLowerCase (upper);
    const auto code = key.getKeyCode();
    const auto typed = key.getTextCharacter();
    return code == (int) upper || code == (int) lower || typed == upper || typed == lower;
}
} // namespace

VhShortcut shortcutOf (const juce::KeyPress& key)
{
    const auto typed = key.getTextCharacter();
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    if (key.getKeyCode() == juce::KeyPress::escapeKey && isPlain (key))
        return VhShortcut::escape;
    // Goes by the typed character because the key and modifiers that produce "?" differ between
    // keyboard layouts.
    if (typed == '?')
        return VhShortcut::shortcuts;
    // A text character of 0 matches any typed text in JUCE's comparison, so only key code and
    // modifiers decide here and in the two Ctrl tests below.
    if (key == juce::KeyPress (',', ctrl, 0))
        return VhShortcut::audioSettings;
    if (key == juce::KeyPress ('c', ctrl | juce::ModifierKeys::shiftModifier, 0))
        return VhShortcut::copyReport;
    if (key == juce::KeyPress ('c', ctrl, 0))
        return VhShortcut::copyChart;
    if (key.getKeyCode() == juce::KeyPress::returnKey && isPlain (key))
        return VhShortcut::primary;
    if (isLetter (key, 'K'))
        return VhShortcut::checkup;
    if (isLetter (key, 'S'))
        return VhShortcut::shootout;
    if (isLetter (key, 'P'))
        return VhShortcut::deck;
    if (isLetter (key, 'H'))
        return VhShortcut::hold;
    if (isLetter (key, 'L'))
        return VhShortcut::live;
    if (isLetter (key, 'E'))
        return VhShortcut::exportMenu;
    if (key.getKeyCode() == juce::KeyPress::spaceKey && isPlain (key))
        return VhShortcut::listen;
    if (typed == '1')
        return VhShortcut::hearA;
    if (typed == '2')
        return VhShortcut::hearB;
    if (isLetter (key, 'N'))
        return VhShortcut::hearNull;
    if (typed == '0')
        return VhShortcut::hearDry;
    return VhShortcut::none;
}
