#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhShortcutKeys.h"
#include "panels/VhMessage.h"

bool VhMainComponent::readyToQuit()
{
    live->setOn (false);
    live->engine().stop();
    auditionEngine->stop();
    if (engine->isThreadRunning())
        engine->signalThreadShouldExit();
    // Only signals: the threads finish their block and come to rest on their own.
    return live->engine().isIdle() && ! engine->isThreadRunning();
}

void VhMainComponent::showOverviewPage()
{
    if (! state->isChartShown())
        return;
    state->showPages (true, false);
    closeExplanation();
    live->maybeStart();
    contentChanged();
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

namespace
{
// The audition source a listening key picks: 1 A, 2 B, 3 A minus B, 0 the dry signal.
int auditionSourceOf (VhShortcut shortcut)
{
    if (shortcut == VhShortcut::hearA)
        return 1;
    if (shortcut == VhShortcut::hearB)
        return 2;
    return shortcut == VhShortcut::hearNull ? 3 : 0;
}
} // namespace

bool VhMainComponent::keyPressed (const juce::KeyPress& key)
{
    // A message over the window takes every key, also when the focus has come back here: nothing
    // behind it acts, and a second press of the key that raised it raises no second one.
    if (auto* toast = frontMessage (*this))
    {
        toast->grabKeyboardFocus();
        return toast->keyPressed (key);
    }
    overlays.tip->hideByPress();
    switch (shortcutOf (key))
    {
        case VhShortcut::escape:
            if (overlays.shortcuts->isShown())
            {
                overlays.shortcuts->hide();
                return true;
            }
            if (overlays.explanation->isOpen())
            {
                closeExplanation();
                return true;
            }
            if (state->isShootoutShown())
            {
                state->showPages (true, false);
                live->bringInLine();
                contentChanged();
                return true;
            }
            return false;
        case VhShortcut::shortcuts:
            toggleShortcuts();
            return true;
        case VhShortcut::primary:
            runs().runPrimaryAction();
            return true;
        case VhShortcut::deck:
            toggleParamDeck();
            return true;
        case VhShortcut::hold: referenceCurves->holdReference(); return true;
        case VhShortcut::live: live->toggle(); return true;
        case VhShortcut::audioSettings: showAudioSettings(); return true;
        case VhShortcut::checkup:
            if (measurementRunning())
                engine->signalThreadShouldExit();
            else
                startCheckup (false);
            return true;
        case VhShortcut::shootout:
            if (! measurementRunning())
                pageJobs().startShootout();
            return true;
        case VhShortcut::listen:
            listen->toggle();
            return true;
        case VhShortcut::hearA:
        case VhShortcut::hearB:
        case VhShortcut::hearNull:
        case VhShortcut::hearDry:
            if (! auditionEngine->isPlaying())
                return false;
            // One atomic store: the audio callback reads the source.
            auditionEngine->setSource (auditionSourceOf (shortcutOf (key)));
            contentChanged();
            return true;
        case VhShortcut::copyReport:
            if (hasAnyResult() && ! measurementRunning())
                windowExports->copyAiReport();
            return true;
        case VhShortcut::copyChart: windowExports->copyChartToClipboard(); return true;
        case VhShortcut::exportMenu:
            windowExports->exportIfAnything();
            return true;
        case VhShortcut::none:
            break;
    }
    return false;
}
