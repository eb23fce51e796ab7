/*
 * Runs the checkup over the slots of a run, hands what it measured to the tabs, and answers the
 * slot actions and overview links that lead to measurements. The job sends each loaded slot
 * through runCheckup with a sink that turns stage starts into weighted progress on the engine, and
 * moves the results into a VhJobRecords. finishCheckup then moves those records into the tabs,
 * picks the usable type plans out as compressor curves and decay tails, and ends with finishRun.
 * The link handler sets a tab's view before it selects the tab, and asks for a measurement last.
 */
#include "mainwindow/VhMainComponent.h"

#include "checkup/VhCheckupRun.h"
#include "mainwindow/VhCheckupPlan.h"
#include "tabs/VhRunJobs.h"

#include <algorithm>

// The stored type counts only for slot 0 or 1 holding a plugin that takes audio in; everything
// else reads as General. The range test has to come first, because a negative slot cast to size_t
// would index far outside slotTypes.
int VhMainComponent::checkupTypeOf (int slot) const
{
    if (slot < 0 || slot > 1)
        return VhPluginType::General;
    const auto* s = slotManager->getSlot (slot);
    const auto* first = s != nullptr ? s->firstPlugin() : nullptr;
    if (first == nullptr || first->getTotalNumInputChannels() <= 0)
        return VhPluginType::General;
    return slotTypes[(size_t) slot];
}

namespace
{
/** A slot's checkup stages on the measurement engine: each stage's weight, the slot's name as the
    detail, and the STRESS stage weighed by how long the stages before it took. */
class EngineCheckupSink final : public VhCheckupSink
{
public:
    // The last argument is the job's own counter, held by reference: each slot gets a new sink,
    // yet the remaining weight keeps counting down from one slot to the next.
    EngineCheckupSink (const VhRunContext& r, const VhRunSlot& s, int t, double& remaining)
        : run (r), slot (s), type (t), plannedRemaining (remaining)
    {
    }

    std::atomic<float>* beginStage (VhCheckupStage stage) override
    {
        auto& e = *run.engine;
        const double planned = checkupStageWeight (stage);
        // Taken off before anything else, so that from here on the counter holds only the stages
        // after this one. With 100 left and a stage planned at 10, it reads 90 while that stage
        // runs.
        plannedRemaining -= planned;
        double weight = planned;
        // The clock starts with the distortion stage, so that stage has to begin before the stress
        // stage in the same sink; otherwise the estimate below has no starting point.
        if (stage == VhCheckupStage::distortion)
            startedMs = juce::Time::getMillisecondCounterHiRes();
        if (stage == VhCheckupStage::stress)
        {
            // The stress tests take about as long as twice the stages before them took (at 1.5 x
            // their planned share); the totals are re-weighed so that the shown progress keeps
            // its place.
            const double est = juce::jlimit (0.2, 40.0, (juce::Time::getMillisecondCounterHiRes() - startedMs) / 1000.0 / 1.5);
            // Example: 30 s since the distortion stage began gives an estimate of 30 / 1.5 = 20
            // and a weight of 40; with 15 still planned after this stage, the engine is told that
            // 55 remains. The limits on the estimate keep the weight between 0.4 and 80. The
            // re-weighing comes before e.beginStage, which gets the same new weight.
            weight = 2.0 * est;
            e.reweighRemaining (weight + plannedRemaining);
        }
        e.beginStage (weight, checkupStageText (stage, type), slot.displayName);
        return e.stageProgressOutput();
    }

    // Both helpers return something callable, picked by stage and then called with the text.
    void status (VhCheckupStage stage, const juce::String& text) override
    {
        (stage == VhCheckupStage::stress ? stressStatus (run, slot) : softwareStatus (run, slot)) (text);
    }

private:
    // The sink keeps references only, so the run, the slot and the counter must outlive it. In
    // runCheckupJob it is a local of the loop body and all three live longer.
    const VhRunContext& run;
    const VhRunSlot& slot;
    const int type;
    double& plannedRemaining;
    double startedMs = 0.0;
};
} // namespace

// Measures the slots one after the other and collects the results in records, without touching a
// tab; finishCheckup does that part. A cancel leaves the records of the slots already measured in
// place.
void VhMainComponent::runCheckupJob (const VhRunContext& run, const CheckupCaptures& c, VhJobRecords& records)
{
    auto& e = *run.engine;
    const auto cancel = run.cancelTest();
    const auto plan = planCheckup (run.slots, c.types, c.quick);
    e.planStages (plan.stages, plan.weight);
    // Read after planStages, since it is the weight of that plan. The sinks subtract from this
    // local copy stage by stage.
    double plannedRemaining = e.plannedWeight();

    for (size_t i = 0; i < run.slots.size(); ++i)
    {
        const auto& s = run.slots[i];
        // The cancel flag is looked at again for each slot, so after a cancel the loop runs to its
        // end without starting another checkup.
        if (! s.loaded || run.cancelled())
            continue;

        VhCheckupRequest request;
        request.params = c.params;
        request.type = checkupSlotType (s, (int) i, c.types);
        request.quick = c.quick;
        EngineCheckupSink sink (run, s, request.type, plannedRemaining);
        auto measured = runCheckup (*s.slot, request, sink, cancel);

        // These records are appended, not placed by slot: if only the second slot is loaded, its
        // harmonics are entry 0. Software results are appended outside this test, so a slot
        // without tone tests can still deliver them.
        if (measured.toneTests)
        {
            records.harmonics.push_back (std::move (measured.harmonics));
            records.curves.push_back (std::move (measured.curve));
            records.checks.push_back (std::move (measured.checks));
            if (! c.quick)
                records.stress.push_back (std::move (measured.stress));
        }
        // Type plans, unlike the lists above, are stored under the slot's own index, and only the
        // first two slots have a place.
        if (i < 2)
            records.typePlans[i] = measured.typePlan;
        if (! c.quick)
            records.software.push_back (std::move (measured.software));
    }
}

void VhMainComponent::finishCheckup (bool quick, VhJobRecords&& records)
{
    tab<VhDistortionTab>().takeMeasured (std::move (records.harmonics));
    tab<VhFrequencyTab>().takeMeasured (std::move (records.curves));
    tab<VhHonestyTab>().takeMeasured (std::move (records.checks));
    // A quick checkup collects no stress or software records, so handing them over would give
    // these tabs empty lists.
    if (! quick)
    {
        tab<VhStressTab>().takeMeasured (std::move (records.stress));
        tab<VhSoftwareTab>().takeMeasured (std::move (records.software));
    }
    // The loop below reads the member typePlans and not the records, so the promotion has to come
    // first.
    promoteTypePlans (records.typePlans);

    // The pre-measurements are the compressor curves and reverb tails of their tabs.
    std::vector<VhDynamicsResult> dynamics;
    std::vector<VhDecayResult> decays;
    for (const auto& plan : typePlans)
    {
        // A dynamics plan counts as a curve only if it ended without an error, has output levels
        // and found a ratio above zero.
        if (isDynamicsType (plan.type) && plan.dynamics.error.isEmpty() && ! plan.dynamics.outDb.empty()
            && plan.dynamics.ratio > 0.0)
            dynamics.push_back (plan.dynamics);
        if (plan.type == VhPluginType::ReverbDelay && plan.decay.error.isEmpty())
            decays.push_back (plan.decay);
    }
    // With no usable plan the compression tab keeps the results and the live flag it had; the
    // decay results below are treated the same way.
    if (! dynamics.empty())
    {
        tab<VhCompressionTab>().dynamicsResults() = std::move (dynamics);
        tab<VhCompressionTab>().dynamicsLive() = false;
    }
    if (! decays.empty())
        tab<VhFrequencyTab>().decayResults() = std::move (decays);

    tab<VhFrequencyTab>().curveLive() = false;
    tab<VhDistortionTab>().harmonicsLive() = false;
    // Only a full checkup switches to the overview and puts the shootout away; a quick one leaves
    // both flags as they were.
    if (! quick)
    {
        overviewShown = true;
        shootoutShown = false;
    }
    finishRun();
}

// Opening the plugin's editor is handled before the test for a running measurement, so it works
// during one. The other actions are dropped while something is being measured.
void VhMainComponent::runSlotAction (VhSlotAction action)
{
    if (action.slot < 0 || action.slot > 1 || ! slotHasPlugin (action.slot))
        return;
    auto& slot = *slotManager->getSlot (action.slot);

    if (action.sub == VhSlotAction::openPlugin)
    {
        // Created at the first request and kept for later ones.
        if (editorOpener == nullptr)
            editorOpener = std::make_unique<VhEditorOpener>();
        editorOpener->open (slot);
        return;
    }
    if (measurementRunning())
        return;
    // A sub value from 0 to 8 is a test type and is stored before the checkup starts, so that the
    // checkup can run with it. Other values start the checkup with the slot's type unchanged.
    if (action.sub >= 0 && action.sub <= 8)
    {
        setSlotTestType (action.slot, action.sub);
        slotStrip->repaint();
    }
    startCheckup (true);
}

void VhMainComponent::openOverviewLink (VhOverviewLink link)
{
    using Link = VhOverviewLink;
    using AudioView = VhYourAudioTab::View;
    switch (link)
    {
        case Link::singleTone:
            tab<VhDistortionTab>().kind() = VhDistortionTab::Kind::singleTone;
            selectTab (VhTab::distortion);
            break;
        case Link::curve:
        case Link::curveAtLevels:
            tab<VhFrequencyTab>().curveView() = VhFrequencyTab::View::magnitude;
            // Both links share this branch: the plain curve turns multi-level off and shows what
            // is there, while the curve at levels turns it on and asks for a measurement each
            // time.
            tab<VhFrequencyTab>().curveMulti() = link == Link::curveAtLevels;
            selectTab (VhTab::frequency);
            if (link == Link::curveAtLevels)
                measureIfIdle();
            break;
        case Link::whatItAdded:
        case Link::spectrum:
        {
            // Without a file there is nothing to render, so the link just opens the tab and leaves
            // its signal and view alone.
            if (! tab<VhYourAudioTab>().hasExistingFile())
            {
                selectTab (VhTab::yourAudio);
                break;
            }
            const bool spectrum = link == Link::spectrum;
            tab<VhYourAudioTab>().materialSignal() = VhYourAudioTab::Signal::yourFile;
            tab<VhYourAudioTab>().materialView() = spectrum ? AudioView::spectrum : AudioView::whatItAdded;
            selectTab (VhTab::yourAudio);
            // The empty test guards front(). A render made without a spectrum is enough for the
            // "what it added" link but not for the spectrum link, which then measures again; only
            // the first result is asked.
            const bool needsRender = tab<VhYourAudioTab>().renderResults().empty() || (spectrum && ! tab<VhYourAudioTab>().renderResults().front().hasSpectrum);
            // With a usable render, live is restarted if it is on. The spectrum link also starts
            // it from off, provided no measurement or audition is running and a slot is loaded. A
            // self test does neither.
            if (needsRender)
                measureIfIdle();
            else if (! selfTest
                     && (live->isOn()
                         || (spectrum && ! measurementRunning() && ! auditionEngine->isPlaying()
                             && slotManager->loadedSlotCount() > 0)))
                live->restart (true);
            break;
        }
        case Link::yourAudio:
            tab<VhYourAudioTab>().materialSignal() = VhYourAudioTab::Signal::yourFile;
            tab<VhYourAudioTab>().materialView() = AudioView::beforeAfter;
            selectTab (VhTab::yourAudio);
            if (tab<VhYourAudioTab>().hasExistingFile() && tab<VhYourAudioTab>().renderResults().empty())
                measureIfIdle();
            break;
        case Link::decayWaterfall:
        case Link::decayTail:
            tab<VhFrequencyTab>().curveView() = VhFrequencyTab::View::decay;
            tab<VhFrequencyTab>().decayWaterfall() = link == Link::decayWaterfall;
            selectTab (VhTab::frequency);
            if (tab<VhFrequencyTab>().decayResults().empty())
                measureIfIdle();
            break;
        case Link::thdAgainstFrequency:
        {
            tab<VhDistortionTab>().kind() = VhDistortionTab::Kind::thdAgainstFrequency;
            selectTab (VhTab::distortion);
            // Sweeps against level share this list but don't answer the link, so a list holding
            // nothing else still leads to a measurement.
            const bool haveSweep = std::any_of (tab<VhDistortionTab>().thdSweepResults().begin(), tab<VhDistortionTab>().thdSweepResults().end(),
                                                [] (const VhThdSweepResult& r) { return ! r.againstLevel; });
            if (! haveSweep)
                measureIfIdle();
            break;
        }
        case Link::attackRelease:
        case Link::transferCurve:
            tab<VhCompressionTab>().dynamicsView() = link == Link::attackRelease ? VhCompressionTab::View::attackRelease : VhCompressionTab::View::transfer;
            selectTab (VhTab::compression);
            break;
        case Link::phase:
            tab<VhFrequencyTab>().curveView() = VhFrequencyTab::View::phase;
            selectTab (VhTab::frequency);
            break;
        case Link::resonanceTest:
            selectTab (VhTab::yourAudio);
            break;
        case Link::pitch:
            tab<VhYourAudioTab>().materialSignal() = VhYourAudioTab::Signal::yourFile;
            tab<VhYourAudioTab>().materialView() = AudioView::pitch;
            selectTab (VhTab::yourAudio);
            break;
    }
}
