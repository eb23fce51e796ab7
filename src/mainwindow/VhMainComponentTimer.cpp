#include "mainwindow/VhMainComponent.h"

void VhMainComponent::timerCallback()
{
    stopTimer();
}

void VhMainComponent::setUpTipTracking() {}
