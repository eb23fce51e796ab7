#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDroppedFiles.h"
#include "mainwindow/VhPageActionCodes.h"
#include "panels/VhMessage.h"
#include "uikit/ZuPopup.h"

#include <algorithm>
#include <utility>

using juce::Point;
using juce::Rectangle;

namespace
{
bool pageShown (const VhMainComponent& c)
{
    return c.isOverviewShown() || c.isShootoutShown();
}
} // namespace

void VhMainComponent::setHoverTip (const juce::String& tipId, const juce::String& text, const juce::String& detail,
                                   juce::Rectangle<float> area, juce::Point<float> pointer, bool placeAbove)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (tipId.isEmpty() && pointer.isOrigin())
    {
        tipTracker.clear (now);
    }
    else if (detail.isNotEmpty())
    {
        tipTracker.noteHover (tipId, pointer, now);
        pendingTip = { text, detail };
        pendingTipAnchor = area;
        pendingTipBeside = placeAbove;
    }
    else
    {
        tipTracker.noteHover ({}, pointer, now);
    }
    refreshTip();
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
    dragHasAudio = false;
    dragHasPlugin = false;
    repaint();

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
    for (int i = 0; i < 4; ++i)
        if (railRowBounds (i).contains (point))
            hit.railGroup = i;

    if (! overviewShown)
    {
        const auto rows = tabRows();
        const auto bounds = tabRowBounds (rows);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (! bounds[i].contains (point))
                continue;
            hit.groupTab = (int) i;
            hit.tab = rows[i].tab;
            hit.groupTabEnabled = ! rows[i].isDisabled();
        }
    }

    const auto chips = currentChips();
    const auto layout = layoutChips (chips);
    for (size_t i = 0; i < chips.size() && i < layout.rects.size(); ++i)
        if (layout.rects[i].contains (point) && ! chips[i].isLocked())
            hit.chip = (int) i;

    hit.home = overviewRowBounds().contains (point);

    if (pageShown (*this))
    {
        hit.hotspot = hoveredHotspotAt (pageHotspots, point);
    }
    else if (hasCurrentResult())
    {
        for (size_t i = 0; i < explainTargets.size() && hit.readout < 0; ++i)
            if (explainTargets[i].area.contains (point))
                hit.readout = (int) i;
    }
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

    hoveredRailGroup = hit.railGroup;
    hoveredGroupTab = hit.groupTab;
    hoveredGroupTabEnabled = hit.groupTabEnabled;
    hoveredHotspot = hit.hotspot;
    hoveredReadout = hit.readout;
    hoveredTab = hit.tab;
    hoveredChip = hit.chip;
    hoveredHome = hit.home;
    hoverPos = point;
    hoverValid = true;
    if (! (hit == before))
    {
        repaintHoverOf (before);
        repaintHoverOf (hit);
    }

    const auto clickable = hoveredTab.has_value() || hoveredChip >= 0 || hoveredHome || hoveredRailGroup >= 0
                           || (hoveredGroupTab >= 0 && hoveredGroupTabEnabled) || hoveredHotspot >= 0 || hoveredReadout >= 0;
    setMouseCursor (clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    updateHoverHelp (point);
}

void VhMainComponent::mouseExit (const juce::MouseEvent&)
{
    const auto before = hoveredHit();
    hoveredTab.reset();
    hoveredChip = hoveredRailGroup = hoveredGroupTab = hoveredReadout = hoveredHotspot = -1;
    hoveredGroupTabEnabled = false;
    hoveredHome = false;
    hoverValid = false;
    tipTracker.clear (juce::Time::getMillisecondCounterHiRes());
    refreshTip();
    repaintHoverOf (before);
}

VhMainComponent::PointerHit VhMainComponent::hoveredHit() const
{
    PointerHit hit;
    hit.railGroup = hoveredRailGroup;
    hit.groupTab = hoveredGroupTab;
    hit.chip = hoveredChip;
    hit.hotspot = hoveredHotspot;
    hit.readout = hoveredReadout;
    hit.tab = hoveredTab;
    hit.groupTabEnabled = hoveredGroupTabEnabled;
    hit.home = hoveredHome;
    return hit;
}

void VhMainComponent::repaintHoverOf (const PointerHit& hit)
{
    // Only what a hover lights: a whole window repainted on every hover change keeps a busy
    // machine's message thread painting for half a second while the pointer moves on.
    // A lit button's glow reaches three pixels beyond its box, and its edge pixels are blended.
    const auto area = [this] (Rectangle<float> lit) { repaint (lit.getSmallestIntegerContainer().expanded (4)); };
    if (hit.railGroup >= 0)
        area (railRowBounds (hit.railGroup));
    // The tab strip and the chip strip also show the hovered row's line and the hovered chip's title.
    if (hit.groupTab >= 0)
        area (tabStrip);
    if (hit.chip >= 0)
        area (chipStrip);
    if (hit.hotspot >= 0 && hit.hotspot < (int) pageHotspots.size())
        area (pageHotspots[(size_t) hit.hotspot].area);
    if (hit.readout >= 0 && hit.readout < (int) explainTargets.size())
        area (explainTargets[(size_t) hit.readout].area);
    if (hit.home)
        area (overviewRowBounds());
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
    const auto page = pageShown (*this);

    if (! page && hasCurrentResult())
    {
        if (const auto* target = explainTargetAt (point))
        {
            const auto opened = *target; // the painters refill the list the target lives in
            showExplanation (opened);
            return;
        }
    }
    if (explanationOpen)
        closeExplanation();

    if (page)
    {
        const auto hit = clickedHotspot (pageHotspots, point);
        if (hit >= 0)
        {
            runPageAction (pageHotspots[(size_t) hit].action);
            return;
        }
    }

    if (overviewRowBounds().contains (point))
    {
        if (page)
            return;
        overviewShown = true;
        shootoutShown = false;
        closeExplanation();
        bringLiveInLine();
        saveMainState();
        repaint();
        return;
    }

    for (int group = 0; group < 4; ++group)
    {
        if (! railRowBounds (group).contains (point))
            continue;
        selectTab (group == vhTabEntry (currentTab).railGroup ? currentTab : railGroupTab[(size_t) group]);
        return;
    }

    if (! overviewShown)
    {
        const auto bounds = tabRowBounds (tabRows());
        for (size_t i = 0; i < bounds.size(); ++i)
        {
            if (bounds[i].contains (point))
            {
                tabRowClicked ((int) i);
                return;
            }
        }
    }

    const auto chips = currentChips();
    const auto layout = layoutChips (chips);
    for (size_t i = 0; i < chips.size() && i < layout.rects.size(); ++i)
    {
        if (! layout.rects[i].contains (point))
            continue;
        if (chips[i].isLocked() || ! chips[i].onClick)
            return;
        openChipIndex = (int) i;
        chips[i].onClick();
        return;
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
