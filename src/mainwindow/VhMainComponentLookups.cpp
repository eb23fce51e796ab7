/*
 * Makes a callback that starts playback at a given second; it must not outlive this component.
 */
#include "mainwindow/VhMainComponent.h"

std::function<void (double)> VhMainComponent::makeRebuildCallback()
{
    return [component = this] (double seconds) { component->listening().startPlayback (seconds); };
}
