#include "mainwindow/VhMainComponent.h"

void VhMainComponent::startCheckup (bool) {}

void VhMainComponent::startPlayback (double) {}

void VhMainComponent::followPlayback()
{
    playbackFollower->stopTimer();
}
