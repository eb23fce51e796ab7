/*
 * Builds the main window's parts, connects them through callbacks and takes them down again. The
 * constructor creates objects in the order they need each other, since many keep references to
 * earlier ones; links to parts made later are lambdas that look the part up when called. Live
 * analysis, runs and exports share the component's single timer, at 50 ms for live analysis and 33
 * ms for the others. The destructor first cuts the callbacks, then ends the worker threads and
 * only then frees what those threads use. If a thread does not end, the process exits instead.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhSelfTestFlag.h"
#include "mainwindow/VhTabViews.h"

#include <iostream>

namespace
{
std::unique_ptr<VhSettings> openSettings (bool selfTest)
{
    return selfTest ? VhSettings::openThrowAwayCopy() : std::make_unique<VhSettings>();
}

// A worker thread that could not be stopped is inside a plug-in and may still write into this
// component, its slots and its lists. Nothing it touches may be freed, and it must not be killed
// (it may hold a slot lock), so the process ends here with the exit code it was going to end with.
[[noreturn]] void endProcessAroundStuckThread()
{
    const auto* app = juce::JUCEApplicationBase::getInstance();
    // Without an application object the exit code is 0.
    const int exitCode = app != nullptr ? app->getApplicationReturnValue() : 0;
    // std::_Exit runs no destructors or exit handlers and need not write out buffered output, so
    // the C++ streams and then all open C output streams are flushed by hand.
    std::cout.flush();
    std::cerr.flush();
    std::fflush (nullptr);
    std::_Exit (exitCode);
}
} // namespace

VhMainComponent::VhMainComponent()
    : selfTest (VhSelfTestFlag::isSet())
{
    // Settings and slots come first, because the update offer, the audition engine, the scanner
    // and the slot strip are all built on them.
    settings = openSettings (selfTest);
    slotManager = std::make_unique<VhSlotManager>();
    updateOffering = std::make_unique<VhUpdateOffer> (*this, *settings);
    engine = std::make_unique<VhMeasurementEngine>();
    slotRecords = std::make_unique<VhSlotRecords> (*slotManager, [this] { return measurementRunning(); }, [this] { contentChanged(); });

    auditionEngine = std::make_unique<VhAuditionEngine> (slotManager.get(), settings.get());
    // Needs the audition engine, and has to come before wireChildren, which hands live on to the
    // listening object.
    wireLive();

    scanner = std::make_unique<VhPluginScanner> (slotManager->formatManager, *settings);
    // callAsync runs the refresh later on the message thread, and the SafePointer drops it if the
    // component is gone by then.
    const auto postRepaint = [safe = juce::Component::SafePointer<VhMainComponent> (this)]
    {
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr)
                safe->contentChanged();
        });
    };
    scanner->onListChanged = postRepaint;
    scanner->onScanFinished = postRepaint;

    // This makes the listening object and the chart view, both of which the tab context below
    // takes by reference.
    wireChildren();
    // The tabs hold their context for their whole life: it answers with what was built above.
    tabHost = std::make_unique<VhWindowTabContext> (VhWindowTabContext::Parts {
        *state, *settings, *slotManager, *slotRecords, *engine, *auditionEngine, *live, *listen, *chartView, *this,
        [this] { return measurementRunning(); }, [this]() -> VhWindowRuns& { return *windowRuns; },
        [this]() -> VhChipKit& { return *chips; } });
    tabViews = makeTabViews (*tabHost);
    // Comes after wireChildren, which makes the slot strip and the shortcut card handed over here.
    // windowRuns does not exist yet, so it is reached through a lambda.
    pageJobHost = std::make_unique<VhWindowPageJobs> (
        *tabHost, VhWindowPageJobsLinks { *this, tabViews, *slotRecords, *slotStrip, *live, *auditionEngine, *overlays.shortcuts, selfTest,
                                       [this] { saveMainState(); }, [this] { closeExplanation(); },
                                       [this] { return windowRuns->prepareLoadedSlots (true); }, [this] { startTimer (33); },
                                       [this] (bool overview, bool shootout) { state->showPages (overview, shootout); },
                                       [this] (VhTab tab) { selectTab (tab); }, [this] { contentChanged(); } });
    referenceCurves = std::make_unique<VhCurveStore> (
        VhCurveStore::Window { *this, [this]() -> VhTabView& { return shownTab(); },
                               [this] { return state->isChartShown(); },
                               [this] {
                                   rebuildChart();
                                   repaint();
                               } },
        *tabHost);
    // Comes after referenceCurves is made, because the runs object takes it by reference.
    wireRuns();
    windowExports = std::make_unique<VhWindowExports> (VhWindowExportsLinks {
        *this, *tabHost, tabViews, *chartView, [this] { return state->currentTab(); },
        [this] { return ! state->isChartShown(); }, [this] { return hasAnyResult(); },
        [this] { return readouts().metrics(); }, [this] { return readouts().verdicts(); },
        [this] (int slot) { return slotRecords->planText (slot); },
        [this] (int slot) {
            const auto& snapshots = slotRecords->settingsSnapshots();
            // A slot outside the list gives an empty result. That covers negative slots too: -1
            // cast to size_t is the largest value and fails the comparison.
            return (size_t) slot < snapshots.size() ? snapshots[(size_t) slot] : std::vector<VhSettingsSnapshot>();
        },
        [this] (int slot, const juce::String& pluginName) { return slotRecords->isStaleResult (slot, pluginName); },
        [this] { return actionBar->buttonBox ("export"); },
        [this] (bool running) {
            // If the timer already runs at 50 ms for live analysis, startTimer only changes its
            // interval to 33 ms.
            if (running)
                startTimer (33);
            else
                stopTimer();
            contentChanged();
        } });
    wireNavigation();

    // Both callbacks are connected after wireRuns, since jobFinished goes through windowRuns; the
    // destructor takes them off again before it frees anything.
    slotManager->onChange = [this] { onSlotsChanged(); };
    engine->setOnFinished ([this] (bool cancelled) { windowRuns->jobFinished (cancelled); });

    idlePump = std::make_unique<VhIdlePump> (slotManager.get(), [this] { return idlePumpMayRun(); });
    // From here on a second thread works with the slots, so the destructor has to end it before it
    // frees slotManager.
    idlePump->startThread (juce::Thread::Priority::low);

    // Restored before the window gets its size and content, so that both already reflect the saved
    // state.
    restoreUserState();
    if (! selfTest)
        updateOffering->startCheck();

    setWantsKeyboardFocus (true);
    // JUCE calls resized from within setSize, so the children have to exist by now.
    setSize (1440, 900);
    handOutContent();

    // Runs from the message loop, after the constructor has returned, and is dropped if the
    // component is gone by then.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VhMainComponent> (this)] {
        if (safe != nullptr)
            safe->startDeferred();
    });
}

// JUCE draws children added later over earlier ones, so the order of the add calls here is the
// stacking order. Those added with addChildComponent start hidden.
void VhMainComponent::wireChildren()
{
    // Behind every other child, as the frame it fills is.
    emptyPage = std::make_unique<VhEmptyPage>();
    addChildComponent (*emptyPage);

    slotStrip = std::make_unique<VhSlotStrip> (*slotManager, *settings);
    slotStrip->setScanner (scanner.get());
    for (int i = 0; i < slotStrip->getNumCards(); ++i)
    {
        auto& card = slotStrip->getCard (i);
        card.isBusy = [this] { return measurementRunning(); };
        card.onHardwareInsert = [this] (VhPluginSlot& slot) { hardware->addInsert (slot); };
        // The tip card is made at the end of this method; the lambda looks it up only when the
        // pointer hovers.
        card.onHoverTip = [this] (juce::Component& source, const juce::String& id, const juce::String& text,
                                  const juce::String& detail, juce::Rectangle<float> area) {
            overlays.tip->offerFrom (source, id, { text, detail }, area);
        };
    }
    slotStrip->setTypeAccess ([this] (int slot) { return slotRecords->testType (slot); },
                              [this] (int slot, int type) {
                                  if (slotRecords->setTestType (slot, type))
                                      contentChanged();
                              });
    addAndMakeVisible (*slotStrip);

    chartView = std::make_unique<VhChartView>();
    // tabViews is still empty here. The listening object keeps a reference to the array, so it
    // sees the tabs once makeTabViews has filled it.
    listen = std::make_unique<VhListening> (
        *auditionEngine, *slotManager, *live, *chartView, tabViews, *this, [this] { return measurementRunning(); },
        [this]() -> VhTabView& { return shownTab(); }, [this] { contentChanged(); });
    addAndMakeVisible (*chartView);
    chartView->setVisible (false);

    paramDeck = std::make_unique<VhParamDeck> (*slotManager);
    paramDeck->onSweep = [this] (int slot, int parameter) { windowRuns->startParamSweep (slot, parameter); };
    paramDeck->isBusy = [this] { return measurementRunning(); };
    addChildComponent (*paramDeck);

    // A click on a readout opens its explanation; the pointer over one offers its tip.
    metricsStrip = std::make_unique<VhMetricsStripView>();
    verdictBox = std::make_unique<VhVerdictBoxView>();
    findingsPage = std::make_unique<VhFindingsPage>();
    // Added in the order a pose searches them.
    const std::array<VhReadoutSurface*, 3> readoutSurfaces { metricsStrip.get(), verdictBox.get(), findingsPage.get() };
    // The three surfaces share one set of handlers, so a readout behaves the same wherever it is
    // drawn.
    for (auto* surface : readoutSurfaces)
    {
        surface->onReadoutClicked = [this] (const VhExplainTarget& target)
        {
            if (clickGetsPastOverlays())
                showExplanation (target);
        };
        surface->onReadoutHovered = [this] (const VhExplainTarget* target, juce::Point<float> pointer)
        {
            // No target means the pointer is over no readout: the tip gets empty texts and just
            // the pointer's position.
            if (target == nullptr)
                return setHoverTip ({}, {}, {}, {}, pointer, false);
            const auto help = helpFor (target->title);
            // The title is part of the id, so readouts with different titles have different tips.
            // The help is looked up by the same title, which must match a label exactly.
            setHoverTip ("readout" + target->title, help.heading, help.explanation, target->area, pointer, false);
        };
        addChildComponent (*surface);
    }

    // Shared by the shootout and overview pages. A click held back by an overlay does nothing;
    // otherwise an open explanation is closed before the action runs, as the action may change the
    // page beneath it.
    const auto pageAction = [this] (int action)
    {
        if (! clickGetsPastOverlays())
            return;
        closeExplanation();
        runPageAction (action);
    };
    const auto pagePointer = [this] (juce::Point<float> pointer) { setHoverTip ({}, {}, {}, {}, pointer, false); };
    shootoutPage = std::make_unique<VhShootoutPage>();
    shootoutPage->onAction = pageAction;
    shootoutPage->onPointerOver = pagePointer;
    addChildComponent (*shootoutPage);

    overviewPage = std::make_unique<VhOverviewPage>();
    overviewPage->onAction = pageAction;
    overviewPage->onPointerOver = pagePointer;
    addChildComponent (*overviewPage);

    chartBadges = std::make_unique<VhChartBadges>();
    addAndMakeVisible (*chartBadges);

    // Over every other child, in the order they cover each other: the last one on top.
    overlays.dropVeil = std::make_unique<VhDropVeil>();
    overlays.progress = std::make_unique<VhProgressCard>();
    overlays.welcome = std::make_unique<VhWelcomeCard>();
    overlays.explanation = std::make_unique<VhExplanationCard>();
    overlays.shortcuts = std::make_unique<VhShortcutCard>();
    // This condition dereferences the welcome, explanation and shortcut cards, so they are made
    // before the tip card that can ask for it.
    overlays.tip = std::make_unique<VhTipCard> ([this] {
        return overlays.shortcuts->isShown() || overlays.explanation->isOpen() || audioPanel != nullptr
               || (! selfTest && overlays.welcome->isUp());
    });
    overlays.tip->watchPressesIn (*this);
    for (auto* overlay : overlays.all())
        addAndMakeVisible (*overlay);
}

// Fills the links through which live control and the hardware inserts reach the window.
// windowRuns, referenceCurves and the tab views do not exist yet, so links that use them, such as
// prepareSlots and shownTab, must not be called until the constructor has made them.
void VhMainComponent::wireLive()
{
    VhLiveControl::Window window;
    window.measurementRunning = [this] { return measurementRunning(); };
    window.anySlotTakesAudio = [this] { return slotRecords->anySlotTakesAudio(); };
    // false asks not to wait for a busy slot: a live start gives up instead of holding up the
    // message thread. The page jobs pass true.
    window.prepareSlots = [this] { return windowRuns->prepareLoadedSlots (false); };
    window.overviewShown = [this] { return state->isOverviewShown(); };
    window.shootoutShown = [this] { return state->isShootoutShown(); };
    window.shownTab = [this]() -> VhTabView& { return shownTab(); };
    window.channelMode = [this] { return state->channelMode(); };
    // Runs and exports start the same timer at 33 ms, so the latest start sets the pace.
    window.startTicks = [this] { startTimer (50); };
    window.stopTicks = [this] { stopTimer(); };
    window.storeMeasuredTraces = [this] { referenceCurves->storeMeasuredTraces(); };
    window.contentChanged = [this] { contentChanged(); };
    // Live control keeps a reference to tabViews, which is filled later in the constructor, so the
    // array has to stay the same object.
    live = std::make_unique<VhLiveControl> (*slotManager, *auditionEngine, tabViews, selfTest, std::move (window));

    VhHardwareInserts::Window links;
    links.measurementRunning = [this] { return measurementRunning(); };
    links.sampleRate = [this] { return state->sampleRate(); };
    links.setSampleRate = [this] (double rate) { state->setSampleRate (rate); };
    links.stopTicks = [this] { stopTimer(); };
    links.contentChanged = [this] { contentChanged(); };
    hardware = std::make_unique<VhHardwareInserts> (*slotManager, *auditionEngine, *engine, *live, *this, std::move (links));
}

void VhMainComponent::wireRuns()
{
    // Designated initialisers must follow the order in which Window declares its members, so a new
    // link has to go in at the matching place.
    VhWindowRuns::Window runLinks {
        .component = *this,
        .currentTab = [this] { return state->currentTab(); },
        .overviewShown = [this] { return state->isOverviewShown(); },
        .shootoutShown = [this] { return state->isShootoutShown(); },
        .sampleRate = [this] { return state->sampleRate(); },
        .saveViewState = [this] { saveMainState(); },
        .startCheckup = [this] { startCheckup (false); },
        .startShootout = [this] { pageJobs().startShootout(); },
        .closeExplanation = [this] { closeExplanation(); },
        .showSweepTab =
            [this] (VhTab tab) {
                // Closes the overview and the shootout before the tab is chosen; saving comes
                // last, so the stored state holds both changes.
                state->showPages (false, false);
                state->setCurrentTab (tab);
                chartView->clearPointerState();
                saveMainState();
            },
        .startTicks = [this] { startTimer (33); },
        .stopTicks = [this] { stopTimer(); },
        .contentChanged = [this] { contentChanged(); },
        .rebuildChart =
            [this] {
                rebuildChart();
                repaint();
            },
        .jobEnded = [this] { pageJobs().jobEnded(); },
    };
    windowRuns = std::make_unique<VhWindowRuns> (*engine, *slotManager, *slotRecords, *live, *auditionEngine, *referenceCurves,
                                                 tabViews, std::move (runLinks));
}

VhMainComponent::~VhMainComponent()
{
    stopTimer();
    // Cut before any part goes, so that a late slot change or job end does not call into a window
    // that is partly taken down.
    slotManager->onChange = nullptr;
    engine->setOnFinished (nullptr);

    // The scanner was built on the slots' format manager and the settings, so it goes well before
    // both.
    scanner.reset();
    // Uses engine, live and idlePump, so it must run before any of them is reset. It does not
    // return if one of their threads fails to end.
    stopWorkerThreads();
    idlePump.reset();

    audioPanel.reset();
    // Playback ends before the tabs drop their results and before the slots are freed.
    auditionEngine->stop();

    // The views are emptied here, not freed: listen and live still hold a reference to their
    // array.
    for (auto& view : tabViews)
    {
        view->clearStoredCurves();
        view->clearResults();
    }

    paramDeck.reset();
    // Holds references to live, the audition engine, the chart view and the slots, so it goes
    // before all of them.
    listen.reset();
    live.reset();
    hardware->releaseInserts();
    hardware.reset();
    auditionEngine.reset();

    windowRuns.reset();
    engine.reset();

    chartView.reset();
    slotStrip.reset();
    updateOffering.reset();

    // slotRecords refers to the slots and so goes first. The settings go last, after the audition
    // engine, the slot strip and the update offer that were built on them.
    slotRecords.reset();
    slotManager.reset();
    settings.reset();
}

void VhMainComponent::stopWorkerThreads()
{
    // All three are asked first, so that their waits overlap.
    engine->signalThreadShouldExit();
    live->engine().stop();
    // Each result is stored before they are combined, so every thread gets its wait even if an
    // earlier one failed; calls joined directly by && would skip the rest.
    const bool pumpEnded = idlePump->endThread (2000);
    const bool liveEnded = live->engine().endThread (3000);
    const bool jobEnded = engine->endThread (5000);
    if (! (pumpEnded && liveEnded && jobEnded))
        endProcessAroundStuckThread();
}

// Callbacks wired early can ask before wireRuns has made windowRuns, and late ones after the
// destructor has reset it; in both cases the answer is false.
bool VhMainComponent::measurementRunning() const
{
    return windowRuns != nullptr && windowRuns->measurementRunning();
}
