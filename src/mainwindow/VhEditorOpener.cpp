#include "mainwindow/VhEditorOpener.h"

#include "core/VhPluginSlot.h"

#include <mutex>

VhEditorOpener::~VhEditorOpener()
{
    stopTimer();
}

void VhEditorOpener::open (VhPluginSlot& target)
{
    slot = &target;
    if (tryOpen())
        stopTimer();
    else
        startTimer (retryMs);
}

void VhEditorOpener::forget()
{
    stopTimer();
    slot = nullptr;
}

void VhEditorOpener::timerCallback()
{
    if (slot == nullptr || slot->memberCount() == 0 || tryOpen())
        forget();
}

bool VhEditorOpener::tryOpen()
{
    {
        const VhPluginSlot::Access access (*slot, std::try_to_lock);
        if (! access.holdsLock())
            return false;
    }
    // Opening the editor reports a slot change, which must not run under the slot lock.
    slot->showEditor (0);
    return true;
}
