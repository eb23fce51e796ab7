#include "mainwindow/VhMainComponent.h"

void VhMainComponent::rebuildChart() {}
