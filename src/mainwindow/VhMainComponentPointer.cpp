#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDroppedFiles.h"
#include "panels/VhMessage.h"
#include "uikit/ZuPopup.h"

#include <algorithm>

using juce::Point;
using juce::Rectangle;

namespace
{
// Page action codes the overview and shootout painters register.
constexpr int fullCheckupCode = -1;
constexpr int runShootoutCode = -10;
constexpr int firstOverviewLinkCode = -49;
constexpr int lastOverviewLinkCode = -30;
constexpr int openShootoutPageCode = -11;
constexpr int backToOverviewCode = -22;
constexpr int saveScoreboardCode = -21;
constexpr int firstSlotActionCode = -1000;

Rectangle<float> checkupButtonBounds (const VhMainComponent& c)
{
    return { (float) c.getWidth() - 234.0f, 6.0f, 92.0f, 28.0f };
}

bool pageShown (const VhMainComponent& c)
{
    return c.overviewShown || c.shootoutShown;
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
                setMaterialFile (juce::File (path), true);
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

void VhMainComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto point = event.position;

    int railGroup = -1;
    for (int i = 0; i < 4; ++i)
        if (railRowBounds (i).contains (point))
            railGroup = i;

    int groupTab = -1, tabUnder = -1;
    bool groupTabEnabled = false;
    if (! overviewShown)
    {
        const auto rows = tabRows();
        const auto bounds = tabRowBounds (rows);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (! bounds[i].contains (point))
                continue;
            groupTab = (int) i;
            tabUnder = rows[i].tab;
            groupTabEnabled = ! rows[i].isDisabled();
        }
    }
    hoveredGroupTabEnabled = groupTabEnabled;
    if (railGroup != hoveredRailGroup || groupTab != hoveredGroupTab)
    {
        hoveredRailGroup = railGroup;
        hoveredGroupTab = groupTab;
        repaint();
    }

    int chipUnder = -1;
    {
        const auto chips = currentChips();
        const auto layout = layoutChips (chips);
        for (size_t i = 0; i < chips.size() && i < layout.rects.size(); ++i)
            if (layout.rects[i].contains (point) && ! chips[i].isLocked())
                chipUnder = (int) i;
    }

    HoveredButtons buttons;
    buttons.measure = primaryButtonBounds().contains (point);
    buttons.exportButton = exportButtonBounds().contains (point);
    buttons.checkup = ! pageShown (*this) && checkupButtonBounds (*this).contains (point);
    buttons.store = storeButtonBounds().contains (point);
    buttons.live = liveButtonBounds().contains (point);
    buttons.help = helpButtonBounds().contains (point);
    buttons.home = overviewRowBounds().contains (point);
    buttons.deck = paramsButtonBounds().contains (point);

    int hotspot = -1, readout = -1;
    if (pageShown (*this))
    {
        hotspot = hoveredHotspotAt (pageHotspots, point);
    }
    else if (hasCurrentResult())
    {
        for (size_t i = 0; i < explainTargets.size() && readout < 0; ++i)
            if (explainTargets[i].area.contains (point))
                readout = (int) i;
    }

    hoverPos = point;
    hoverValid = true;
    if (hotspot != hoveredHotspot || readout != hoveredReadout)
    {
        hoveredHotspot = hotspot;
        hoveredReadout = readout;
        repaint();
    }
    if (tabUnder != hoveredTab || chipUnder != hoveredChip || ! (buttons == hoveredButtons))
    {
        hoveredTab = tabUnder;
        hoveredChip = chipUnder;
        hoveredButtons = buttons;
        repaint();
    }

    // The LIVE badge takes no click, so it never shows the hand.
    const auto anyButton = buttons.measure || buttons.exportButton || buttons.checkup || buttons.store || buttons.help
                           || buttons.home || buttons.deck;
    const auto clickable = hoveredTab >= 0 || hoveredChip >= 0 || anyButton || hoveredRailGroup >= 0
                           || (hoveredGroupTab >= 0 && hoveredGroupTabEnabled) || hoveredHotspot >= 0 || hoveredReadout >= 0;
    setMouseCursor (clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    updateHoverHelp (point);
}

void VhMainComponent::mouseExit (const juce::MouseEvent&)
{
    hoveredTab = hoveredChip = hoveredRailGroup = hoveredGroupTab = hoveredReadout = hoveredHotspot = -1;
    hoveredGroupTabEnabled = false;
    hoveredButtons = {};
    hoverValid = false;
    tipTracker.clear (juce::Time::getMillisecondCounterHiRes());
    refreshTip();
    repaint();
}

void VhMainComponent::mouseUp (const juce::MouseEvent& event)
{
    // A press that only closed a popup ends there, even over a button.
    if (ZuPopup::isDismissingClick())
        return;
    if (audioPanel == nullptr || ! audioPanel->isShowing())
        grabKeyboardFocus();

    if (shortcutsShown)
    {
        shortcutsShown = false;
        repaint();
        return;
    }

    // The first click of the program's life dismisses the welcome card and still acts.
    if (! onboardSeen)
    {
        onboardSeen = true;
        settings->file->setValue ("onboard.seen", true);
        settings->saveNowIfNeeded();
        repaint();
    }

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

    if (! page && checkupButtonBounds (*this).contains (point))
    {
        if (measurementRunning())
            engine->signalThreadShouldExit();
        else
            startCheckup (false);
        return;
    }

    for (int group = 0; group < 4; ++group)
    {
        if (! railRowBounds (group).contains (point))
            continue;
        selectTab (group == railGroupOfTab (currentTab) ? currentTab : railGroupTab[(size_t) group]);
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

    if (helpButtonBounds().contains (point))
    {
        toggleShortcuts();
        return;
    }

    if (primaryButtonBounds().contains (point))
    {
        if (overviewShown && ! measurementRunning())
            startCheckup (false);
        else
            runPrimaryAction();
        return;
    }

    if (paramsButtonBounds().contains (point))
    {
        toggleParamDeck();
        rebuildChart();
        repaint();
        return;
    }

    if (exportButtonBounds().contains (point))
    {
        if (exportEnabled())
            showExportMenu();
        return;
    }

    // STORE opens a menu of its own; LIVE is a badge and takes no click.
    if (storeButtonBounds().contains (point) || liveButtonBounds().contains (point))
        return;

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
    if (code >= 0)
    {
        selectTab (code);
        return;
    }
    if (code <= firstSlotActionCode)
    {
        runSlotAction (code);
        return;
    }
    switch (code)
    {
        case fullCheckupCode:
            if (! measurementRunning())
                startCheckup (false);
            break;
        case runShootoutCode:
            startShootout();
            break;
        case saveScoreboardCode:
            exportShootoutCard();
            break;
        case openShootoutPageCode:
        case backToOverviewCode:
            shootoutShown = code == openShootoutPageCode;
            overviewShown = ! shootoutShown;
            bringLiveInLine();
            repaint();
            break;
        default:
            if (code >= firstOverviewLinkCode && code <= lastOverviewLinkCode)
                openOverviewLink (code);
            // Codes of elements whose actions are not part of this window yet, and codes that
            // name nothing, are swallowed.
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
