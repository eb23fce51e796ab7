#include "mainwindow/VhMainComponent.h"

void VhMainComponent::showAudioSettings() {}
