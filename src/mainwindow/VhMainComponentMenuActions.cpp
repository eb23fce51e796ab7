/*
 * Guards menu actions against a running measurement: the checkup entry then asks the engine to
 * stop, the shootout entry does nothing.
 */
#include "mainwindow/VhMainComponent.h"

void VhMainComponent::runOrCancelCheckup()
{
    if (measurementRunning())
        engine->signalThreadShouldExit();
    else
        startCheckup (false);
}

void VhMainComponent::shootoutIfIdle()
{
    if (! measurementRunning())
        startShootout();
}
