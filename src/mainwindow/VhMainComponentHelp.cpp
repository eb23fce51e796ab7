/*
 * Looks up a chip's help for the current tab, reading the view modes afresh on each call.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhTabViews.h"

VhHelpEntry VhMainComponent::chipHelp (const juce::String& chip) const
{
    const auto modes = tabModes (tabViews);
    return chipHelpFor (chip, { .tab = currentTab, .materialView = modes.audioView, .distortionKind = modes.distortionKind });
}
