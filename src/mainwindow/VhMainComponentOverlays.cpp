#include "mainwindow/VhMainComponent.h"

void VhMainComponent::closeExplanation() {}

void VhMainComponent::showAudioSettings() {}
