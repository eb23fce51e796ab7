/*
 * Assembles the overview page: its flags, and for each loaded slot a lane with an overall verdict,
 * cards and four question rows. overviewContent calls overviewLane, which grades the stored
 * results with overallGrade and then overwrites parts of that summary. These steps run in a fixed
 * order and a later one wins: the idle suppressor, the tuner, the type question or the
 * nothing-done text, and last the voice verdict of a tuner. Only then are the rows filled from the
 * summary and the cards, followed by their notes. Both methods are const and start no measurement.
 */
#include "tabs/VhPageJobs.h"

#include "core/VhPluginType.h"
#include "core/VhSlotManager.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhResultLists.h"
#include "signal/VhStressResult.h"
#include "tabs/VhTestedAsSummary.h"
#include "verdicts/VhCheckupSummary.h"
#include "verdicts/VhMeasuredAt.h"
#include "verdicts/VhRenderVerdict.h"
#include "verdicts/VhSoftwareResult.h"

#include <algorithm>
#include <cmath>

namespace
{
VhVerdict infoVerdict (const juce::String& headline)
{
    return gradedVerdict (vhgrade::info, headline);
}

bool takesAudioInput (const juce::AudioPluginInstance* plugin)
{
    return plugin != nullptr && plugin->getTotalNumInputChannels() > 0;
}

juce::String upperFirst (const juce::String& text)
{
    return text.substring (0, 1).toUpperCase() + text.substring (1);
}

juce::String cpuNote (const VhHarmonicsResult* harmonics, double sampleRate)
{
    // Written as a negated "greater than" so that NaN is turned away along with zero and negative
    // times.
    if (harmonics == nullptr || harmonics->error.isNotEmpty() || ! (harmonics->cpuNsPerSample > 0.0))
        return {};
    // Nanoseconds per sample times samples per second, as a percentage of one second: 500 ns at
    // 48000 Hz is 2.4e7 ns, or 2.4 %.
    const auto percent = harmonics->cpuNsPerSample * sampleRate * 1e-7;
    if (percent < 10.0)
        return "LIGHT ON CPU";
    return percent < 40.0 ? "MODERATE ON CPU" : "HEAVY ON CPU";
}

} // namespace

VhOverviewLane VhPageJobs::overviewLane (int slotIndex) const
{
    // The slot is dereferenced unchecked, so it must exist; overviewContent calls this only where
    // slotHasPlugin holds.
    const auto& slot = *context.pluginSlots().getSlot (slotIndex);
    VhOverviewLane lane;
    lane.slot = slotIndex;
    lane.name = slot.getDisplayName();

    const auto lists = currentLists();
    const auto* harmonics = findResultBySlot (*lists.harmonics, slotIndex);
    const auto* curve = findResultBySlot (*lists.curves, slotIndex);
    const auto* checks = findResultBySlot (*lists.checks, slotIndex);
    const auto* stress = findResultBySlot (*lists.stress, slotIndex);
    const auto* software = findResultBySlot (*lists.software, slotIndex);
    const auto testType = context.slotTestType (slotIndex);

    // A slot tested as a tuner gets its full lane even without these results, because its verdict
    // comes from a render, which is not in this list.
    if (harmonics == nullptr && curve == nullptr && checks == nullptr && stress == nullptr && software == nullptr
        && testType != VhPluginType::PitchCorrection)
        return lane;
    lane.measured = true;

    const auto& plan = window.typePlans()[(size_t) slotIndex];
    auto summary = overallGrade ({ harmonics, curve, checks, stress, software });
    const auto* plugin = slot.firstPlugin();
    const bool takesAudio = takesAudioInput (plugin);
    const juce::String didNothing = "It did nothing at these settings - nothing to judge yet";
    const juce::String notOnTones = "Not judged on test tones - a tuner retunes them";
    // An unmeasured depth is not idle; didSomething counts only once depthMeasured is set.
    const bool resonanceIdle = plan.type == VhPluginType::ResonanceSuppressor && plan.depthMeasured && ! plan.didSomething;
    bool askType = false, nothingDone = false;

    if (resonanceIdle)
        summary.overall = infoVerdict (didNothing);
    // Replaces these four verdicts whatever was measured; the software verdict is kept.
    if (plan.type == VhPluginType::PitchCorrection)
        summary.sound = summary.tone = summary.honesty = summary.robust = infoVerdict (notOnTones);
    // The question is asked only for a single plug-in with audio input whose type has not been
    // chosen. It takes the place of the nothing-done check, so askType and nothingDone are never
    // both set.
    if (takesAudio && slot.memberCount() == 1 && ! window.slotTypeChosen()[(size_t) slotIndex])
    {
        summary.overall = infoVerdict ("First: what kind of plugin is this?");
        askType = true;
    }
    else
    {
        // A missing or failed curve is not flat, so lack of data cannot lead to "did nothing".
        const bool flat = curve != nullptr && curve->error.isEmpty() && curve->toneShapingDb() < 0.1;
        // A THD that is not finite counts as clean, as does one below -100 dB.
        const bool clean = harmonics != nullptr && harmonics->error.isEmpty()
                           && (! std::isfinite (harmonics->thdDb) || harmonics->thdDb < -100.0);
        // Flat and clean must hold together, and only for General and EQ; a resonance suppressor
        // is judged by its measured depth instead.
        if (((plan.type == VhPluginType::General || plan.type == VhPluginType::EQ) && flat && clean) || resonanceIdle)
        {
            summary.overall = infoVerdict (didNothing);
            nothingDone = true;
        }
    }
    // Runs after the type question, so its overall verdict replaces that headline too.
    if (testType == VhPluginType::PitchCorrection)
    {
        // Verdicts are compared by headline, so only those still reading as not measured are
        // replaced and real results stay.
        const auto notMeasured = notMeasuredVerdict().headline;
        if (summary.sound.headline == notMeasured)
            summary.sound = infoVerdict (notOnTones);
        if (summary.honesty.headline == notMeasured)
            summary.honesty = infoVerdict (notOnTones);
        const auto* render = findResultBySlot (*lists.renders, slotIndex);
        summary.overall = render != nullptr && render->error.isEmpty() && render->pitchRead
                              ? renderVerdict (*render)
                              : infoVerdict ("A tuner is judged on a voice - drop a vocal on the window");
    }
    lane.overall = summary.overall;
    lane.takesAudio = takesAudio;
    lane.askType = askType;
    lane.nothingDone = nothingDone;
    lane.editorOpen = slot.isMemberEditorOpen (0);

    const auto cards = overviewCards (slotIndex);
    auto testedAs = testedAsSummary (plan);
    // Relies on the order of the enum: the types from Clipper to Compressor must stay next to each
    // other. They keep the text from testedAsSummary.
    const bool levelDriven = plan.type >= VhPluginType::Clipper && plan.type <= VhPluginType::Compressor;
    if (! cards.empty() && ! levelDriven)
        testedAs = "tested as " + pluginTypeName (plan.type);
    // Comes last so that an open type question overrides both texts above.
    if (askType)
        testedAs = "tested without knowing what it is";
    lane.testedAs = testedAs;
    lane.cards = cards;

    // The four questions.
    auto& rows = lane.rows;
    // Sized before job and session are bound to its elements; growing the vector later would leave
    // those references dangling.
    rows.resize (4);
    auto& job = rows[0];
    job.tag = "ITS JOB";
    job.question = "DOES IT DO ITS JOB?";
    job.verdict = summary.tone;
    job.action = VhPageAction::selecting (VhTab::frequency).toCode();
    if (! cards.empty())
    {
        // An EQ keeps the grade of its tone verdict with the card's text; for other types the card
        // text is shown as information only.
        job.verdict = gradedVerdict (plan.type == VhPluginType::EQ ? summary.tone.grade : vhgrade::info,
                                     upperFirst (cards.front().text));
        job.action = cards.front().action;
        job.carriesCards = true;
    }
    // Overrides the card's text but keeps its action. The nothingDone line below may replace it
    // once more.
    if (plan.type == VhPluginType::ResonanceSuppressor && plan.depthMeasured)
        job.verdict = infoVerdict (plan.didSomething ? "It is working - it changes the sound at these settings"
                                                     : "Not yet - it did nothing at these settings");
    if (nothingDone)
        job.verdict = infoVerdict ("Nothing to judge yet - it did nothing at these settings");

    rows[1] = { "UNWANTED", "DOES IT ADD ANYTHING YOU DID NOT ASK FOR?", summary.sound, VhPageAction::selecting (VhTab::distortion).toCode(), "SEE IT >", {}, false };
    rows[2] = { "HONESTY", "IS IT HONEST WITH YOUR DAW?", summary.honesty, VhPageAction::selecting (VhTab::honesty).toCode(), "SEE IT >", {}, false };
    auto& session = rows[3];
    session.tag = "IN A SESSION";
    session.question = "WILL IT BEHAVE IN A SESSION?";
    // With neither result the row turns into an offer, and its action starts the full checkup
    // instead of opening a tab.
    if (stress == nullptr && software == nullptr)
    {
        session.verdict = infoVerdict ("Not tested yet - buffer sizes, sample rates, saving and reopening, two copies at once");
        session.link = "RUN IT - ABOUT A MINUTE >";
        session.action = VhPageAction::of (VhPageCommand::fullCheckup).toCode();
    }
    else if (stress == nullptr
             || (software != nullptr && gradeSeverity (summary.software.grade) > gradeSeverity (summary.robust.grade)))
    {
        session.verdict = summary.software;
        session.action = VhPageAction::selecting (VhTab::software).toCode();
    }
    else
    {
        session.verdict = summary.robust;
        session.action = VhPageAction::selecting (VhTab::stress).toCode();
    }
    session.note = cpuNote (harmonics, context.getSampleRate());

    const auto changedSince = [this, slotIndex] (VhTab tab) { return window.settingsChangedSince (slotIndex, tabTitle (tab)); };
    job.settingsChanged = changedSince (VhTab::frequency);
    // The sweep level is given only when the tone verdict is the answer. With cards, or a
    // suppressor judged by depth, the answer comes from elsewhere.
    if (cards.empty() && curve != nullptr && curve->error.isEmpty() && ! (plan.type == VhPluginType::ResonanceSuppressor && plan.depthMeasured))
        job.conditions = levelNote ("sweep", curve->levelDb, vhNoLevelShown);
    // With cards the answer may rest on other results, so the compression tab is asked when the
    // frequency tab reports no change.
    if (job.settingsChanged.isEmpty() && ! cards.empty())
        job.settingsChanged = changedSince (VhTab::compression);
    rows[1].conditions = harmonics != nullptr && harmonics->error.isEmpty() ? levelNote ("tone", harmonics->levelDb, vhNoLevelShown) : juce::String();
    rows[1].settingsChanged = changedSince (VhTab::distortion);
    rows[2].conditions = checks != nullptr && checks->error.isEmpty() ? musicLevelNote (checks->drivenTested, checks->drivenLevelDb) : juce::String();
    rows[2].settingsChanged = changedSince (VhTab::honesty);
    // The action tells which tab gave the answer. The offer to run the full checkup rests on no
    // result and gets no note.
    if (session.action == VhPageAction::selecting (VhTab::stress).toCode() || session.action == VhPageAction::selecting (VhTab::software).toCode())
        session.settingsChanged = changedSince (session.action == VhPageAction::selecting (VhTab::stress).toCode() ? VhTab::stress : VhTab::software);
    // Rows are searched from the top, so the lane line repeats one note at most.
    const auto changedRow = std::find_if (rows.begin(), rows.end(), [] (const VhOverviewRow& r) { return r.settingsChanged.isNotEmpty(); });
    if (changedRow != rows.end())
        lane.settingsChanged = changedRow->settingsChanged;
    return lane;
}

VhOverviewContent VhPageJobs::overviewContent() const
{
    VhOverviewContent content;
    // With nothing loaded the other fields keep their defaults and there are no lanes.
    content.nothingLoaded = context.pluginSlots().loadedSlotCount() == 0;
    if (content.nothingLoaded)
        return content;
    content.running = context.measurementRunning();
    content.quickCheckup = lastCheckupQuick;
    // The shootout needs a plug-in in both slots and no instrument in either.
    if (slotHasPlugin (0) && slotHasPlugin (1) && ! window.anySlotIsInstrument())
    {
        const auto& nulls = *currentLists().nulls;
        // The first null record alone decides whether a result is ready; an empty list leaves the
        // button shown but not ready.
        const auto* ab = nulls.empty() ? nullptr : &nulls.front();
        content.shootoutButton = true;
        content.shootoutReady = ab != nullptr && ab->error.isEmpty();
    }
    // An empty slot adds no lane, so a lane's position need not equal its slot; use lane.slot.
    for (int slot = 0; slot < 2; ++slot)
        if (slotHasPlugin (slot))
            content.lanes.push_back (overviewLane (slot));
    return content;
}

