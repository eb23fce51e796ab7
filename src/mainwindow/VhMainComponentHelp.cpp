#include "mainwindow/VhMainComponent.h"

VhHelpEntry VhMainComponent::chipHelp (const juce::String& chip) const
{
    return chipHelpFor (chip, { .tab = state->currentTab(), .materialView = tab<VhYourAudioTab>().materialView(), .distortionKind = tab<VhDistortionTab>().kind() });
}
