#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhExportMenuKey.h"
#include "uikit/ZuPopup.h"

void VhMainComponent::wireNavigation()
{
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
    navigation->onViewChosen = [this] (VhYourAudioTab::View view) { tab<VhYourAudioTab>().setView (view); };
    navigation->onOverviewChosen = [this] {
        overviewShown = true;
        shootoutShown = false;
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
        overviewShown = false;
        shootoutShown = true;
        closeExplanation();
        live->bringInLine();
        contentChanged();
    };

    chipStrip = std::make_unique<VhChipStrip>();
    VhWindowChips::Window chipLinks;
    chipLinks.pageShown = [this] { return overviewShown || shootoutShown; };
    chipLinks.shownTab = [this]() -> VhTabView& { return shownTab(); };
    chipLinks.measurementRunning = [this] { return measurementRunning(); };
    chipLinks.sampleRate = [this] { return sampleRate; };
    chipLinks.setSampleRate = [this] (double rate) { sampleRate = rate; };
    chipLinks.channelMode = [this] { return channelMode; };
    chipLinks.setChannelMode = [this] (int mode) { channelMode = mode; };
    chipLinks.heatRangeDb = [this] { return heatRangeDb; };
    chipLinks.setHeatRangeDb = [this] (double range) { heatRangeDb = range; };
    chipLinks.snapAxes = [this] { axisSnap = true; };
    chipLinks.helpContext = [this] {
        return VhChipHelpContext { .tab = currentTab,
                                   .materialView = tab<VhYourAudioTab>().materialView(),
                                   .distortionKind = tab<VhDistortionTab>().kind() };
    };
    chipLinks.rebuildChart = [this] { rebuildChart(); };
    chipLinks.handOutContent = [this] { handOutContent(); };
    chipLinks.saveViewState = [this] { saveMainState(); };
    chipLinks.repaint = [this] { repaint(); };
    chips = std::make_unique<VhWindowChips> (*chipStrip, *slotManager, *slotRecords, *hardware, *live, *chartView,
                                             std::move (chipLinks));
    chipStrip->chipHelp = [this] (const juce::String& label) { return chips->chipHelp (label); };
    chipStrip->clickPassesOverlays = clickPassesOverlays;
    chipStrip->onHoverTip = offerTip;

    VhActionBar::Window bar;
    bar.overviewShown = [this] { return overviewShown; };
    bar.shootoutShown = [this] { return shootoutShown; };
    bar.shownTab = [this]() -> VhTabView& { return shownTab(); };
    bar.measurementRunning = [this] { return measurementRunning(); };
    bar.shownProgress = [this] { return shownProgress(); };
    bar.liveOn = [this] { return live->isOn(); };
    bar.deckShown = [this] { return deckShown; };
    bar.shortcutsShown = [this] { return overlays.shortcuts->isShown(); };
    bar.exportMenuOpen = [this] { return ZuPopup::isOpen (ZuPopup::Opener (this, exportMenuKey)); };
    bar.hasCurrentResult = [this] { return hasCurrentResult(); };
    bar.clickGetsPastOverlays = [this] { return clickGetsPastOverlays(); };
    bar.closeExplanation = [this] {
        if (overlays.explanation->isOpen())
            closeExplanation();
    };
    bar.offerTip = offerTip;
    bar.exportResults = [this] { windowExports->exportIfAnything(); };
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
    bar.store = [this] {
        if (overviewShown || shootoutShown || shownTab().drawsOwnPage())
            return;
        if (shownTab().storedCurves().empty())
            referenceCurves->holdReference();
        else
            referenceCurves->showMenu (actionBar->buttonBox ("store").toNearestInt());
    };
    bar.toggleLive = [this] { live->toggle(); };
    bar.measure = [this] {
        if (overviewShown && ! measurementRunning())
            startCheckup (false);
        else
            runPrimaryAction();
    };
    actionBar = std::make_unique<VhActionBar> (*slotManager, *windowExports, std::move (bar));

    // Beneath the window's other children, as when the window painted them itself.
    addAndMakeVisible (*actionBar, 0);
    addAndMakeVisible (*chipStrip, 0);
    addAndMakeVisible (*navigation, 0);
}
