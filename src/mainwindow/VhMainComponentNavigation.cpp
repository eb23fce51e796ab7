/*
 * Creates the navigation, chip strip and action bar and connects them to the window through
 * callbacks. The children hold no window logic of their own here: each click or query runs a
 * lambda that captures this and reads the state at that moment. The objects passed by reference,
 * such as the slot manager, chart view and exports, must exist before this runs, whereas those
 * named only inside lambdas are reached when a callback fires.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhExportMenuKey.h"
#include "mainwindow/VhTabViews.h"
#include "uikit/ZuPopup.h"

void VhMainComponent::wireNavigation()
{
    // Shared by navigation and chip strip. A click that gets past the overlays also closes the
    // explanation; a false result means the click is not to be acted on.
    const auto clickPassesOverlays = [this] {
        if (! clickGetsPastOverlays())
            return false;
        closeExplanation();
        return true;
    };
    const auto offerTip = [this] (const juce::String& tipId, const juce::String& text, const juce::String& detail,
                                  juce::Rectangle<float> area, juce::Point<float> pointer, bool beside) {
        setHoverTip (tipId, text, detail, area, pointer, beside);
    };

    navigation = std::make_unique<VhNavigation>();
    navigation->clickPassesOverlays = clickPassesOverlays;
    navigation->onHoverTip = offerTip;
    navigation->onTabChosen = [this] (VhTab tab) { selectTab (tab); };
    navigation->onViewChosen = [this] (VhAudioView view) { shownTab().chooseAudioView (view); };
    // Live analysis is brought in line after the page flags change, since it depends on which page
    // is up. The state is saved here, which the shootout handler below does not do.
    navigation->onOverviewChosen = [this] {
        state->showPages (true, false);
        closeExplanation();
        live->bringInLine();
        saveMainState();
        contentChanged();
    };
    navigation->onShootoutChosen = [this] {
        // With a result at hand the page opens; without one the row runs the shootout, as S does.
        if (! pageJobs().hasShootoutResult())
        {
            pageJobs().startShootout();
            return;
        }
        // The flags are overview first, shootout second, so this call shows one page and leaves
        // the other.
        state->showPages (false, true);
        closeExplanation();
        live->bringInLine();
        contentChanged();
    };

    chipStrip = std::make_unique<VhChipStrip>();
    VhWindowChips::Window chipLinks;
    // True for the overview and the shootout alike, as either one replaces the chart.
    chipLinks.pageShown = [this] { return ! state->isChartShown(); };
    chipLinks.shownTab = [this]() -> VhTabView& { return shownTab(); };
    chipLinks.measurementRunning = [this] { return measurementRunning(); };
    chipLinks.sampleRate = [this] { return state->sampleRate(); };
    chipLinks.setSampleRate = [this] (double rate) { state->setSampleRate (rate); };
    chipLinks.channelMode = [this] { return state->channelMode(); };
    chipLinks.setChannelMode = [this] (int mode) { state->setChannelMode (mode); };
    chipLinks.heatRangeDb = [this] { return state->heatRangeDb(); };
    chipLinks.setHeatRangeDb = [this] (double range) { state->setHeatRangeDb (range); };
    chipLinks.heatMapSlot = [this] { return state->heatMapSlot(); };
    chipLinks.setHeatMapSlot = [this] (int slot) { state->setHeatMapSlot (slot); };
    chipLinks.snapAxes = [this] { state->setAxisSnap (true); };
    // Built on each request, so chip help follows a change of tab or view without being told.
    chipLinks.helpContext = [this] {
        const auto modes = tabModes (tabViews);
        return VhChipHelpContext { .tab = state->currentTab(), .materialView = modes.audioView, .distortionKind = modes.distortionKind };
    };
    chipLinks.rebuildChart = [this] { rebuildChart(); };
    chipLinks.handOutContent = [this] { handOutContent(); };
    chipLinks.saveViewState = [this] { saveMainState(); };
    chipLinks.repaint = [this] { repaint(); };
    // Takes the chip strip by reference, so the strip has to be created first and must stay alive
    // as long as this object does.
    chips = std::make_unique<VhWindowChips> (*chipStrip, *slotManager, *slotRecords, *hardware, *live, *chartView,
                                             std::move (chipLinks));
    chipStrip->chipHelp = [this] (const juce::String& label) { return chips->chipHelp (label); };
    chipStrip->clickPassesOverlays = clickPassesOverlays;
    chipStrip->onHoverTip = offerTip;

    VhActionBar::Window bar;
    bar.overviewShown = [this] { return state->isOverviewShown(); };
    bar.shootoutShown = [this] { return state->isShootoutShown(); };
    bar.shownTab = [this]() -> VhTabView& { return shownTab(); };
    bar.measurementRunning = [this] { return measurementRunning(); };
    bar.shownProgress = [this] { return windowRuns->shownProgress(); };
    bar.liveOn = [this] { return live->isOn(); };
    bar.deckShown = [this] { return state->isDeckShown(); };
    bar.shortcutsShown = [this] { return overlays.shortcuts->isShown(); };
    // The popup is recognised by its opener, this component plus the key, so the same key has to
    // be used where the menu is opened.
    bar.exportMenuOpen = [this] { return ZuPopup::isOpen (ZuPopup::Opener (this, exportMenuKey)); };
    bar.hasCurrentResult = [this] { return hasCurrentResult(); };
    bar.clickGetsPastOverlays = [this] { return clickGetsPastOverlays(); };
    bar.closeExplanation = [this] {
        if (overlays.explanation->isOpen())
            closeExplanation();
    };
    bar.offerTip = offerTip;
    bar.exportResults = [this] { windowExports->exportIfAnything(); };
    // One button does both: it starts the full checkup when idle and asks the running job to stop
    // otherwise. The request is only a signal; the thread ends when it next checks it.
    bar.checkup = [this] {
        if (measurementRunning())
            engine->signalThreadShouldExit();
        else
            startCheckup (false);
    };
    bar.toggleShortcuts = [this] { toggleShortcuts(); };
    bar.toggleDeck = [this] {
        toggleParamDeck();
        rebuildChart();
        repaint();
    };
    // With no stored curves the click holds the current one as reference at once; with some, it
    // opens a menu at the button. Pages without the shared chart have nothing to store.
    bar.store = [this] {
        if (! state->isChartShown() || shownTab().drawsOwnPage())
            return;
        if (shownTab().storedCurves().empty())
            referenceCurves->holdReference();
        else
            referenceCurves->showMenu (actionBar->buttonBox ("store").toNearestInt());
    };
    bar.toggleLive = [this] { live->toggle(); };
    // On the overview an idle click runs the checkup. While a measurement runs, the click goes to
    // the primary action there too, as on the other pages.
    bar.measure = [this] {
        if (state->isOverviewShown() && ! measurementRunning())
            startCheckup (false);
        else
            windowRuns->runPrimaryAction();
    };
    actionBar = std::make_unique<VhActionBar> (*slotManager, *windowExports, std::move (bar));

    // Beneath the window's other children, as when the window painted them itself.
    addAndMakeVisible (*actionBar, 0);
    // Each insert at index 0 goes behind the one before, so from back to front the order is
    // navigation, chip strip, action bar.
    addAndMakeVisible (*chipStrip, 0);
    addAndMakeVisible (*navigation, 0);
}
