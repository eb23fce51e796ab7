#pragma once

#include <juce_core/juce_core.h>

#include "charts/VhTabs.h"
#include "tabs/VhYourAudioTab.h"
#include "tabs/VhDistortionTab.h"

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
    VhYourAudioTab::View materialView = VhYourAudioTab::View::beforeAfter;
    VhDistortionTab::Kind distortionKind = VhDistortionTab::Kind::singleTone;
};

/** The help of a readout, a test row or the verdict, by its label; labels match exactly, case
    and spacing included. */
VhHelpEntry helpFor (const juce::String& label);

/** The help of the setting chip with this label, as the chip means it in the given view. */
VhHelpEntry chipHelpFor (const juce::String& chip, const VhChipHelpContext& view);

/** The help of a tab. */
VhHelpEntry tabHelp (VhTab tab);

/** The question a tab answers, shown above its empty chart. */
juce::String tabQuestion (VhTab tab);
