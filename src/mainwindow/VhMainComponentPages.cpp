#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"

void VhMainComponent::startCheckup (bool quick)
{
    pageJobs().startCheckup (quick);
}
