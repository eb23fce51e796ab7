/*
 * Turns pointer input into actions: hover tips, dropped files, clicks on the window and the
 * numbered actions of the pages. A dropped audio file goes to the first tab that takes it, a
 * plug-in to a free slot. Clicks pass through clickGetsPastOverlays, which can use them up before
 * they reach anything else. Page codes are decoded in runPageAction and passed on from there, with
 * plain commands ending in runPageCommand.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDroppedFiles.h"
#include "tabs/VhPageActionCodes.h"
#include "panels/VhMessage.h"
#include "uikit/ZuPopup.h"

#include <algorithm>

void VhMainComponent::setHoverTip (const juce::String& tipId, const juce::String& text, const juce::String& detail,
                                   juce::Rectangle<float> area, juce::Point<float> pointer, bool placeAbove)
{
    // Both conditions must hold to clear the tip. An empty id with a real pointer position, as
    // mouseMove sends it, still goes to offer.
    if (tipId.isEmpty() && pointer.isOrigin())
        overlays.tip->clearHover();
    else
        overlays.tip->offer (tipId, { text, detail }, area, pointer, placeAbove);
}

// One usable file is enough to accept a mixed drag. Audio counts regardless of the slots, a
// plug-in just when one is free.
bool VhMainComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    const bool slotFree = slotRecords->freeSlotIndex() >= 0;
    for (const auto& path : files)
        if (isAudioFile (path) || (isPluginFile (path) && slotFree))
            return true;
    return false;
}

void VhMainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    overlays.dropVeil->hide();

    // Audio wins over plug-ins: the first audio file ends the drop, even if no tab takes it.
    // juce::File expects an absolute path, so a relative one is passed over.
    for (const auto& path : files)
        if (isAudioFile (path))
        {
            if (juce::File::isAbsolutePath (path))
                for (auto& tabView : tabViews)
                    if (tabView->takeDroppedAudioFile (juce::File (path)))
                        break;
            return;
        }

    // Of several plug-ins the first alone is loaded, since one drop fills one slot.
    const auto plugin = std::find_if (files.begin(), files.end(), [] (const auto& path) { return isPluginFile (path); });
    const auto slot = slotRecords->freeSlotIndex();
    if (plugin == files.end() || slot < 0)
        return;
    juce::String error;
    if (! slotManager->getSlot (slot)->loadFromPath (*plugin, error, -1))
        showMessage (*this, "COULD NOT LOAD THAT PLUGIN", error, true);
}

void VhMainComponent::mouseMove (const juce::MouseEvent& event)
{
    setHoverTip ({}, {}, {}, {}, event.position, false);
}

void VhMainComponent::mouseExit (const juce::MouseEvent&)
{
    overlays.tip->clearHover();
}

void VhMainComponent::mouseUp (const juce::MouseEvent&)
{
    if (! clickGetsPastOverlays())
        return;
    if (overlays.explanation->isOpen())
        closeExplanation();
}

// False means the click is used up and the caller should do nothing more with it.
bool VhMainComponent::clickGetsPastOverlays()
{
    // A press that only closed a popup ends there, even over a button.
    if (ZuPopup::isDismissingClick())
        return false;
    // While the audio panel is showing, keyboard focus is left where it is.
    if (audioPanel == nullptr || ! audioPanel->isShowing())
        grabKeyboardFocus();

    // The first click of the program's life dismisses the welcome card and still acts.
    if (! overlays.welcome->isSeen())
    {
        overlays.welcome->markSeen();
        settings->file->setValue ("onboard.seen", true);
        settings->saveNowIfNeeded();
        contentChanged();
    }
    return true;
}

void VhMainComponent::runPageAction (int code)
{
    const auto action = VhPageAction::fromCode (code);
    switch (action.kind)
    {
        case VhPageAction::Kind::selectTab: selectTab (vhTabNearest (action.tabIndex)); break;
        case VhPageAction::Kind::slotAction: pageJobs().runSlotAction (action.slot); break;
        case VhPageAction::Kind::overviewLink: pageJobs().openOverviewLink (action.link); break;
        case VhPageAction::Kind::command: runPageCommand (action.command); break;
        // Codes that name nothing are swallowed.
        case VhPageAction::Kind::none: break;
    }
}

void VhMainComponent::runPageCommand (VhPageCommand command)
{
    switch (command)
    {
        case VhPageCommand::fullCheckup:
            if (! measurementRunning())
                startCheckup (false);
            break;
        case VhPageCommand::runShootout:
            pageJobs().startShootout();
            break;
        case VhPageCommand::saveScoreboard:
            windowExports->exportShootoutCard();
            break;
        case VhPageCommand::openShootoutPage:
        case VhPageCommand::backToOverview:
            // The two flags are opposites here: backToOverview passes true, false and
            // openShootoutPage passes false, true.
            state->showPages (command == VhPageCommand::backToOverview, command == VhPageCommand::openShootoutPage);
            live->bringInLine();
            contentChanged();
            break;
        case VhPageCommand::listen:
            listen->toggle();
            break;
    }
}
