#include "mainwindow/VhMainComponent.h"

void VhMainComponent::startUpdateCheck() {}

void VhMainComponent::onUpdateResult (VhUpdateCheck::Result) {}
