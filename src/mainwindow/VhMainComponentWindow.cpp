#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhShortcutKeys.h"
#include "uikit/ZuColours.h"

bool VhMainComponent::readyToQuit()
{
    liveOn = false;
    liveEngine->stop();
    auditionEngine->stop();
    if (engine->isThreadRunning())
        engine->signalThreadShouldExit();
    // Only signals: the threads finish their block and come to rest on their own.
    return liveEngine->isIdle() && ! engine->isThreadRunning();
}

void VhMainComponent::showOverviewPage()
{
    if (overviewShown || shootoutShown)
        return;
    overviewShown = true;
    shootoutShown = false;
    closeExplanation();
    if (! selfTest)
        maybeStartLive();
    repaint();
}

void VhMainComponent::revealExportsFolder()
{
    const auto folder = exportsFolder();
    if (! folder.isDirectory())
        folder.createDirectory();
    folder.revealToUser();
}

bool VhMainComponent::loadPluginIntoSlot (int slot, const juce::String& path, juce::String& error)
{
    auto* target = slotManager->getSlot (slot);
    if (target == nullptr)
    {
        error = "slot index out of range";
        return false;
    }
    return target->loadFromPath (path, error, -1);
}

void VhMainComponent::setPlayheadSeconds (double seconds)
{
    playheadSeconds = seconds;
    chartView->setPlayhead (seconds, ZuColours::text.getARGB());
}

bool VhMainComponent::keyPressed (const juce::KeyPress& key)
{
    switch (shortcutOf (key))
    {
        case VhShortcut::escape:
            if (shortcutsShown)
            {
                shortcutsShown = false;
                repaint();
                return true;
            }
            if (shootoutShown)
            {
                shootoutShown = false;
                overviewShown = true;
                if (! selfTest)
                {
                    if (liveOn)
                        restartLive (true);
                    else
                        maybeStartLive();
                }
                repaint();
                return true;
            }
            return false;
        case VhShortcut::shortcuts:
            toggleShortcuts();
            return true;
        case VhShortcut::primary:
            runPrimaryAction();
            return true;
        case VhShortcut::deck:
            toggleParamDeck();
            return true;
        default:
            return false;
    }
}
