#pragma once

#include "charts/VhTabModes.h"
#include "charts/VhTabs.h"

#include <juce_core/juce_core.h>

/** A help text: the heading and the paragraph that explains it. Both are empty for a label the
    window has no help for. */
struct VhHelpEntry
{
    juce::String heading;
    juce::String explanation;

    bool operator== (const VhHelpEntry&) const = default;
};

/** The parts of the view state that some setting chips' help depends on. */
struct VhChipHelpContext
{
    VhTab tab = VhTab::frequency;
    VhAudioView materialView = VhAudioView::beforeAfter;
    VhDistortionKind distortionKind = VhDistortionKind::singleTone;
};

/** The help of a chip whose meaning follows the tab and its view (LISTEN, MODE, VIEW); empty for
    any other chip. */
VhHelpEntry vhViewChipHelp (const juce::String& chip, const VhChipHelpContext& view);

/** The help of a tab. */
VhHelpEntry tabHelp (VhTab tab);
