#include "mainwindow/VhMainComponent.h"

void VhMainComponent::startParamSweep (int, int) {}
