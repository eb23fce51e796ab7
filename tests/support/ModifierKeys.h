#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** The modifier flags the key-press tests combine, e.g. ctrl | shift. */
inline constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
inline constexpr int shift = juce::ModifierKeys::shiftModifier;
} // namespace testsupport
