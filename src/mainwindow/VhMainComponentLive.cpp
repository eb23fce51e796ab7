#include "mainwindow/VhMainComponent.h"

void VhMainComponent::restartLive (bool) {}

void VhMainComponent::maybeStartLive() {}

void VhMainComponent::resumeLiveAfterMeasure (bool) {}
