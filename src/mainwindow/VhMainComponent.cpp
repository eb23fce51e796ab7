#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhSelfTestFlag.h"
#include "mainwindow/VhTabViews.h"

#include <iostream>

namespace
{
// Drives the playback follower's tick on the message thread.
class PlaybackFollower : public juce::Timer
{
public:
    explicit PlaybackFollower (VhMainComponent& c) : owner (c) {}
    void timerCallback() override { owner.followPlayback(); }

private:
    VhMainComponent& owner;
};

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
    const int exitCode = app != nullptr ? app->getApplicationReturnValue() : 0;
    std::cout.flush();
    std::cerr.flush();
    std::fflush (nullptr);
    std::_Exit (exitCode);
}
} // namespace

VhMainComponent::VhMainComponent()
    : selfTest (VhSelfTestFlag::isSet())
{
    tabViews = makeTabViews (*this);
    settings = openSettings (selfTest);
    slotManager = std::make_unique<VhSlotManager>();
    engine = std::make_unique<VhMeasurementEngine>();

    playbackFollower = std::make_unique<PlaybackFollower> (*this);
    auditionEngine = std::make_unique<VhAuditionEngine> (slotManager.get(), settings.get());
    liveEngine = std::make_unique<VhLiveEngine> (slotManager.get());

    scanner = std::make_unique<VhPluginScanner> (slotManager->formatManager, *settings);
    const auto postRepaint = [safe = juce::Component::SafePointer<VhMainComponent> (this)]
    {
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr)
                safe->contentChanged();
        });
    };
    scanner->onListChanged = postRepaint;
    scanner->onScanFinished = postRepaint;

    wireChildren();
    wireActionBar();
    wireNavigation();

    slotManager->onChange = [this] { onSlotsChanged(); };
    // A running job has the plug-ins to itself: their settings are read between jobs.
    settingsWatch = std::make_unique<VhSettingsWatch> (
        [this] { return measurementRunning() ? juce::String() : presentSettingsOfMeasuredSlots(); }, [this] { contentChanged(); });
    engine->setOnFinished ([this] (bool cancelled) { onJobFinished (cancelled); });

    idlePump = std::make_unique<VhIdlePump> (slotManager.get(), [this] { return idlePumpMayRun(); });
    idlePump->startThread (juce::Thread::Priority::low);

    restoreUserState();
    if (! selfTest)
        startUpdateCheck();

    setWantsKeyboardFocus (true);
    setSize (1440, 900);
    handOutContent();

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VhMainComponent> (this)] {
        if (safe != nullptr)
            safe->startDeferred();
    });
}

void VhMainComponent::wireChildren()
{
    slotStrip = std::make_unique<VhSlotStrip> (*slotManager, *settings);
    slotStrip->setScanner (scanner.get());
    for (int i = 0; i < slotStrip->getNumCards(); ++i)
    {
        auto& card = slotStrip->getCard (i);
        card.isBusy = [this] { return measurementRunning(); };
        card.onHardwareInsert = [this] (VhPluginSlot& slot) { addHardwareInsert (slot); };
        card.onHoverTip = [this] (juce::Component& source, const juce::String& id, const juce::String& text,
                                  const juce::String& detail, juce::Rectangle<float> area) {
            overlays.tip->offerFrom (source, id, { text, detail }, area);
        };
    }
    slotStrip->setTypeAccess ([this] (int slot) { return slotTestType (slot); },
                              [this] (int slot, int type) { setSlotTestType (slot, type); });
    addAndMakeVisible (*slotStrip);

    chartView = std::make_unique<VhChartView>();
    addAndMakeVisible (*chartView);
    chartView->setVisible (false);

    paramDeck = std::make_unique<VhParamDeck> (*slotManager);
    paramDeck->onSweep = [this] (int slot, int parameter) { startParamSweep (slot, parameter); };
    paramDeck->isBusy = [this] { return measurementRunning(); };
    addChildComponent (*paramDeck);

    // A click on a readout opens its explanation; the pointer over one offers its tip.
    metricsStrip = std::make_unique<VhMetricsStripView>();
    verdictBox = std::make_unique<VhVerdictBoxView>();
    findingsPage = std::make_unique<VhFindingsPage>();
    for (auto* surface : readoutSurfaces())
    {
        surface->onReadoutClicked = [this] (const VhExplainTarget& target)
        {
            if (clickGetsPastOverlays())
                showExplanation (target);
        };
        surface->onReadoutHovered = [this] (const VhExplainTarget* target, juce::Point<float> pointer)
        {
            if (target == nullptr)
                return setHoverTip ({}, {}, {}, {}, pointer, false);
            const auto help = helpFor (target->title);
            setHoverTip ("readout" + target->title, help.heading, help.explanation, target->area, pointer, false);
        };
        addChildComponent (*surface);
    }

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
    overlays.progress = std::make_unique<VhProgressCard> ([this]() -> std::optional<VhProgressCardContent> {
        if (! measurementRunning())
            return std::nullopt;
        const auto status = engine->getStatus();
        if (status.stageText.isEmpty())
            return std::nullopt;
        const auto seconds = (double) (juce::Time::getMillisecondCounter() - engine->startTime()) / 1000.0;
        return VhProgressCardContent { status.stageText, status.detailText, status.stageIndex, status.stageCount,
                                       shownProgress(), seconds };
    });
    overlays.welcome = std::make_unique<VhWelcomeCard> ([this] { return slotManager->loadedSlotCount() > 0; });
    overlays.explanation = std::make_unique<VhExplanationCard> ([this] {
        const auto& markers = chartView->getModel().markers;
        return std::any_of (markers.begin(), markers.end(), [] (const VhChartMarker& m) { return m.ring; });
    });
    overlays.shortcuts = std::make_unique<VhShortcutCard>();
    overlays.tip = std::make_unique<VhTipCard> ([this] {
        return overlays.shortcuts->isShown() || overlays.explanation->isOpen() || audioPanel != nullptr
               || (! selfTest && overlays.welcome->isUp());
    });
    overlays.tip->watchPressesIn (*this);
    for (auto* overlay : overlays.all())
        addAndMakeVisible (*overlay);
}

std::array<VhReadoutSurface*, 3> VhMainComponent::readoutSurfaces() const
{
    return { metricsStrip.get(), verdictBox.get(), findingsPage.get() };
}

VhMainComponent::~VhMainComponent()
{
    stopTimer();
    slotManager->onChange = nullptr;
    engine->setOnFinished (nullptr);

    scanner.reset();
    stopWorkerThreads();
    idlePump.reset();

    audioPanel.reset();
    auditionEngine->stop();

    for (auto& view : tabViews)
    {
        view->storedCurves().clear();
        view->clearResults();
    }
    lastExportPath.clear();

    paramDeck.reset();
    liveEngine.reset();
    releaseHardwareInserts();
    auditionEngine.reset();

    playbackFollower.reset();
    engine.reset();

    chartView.reset();
    slotStrip.reset();
    updateCheck.reset();
    updateBanner.reset();

    slotManager.reset();
    settings.reset();
}

void VhMainComponent::stopWorkerThreads()
{
    // All three are asked first, so that their waits overlap.
    engine->signalThreadShouldExit();
    liveEngine->stop();
    const bool pumpEnded = idlePump->endThread (2000);
    const bool liveEnded = liveEngine->endThread (3000);
    const bool jobEnded = engine->endThread (5000);
    if (! (pumpEnded && liveEnded && jobEnded))
        endProcessAroundStuckThread();
}

bool VhMainComponent::measurementRunning() const
{
    // A run lasts until its results have been taken on the message thread: a job whose thread has
    // ended still holds its completion, which a new start would drop.
    return engine != nullptr && (engine->isThreadRunning() || engine->isCompletionPending());
}
