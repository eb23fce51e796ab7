#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"

namespace
{
// The rate a stored value is clamped into: the range the RATE chip offers.
constexpr double minRate = 8000.0, maxRate = 384000.0;

bool readBool (const juce::PropertiesFile& file, const char* key, bool current)
{
    return file.getBoolValue (key, current);
}

bool anySlotHoldsHardwareInsert (const VhSlotManager& slots)
{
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

    int tab = file.getIntValue ("m.tab", vhTabIndex (currentTab));
    // The nine-tab numbering had SOFTWARE at 7 and YOUR AUDIO at 8.
    if (file.getIntValue ("m.tabLayout", 1) < 2 && tab >= 8)
        ++tab;
    currentTab = vhTabNearest (tab);
    overviewShown = readBool (file, "m.overview", true);
    shootoutShown = false;

    deckShown = readBool (file, "m.deck", deckShown);
    sampleRate = readSavedReal (file, "m.sampleRate", sampleRate, minRate, maxRate);
    channelMode = readSavedWhole (file, "m.channel", channelMode, 0, 4);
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
    file.setValue ("m.tab", vhTabIndex (currentTab));
    file.setValue ("m.tabLayout", 2);
    file.setValue ("m.overview", overviewShown || shootoutShown);
    file.setValue ("m.deck", deckShown);
    file.setValue ("m.sampleRate", sampleRate);
    file.setValue ("m.channel", channelMode);
    file.setValue ("m.live.speed", live->speed());
    for (auto& tabView : tabViews)
        tabView->saveSettings (file);
    settings->saveNowIfNeeded();
}

void VhMainComponent::resetMeasurementSettings()
{
    if (measurementRunning())
    {
        showMessage (*this, "A measurement is running", "Wait for it to finish (or cancel it), then reset the settings.", false);
        return;
    }

    for (auto& tabView : tabViews)
        tabView->resetSettings();
    channelMode = 0;
    // A hardware insert runs at the audio interface's rate.
    if (! anySlotHoldsHardwareInsert (*slotManager))
        sampleRate = 48000.0;
    live->setSpeed (2);

    saveMainState();

    if (live->isOn())
        live->restart (true);
    else if (! selfTest && ! shootoutShown)
        live->maybeStart();

    rebuildChart();
    repaint();
    showMessage (*this, "Settings reset",
                 "Every measurement setting is back to its default.\n\nYour plugins, audio files and stored curves were left alone.",
                 false);
}
