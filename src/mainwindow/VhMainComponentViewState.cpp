/*
 * Moves the window's state between the settings file and the objects that hold it: the view state,
 * the live speed and the tab views' settings. Restoring and saving walk through the same holders,
 * so a value added in one direction needs its counterpart in the other. A reset puts the defaults
 * in, saves them, then refreshes the screen. In a self-test neither restoring nor saving touches
 * the file.
 */
#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"

namespace
{
bool anySlotHoldsHardwareInsert (const VhSlotManager& slots)
{
    // An empty slot does not count, whatever format name it reports.
    for (const auto& slot : slots.slots)
        if (slot->memberCount() > 0 && slot->getFormatName() == "Hardware")
            return true;
    return false;
}
} // namespace

void VhMainComponent::restoreUserState()
{
    // A self-test draws and checks the same window for everyone: nothing of the user's settings.
    if (selfTest)
        return;
    auto& file = *settings->file;
    if (file.getBoolValue ("onboard.seen", false))
        overlays.welcome->markSeen();
    for (auto& tabView : tabViews)
        tabView->restoreUserFiles (file);
    restoreMainState();
}

void VhMainComponent::restoreMainState()
{
    if (selfTest)
        return;
    const auto& file = *settings->file;
    state->restore (file);
    live->setSpeed (readSavedWhole (file, "m.live.speed", live->speed(), 0, 3));
    // The tone's highest frequency follows the rate just read.
    for (auto& tabView : tabViews)
        tabView->restoreSettings (file);

    shownTab().restoredAsShown();
}

void VhMainComponent::saveMainState()
{
    if (selfTest)
        return;
    auto& file = *settings->file;
    state->save (file);
    file.setValue ("m.live.speed", live->speed());
    for (auto& tabView : tabViews)
        tabView->saveSettings (file);
    settings->saveNowIfNeeded();
}

void VhMainComponent::resetMeasurementSettings()
{
    // Tested before anything changes, so a refused reset leaves every setting as it was.
    if (measurementRunning())
    {
        showMessage (*this, "A measurement is running", "Wait for it to finish (or cancel it), then reset the settings.", false);
        return;
    }

    for (auto& tabView : tabViews)
        tabView->resetSettings();
    // A hardware insert runs at the audio interface's rate.
    state->resetMeasurementSettings (anySlotHoldsHardwareInsert (*slotManager));
    live->setSpeed (2);

    saveMainState();

    // A live run that is on restarts with the new settings; one that is off may start, except in a
    // self-test or on the shootout page.
    if (live->isOn())
        live->restart (true);
    else if (! selfTest && ! state->isShootoutShown())
        live->maybeStart();

    rebuildChart();
    repaint();
    showMessage (*this, "Settings reset",
                 "Every measurement setting is back to its default.\n\nYour plugins, audio files and stored curves were left alone.",
                 false);
}
