#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDroppedFiles.h"
#include "mainwindow/VhPageActionCodes.h"
#include "panels/VhMessage.h"
#include "uikit/ZuPopup.h"

#include <algorithm>
#include <utility>

using juce::Point;
using juce::Rectangle;

void VhMainComponent::setHoverTip (const juce::String& tipId, const juce::String& text, const juce::String& detail,
                                   juce::Rectangle<float> area, juce::Point<float> pointer, bool placeAbove)
{
    if (tipId.isEmpty() && pointer.isOrigin())
        overlays.tip->clearHover();
    else
        overlays.tip->offer (tipId, { text, detail }, area, pointer, placeAbove);
}

bool VhMainComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    const bool slotFree = freeSlotIndex() >= 0;
    for (const auto& path : files)
        if (isAudioFile (path) || (isPluginFile (path) && slotFree))
            return true;
    return false;
}

void VhMainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    overlays.dropVeil->hide();

    for (const auto& path : files)
        if (isAudioFile (path))
        {
            if (juce::File::isAbsolutePath (path))
                tab<VhYourAudioTab>().setFile (juce::File (path), true);
            return;
        }

    const auto plugin = std::find_if (files.begin(), files.end(), [] (const auto& path) { return isPluginFile (path); });
    const auto slot = freeSlotIndex();
    if (plugin == files.end() || slot < 0)
        return;
    juce::String error;
    if (! slotManager->getSlot (slot)->loadFromPath (*plugin, error, -1))
        showMessage (*this, "COULD NOT LOAD THAT PLUGIN", error, true);
}

VhMainComponent::PointerHit VhMainComponent::hitAt (juce::Point<float> point)
{
    PointerHit hit;
    if (overviewShown)
        hit.hotspot = hoveredHotspotAt (pageHotspots, point);
    return hit;
}

void VhMainComponent::mouseDown (const juce::MouseEvent& event)
{
    pressHit = hitAt (event.position);
}

void VhMainComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto point = event.position;
    const auto hit = hitAt (point);
    const auto before = hoveredHit();

    hoveredHotspot = hit.hotspot;
    hoverPos = point;
    hoverValid = true;
    if (! (hit == before))
    {
        repaintHoverOf (before);
        repaintHoverOf (hit);
    }

    const auto clickable = hoveredHotspot >= 0;
    setMouseCursor (clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    updateHoverHelp (point);
}

void VhMainComponent::mouseExit (const juce::MouseEvent&)
{
    const auto before = hoveredHit();
    hoveredHotspot = -1;
    hoverValid = false;
    overlays.tip->clearHover();
    repaintHoverOf (before);
}

VhMainComponent::PointerHit VhMainComponent::hoveredHit() const
{
    PointerHit hit;
    hit.hotspot = hoveredHotspot;
    return hit;
}

void VhMainComponent::repaintHoverOf (const PointerHit& hit)
{
    // Only what a hover lights: a whole window repainted on every hover change keeps a busy
    // machine's message thread painting for half a second while the pointer moves on.
    // A lit button's glow reaches three pixels beyond its box, and its edge pixels are blended.
    const auto area = [this] (Rectangle<float> lit) { repaint (lit.getSmallestIntegerContainer().expanded (4)); };
    if (hit.hotspot >= 0 && hit.hotspot < (int) pageHotspots.size())
        area (pageHotspots[(size_t) hit.hotspot].area);
}

void VhMainComponent::mouseUp (const juce::MouseEvent& event)
{
    // A press dragged off its control and let go elsewhere is no click: it acts on neither.
    const auto pressed = std::exchange (pressHit, std::nullopt);
    if (pressed.has_value() && ! (*pressed == hitAt (event.position)))
        return;
    if (! clickGetsPastOverlays())
        return;

    const auto point = event.position;

    if (overlays.explanation->isOpen())
        closeExplanation();

    if (overviewShown)
    {
        const auto hit = clickedHotspot (pageHotspots, point);
        if (hit >= 0)
        {
            runPageAction (pageHotspots[(size_t) hit].action);
            return;
        }
    }
}

void VhMainComponent::runPageAction (int code)
{
    const auto action = VhPageAction::fromCode (code);
    switch (action.kind)
    {
        case VhPageAction::Kind::selectTab: selectTab (vhTabNearest (action.tabIndex)); break;
        case VhPageAction::Kind::slotAction: runSlotAction (action.slot); break;
        case VhPageAction::Kind::overviewLink: openOverviewLink (action.link); break;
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
            startShootout();
            break;
        case VhPageCommand::saveScoreboard:
            exportShootoutCard();
            break;
        case VhPageCommand::openShootoutPage:
        case VhPageCommand::backToOverview:
            shootoutShown = command == VhPageCommand::openShootoutPage;
            overviewShown = ! shootoutShown;
            bringLiveInLine();
            repaint();
            break;
        case VhPageCommand::listen:
            toggleListening();
            break;
    }
}

void VhMainComponent::bringLiveInLine()
{
    if (liveOn)
    {
        if (liveMayStart())
            restartLive (true);
        return;
    }
    maybeStartLive();
}
