// The stress run on our stress test plug-in, whose every control, behaviour and state setting has
// one known fault: each must be found where it belongs, and nothing else.

#include <gtest/gtest.h>

#include "analyzers/VhKnobStress.h"
#include "analyzers/VhStressAnalyzer.h"
#include "core/VhPendingMessages.h"
#include "core/VhPluginSlot.h"
#include "tabs/VhFindingRows.h"
#include "support/HostContract.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <map>
#include <thread>

namespace
{
constexpr int analyzerRunLimitMs = 600000;

/** A slot of its own holding the stress plug-in (or another of ours) with the given settings
    (name, value text). */
struct StressSlot
{
    explicit StressSlot (std::initializer_list<std::pair<const char*, const char*>> settings = {},
                         const char* bundle = "KeldaraTestStress")
    {
        formats.addFormat (new juce::VST3PluginFormat());
        juce::String error;
        loaded = slot.loadFromPath (testplugins::ours (bundle).getFullPathName(), error, -1);
        EXPECT_TRUE (loaded) << error;
        if (! loaded)
            return;
        slot.prepare (48000.0, 512);
        for (const auto& [name, text] : settings)
            EXPECT_TRUE (testplugins::setByText (plugin(), name, text)) << name;
    }

    ~StressSlot()
    {
        slot.onChange = nullptr;
        slot.onAboutToChange = nullptr;
    }

    juce::AudioPluginInstance& plugin() { return *slot.firstPlugin(); }

    /** Every parameter's value but the contract counter, by name. */
    std::map<juce::String, float> values()
    {
        std::map<juce::String, float> v;
        for (auto* p : plugin().getParameters())
            if (p->getName (64) != "Contract Violations")
                v[p->getName (64)] = p->getValue();
        return v;
    }

    juce::AudioPluginFormatManager formats;
    VhPluginSlot slot { formats, 0 };
    bool loaded = false;
};

/** Runs the stress run on a worker thread while this (the message) thread delivers messages, as
    the window's measurement thread does. */
VhStressResult runOnWorker (VhPluginSlot& slot, int knobs, const std::function<bool()>& shouldAbort = {},
                            const std::function<void (const juce::String&)>& status = {})
{
    VhStressAnalyzer::Params params;
    params.knobs = knobs;
    VhStressResult result;
    std::atomic<bool> done { false };
    std::thread worker ([&]
    {
        result = VhStressAnalyzer::run (slot, params, nullptr, 0.0f, 1.0f, shouldAbort, status);
        done = true;
    });
    EXPECT_TRUE (testsupport::waitUntil ("the stress run to end", [&] { return done.load(); }, analyzerRunLimitMs));
    worker.join();
    // The window learns of a run's end through a message, so whatever the run queued for the
    // message thread (a plug-in's restart request, say) is delivered before the slot can go away.
    // The same order here: JUCE's host would otherwise deliver a queued restart to a deleted plug-in.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    EXPECT_TRUE (testsupport::waitUntil ("the messages the run queued", [delivered] { return delivered->load(); }));
    return result;
}

bool anyStartsWith (const juce::StringArray& list, const juce::String& start)
{
    for (const auto& line : list)
        if (line.startsWith (start))
            return true;
    return false;
}

} // namespace

// ctest runs every test in a process of its own, so the one full run (the longest of this file)
// is read by a single test.
TEST (StressAnalyzer, OneRunFindsEachControlsFaultAndPutsEverythingBack)
{
    StressSlot stress;
    ASSERT_TRUE (stress.loaded);
    const auto before = stress.values();
    const auto r = runOnWorker (stress.slot, 48);
    ASSERT_TRUE (r.error.isEmpty()) << r.error;

    // An unsmoothed gain jumps: its edge stands well above -35 dB against the tone.
    const int click = r.clickKnobs.indexOf ("Click Gain");
    ASSERT_GE (click, 0) << r.clickKnobs.joinIntoString (", ");
    EXPECT_GT (r.clickDb[(size_t) click], -35.0);
    EXPECT_EQ (r.clicks, r.clickKnobs.size());
    EXPECT_EQ (r.clickDb.size(), (size_t) r.clickKnobs.size());
    EXPECT_FALSE (r.clickKnobs.contains ("Smooth Gain"));
    EXPECT_FALSE (r.unsure.contains ("Smooth Gain"));

    EXPECT_TRUE (r.noEffect.contains ("Dummy")) << r.noEffect.joinIntoString (", ");
    EXPECT_TRUE (r.judged.contains ("Gated Amount (with Enable Gated On)")) << r.judged.joinIntoString (", ");
    EXPECT_FALSE (r.noEffect.contains ("Gated Amount"));
    EXPECT_EQ (r.changedNothing, r.noEffect.size());

    // 0.3 of 0 .. 1024 samples in steps of one is 307 samples; a delay is not a click.
    EXPECT_TRUE (r.movesInTime.contains ("Lookahead (0 -> 307 samples)")) << r.movesInTime.joinIntoString (", ");
    EXPECT_FALSE (anyStartsWith (r.clickKnobs, "Lookahead"));

    EXPECT_TRUE (r.extremeProblems.contains ("Blow Up at max: outputs NaN / inf")) << r.extremeProblems.joinIntoString ("\n");
    EXPECT_TRUE (r.extremeProblems.contains ("Latch: stays broken after it comes back"));
    EXPECT_FALSE (anyStartsWith (r.extremeProblems, "Loud Law"));
    EXPECT_TRUE (anyStartsWith (r.loudNotBroken, "Loud Law at min: +45 dBFS, and 12 dB less in gives 12.0 dB less out"))
        << r.loudNotBroken.joinIntoString ("\n");
    EXPECT_EQ (r.extremeFailures, 2);
    EXPECT_EQ (r.firstFailureKnob, "Blow Up");
    EXPECT_EQ (r.firstFailureText, "NaN / inf");
    EXPECT_NEAR (r.loudestDb, 45.0, 1.0); // -6 dBFS in, +51 dB at Loud Law's minimum

    // Internal is moved like the others, under its label.
    EXPECT_GE (r.knobsInternal, 1);
    EXPECT_EQ (r.knobsInternalMoved, r.knobsInternal);
    EXPECT_TRUE (r.clickKnobs.contains ("Internal (not automatable)")) << r.clickKnobs.joinIntoString (", ");

    // At its defaults the plug-in is a wire: nothing else to find.
    EXPECT_TRUE (r.buffersTested);
    EXPECT_EQ (r.buffersDelayShift, 0);
    EXPECT_LE (r.buffersDiffDb, -200.0);
    EXPECT_TRUE (r.ratesTested);
    EXPECT_FALSE (r.soundShiftsWithRate());
    EXPECT_TRUE (r.recallTested);
    EXPECT_FALSE (r.savesNoState);
    EXPECT_EQ (r.controlsLost, 0);
    EXPECT_LE (r.recallNullDb, -200.0);
    EXPECT_EQ (hostcontract::violations (stress.plugin()), 0);
    EXPECT_EQ (stress.values(), before);
}

// The headless checkup runs the stress tests on the message thread, after other measurements on
// the same instance. What a plug-in reports from its own message thread (a new latency, a counter
// it sets back when a host writes it) reaches the host whenever that thread runs: every reading
// must wait for it, so that each run finds the same.
TEST (StressAnalyzer, OnTheMessageThreadEveryRunReadsWhatThePluginReportsFromItsOwnThread)
{
    struct Case
    {
        const char* bundle;
        std::vector<const char*> moves;
    };
    // Each control jumps by 0.3 of its range: Latency's 0 .. 131072 samples give 39322, Latency
    // After First Block's -1 .. 131072 give 39321 (claimed once a block has run, 0 before),
    // Lookahead's 0 .. 1024 give 307.
    const Case cases[] {
        { "KeldaraTestEffect", { "Latency (0 -> 39322 samples)", "Latency After First Block (0 -> 39321 samples)" } },
        { "KeldaraTestStress", { "Lookahead (0 -> 307 samples)" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bundle);
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());
        VhPluginSlot slot (formats, 0);
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (testplugins::ours (c.bundle).getFullPathName(), error, -1)) << error;
        VhStressAnalyzer::Params params;
        params.sampleRate = 16000.0;
        slot.prepare (params.sampleRate, params.blockSize);
        for (int run = 1; run <= 3; ++run)
        {
            const auto r = VhStressAnalyzer::run (slot, params, nullptr, 0.0f, 1.0f, {}, {});
            ASSERT_TRUE (r.error.isEmpty()) << r.error;
            for (const auto* move : c.moves)
                EXPECT_TRUE (r.movesInTime.contains (move)) << "run " << run << ": " << r.movesInTime.joinIntoString (", ");
            // The contract counter holds at the reload what it held at the save: no violation came.
            ASSERT_TRUE (r.recallTested);
            EXPECT_EQ (r.controlsLost, 0) << "run " << run << ": " << r.lost.joinIntoString (", ");
            EXPECT_TRUE (r.internalLost.isEmpty()) << "run " << run << ": " << r.internalLost.joinIntoString (", ");
        }
        EXPECT_EQ (hostcontract::violations (*slot.firstPlugin()), 0);
        vhDeliverPendingMessages(); // what the last run left queued reaches the plug-in before it goes
    }
}

TEST (StressAnalyzer, BlockAndRateBehaviours)
{
    // The first block with sound sets the delay: 512 samples in the reference, 64 in the small
    // blocks, 1 in the uneven ones (their first block is one sample long).
    {
        StressSlot s ({ { "Behaviour", "First Block Delay" } });
        ASSERT_TRUE (s.loaded);
        const auto r = runOnWorker (s.slot, 0);
        ASSERT_TRUE (r.buffersTested);
        EXPECT_EQ (r.buffersDelayShift, r.buffersWorstCase == "uneven" ? 1 - 512 : 64 - 512) << r.buffersWorstCase;
        EXPECT_TRUE (r.bufferSizesFail());
        EXPECT_FALSE (r.soundShiftsWithRate());
    }
    // A low-pass fixed in samples has its cutoff in hertz move with the rate.
    {
        StressSlot s ({ { "Behaviour", "Fixed Cutoff" } });
        ASSERT_TRUE (s.loaded);
        const auto r = runOnWorker (s.slot, 0);
        ASSERT_TRUE (r.ratesTested);
        EXPECT_GT (r.ratesDriftRatio, 1.0);
        EXPECT_LT (r.ratesRepeatDb, 0.5);
        EXPECT_TRUE (r.soundShiftsWithRate());
        EXPECT_FALSE (r.bufferSizesFail());
    }
    {
        StressSlot s ({ { "Behaviour", "Silence" } });
        ASSERT_TRUE (s.loaded);
        const auto r = runOnWorker (s.slot, 0);
        EXPECT_FALSE (r.buffersTested);
        EXPECT_FALSE (r.ratesTested);
        EXPECT_EQ (r.knobsMoved, 0);
    }
    // Silent at every control's ends: the loudest of them lies under the floor, no level.
    {
        StressSlot s ({ { "Mode", "Silence" } }, "KeldaraTestEffect");
        ASSERT_TRUE (s.loaded);
        const auto r = runOnWorker (s.slot, 2);
        const auto extremes = stressFindingRows (r)[3];
        EXPECT_EQ (extremes.label, "EXTREMES");
        EXPECT_EQ (extremes.badge, "silent") << r.loudestDb;
    }
}

TEST (StressAnalyzer, BrokenStates)
{
    // Nothing saved: every control moved by 0.37 stays where it was moved to.
    {
        StressSlot s ({ { "State", "Empty" } });
        ASSERT_TRUE (s.loaded);
        const auto r = runOnWorker (s.slot, 0);
        ASSERT_TRUE (r.recallTested);
        EXPECT_TRUE (r.savesNoState);
        EXPECT_TRUE (r.recallFails());
        EXPECT_EQ (r.controlsLost, r.knobs - r.knobsInternal);
        EXPECT_EQ (r.lost.size(), r.controlsLost);
        for (const char* name : { "Click Gain", "Smooth Gain", "Dummy", "Gated Amount", "Lookahead", "Blow Up", "Loud Law", "Latch" })
            EXPECT_TRUE (r.lost.contains (name)) << name;
        EXPECT_TRUE (r.internalLost.contains ("Internal"));
    }
    {
        StressSlot s ({ { "State", "Forgets Click Gain" } });
        ASSERT_TRUE (s.loaded);
        const auto r = runOnWorker (s.slot, 0);
        ASSERT_TRUE (r.recallTested);
        EXPECT_FALSE (r.savesNoState);
        EXPECT_EQ (r.controlsLost, 1);
        EXPECT_EQ (r.lost, juce::StringArray ({ "Click Gain" }));
    }
}

// A save that outlives its time-out goes on inside the plug-in: the run must neither render beside
// it nor count it as saved.
TEST (StressAnalyzer, ASlowSaveFromAWorkerSkipsTheReloadWithoutBreakingTheContract)
{
    StressSlot s ({ { "State", "Slow Save" } });
    ASSERT_TRUE (s.loaded);
    const auto r = runOnWorker (s.slot, 0);
    EXPECT_TRUE (r.error.isEmpty()) << r.error;
    EXPECT_FALSE (r.recallTested);
    EXPECT_FALSE (r.savesNoState);
    EXPECT_TRUE (r.buffersTested);
    EXPECT_EQ (hostcontract::violations (s.plugin()), 0);
}

TEST (StressAnalyzer, AnAbortDuringTheSwitchSettingsKeepsWhatWasMeasuredAndPutsEverythingBack)
{
    StressSlot s;
    ASSERT_TRUE (s.loaded);
    const auto before = s.values();
    std::atomic<bool> switching { false };
    const auto r = runOnWorker (s.slot, 48, [&] { return switching.load(); },
                                [&] (const juce::String& text) { switching = switching || text.startsWith ("With "); });
    EXPECT_TRUE (switching.load());
    EXPECT_EQ (r.error, "aborted");
    EXPECT_TRUE (r.buffersTested);
    EXPECT_LE (r.buffersDiffDb, -200.0);
    EXPECT_TRUE (r.ratesTested);
    EXPECT_GT (r.knobsMoved, 0);
    EXPECT_FALSE (r.recallTested);
    EXPECT_EQ (s.values(), before);
}

TEST (StressAnalyzer, NoPluginAndMoveTargets)
{
    juce::AudioPluginFormatManager formats;
    VhPluginSlot empty (formats, 1);
    const auto r = VhStressAnalyzer::run (empty, {}, nullptr, 0.0f, 1.0f, {}, {});
    EXPECT_EQ (r.error, "no plugin loaded");
    EXPECT_EQ (r.slot, 1);
    EXPECT_FALSE (r.buffersTested);
    EXPECT_EQ (r.knobs, 0);

    struct Case { float value; bool otherWay; float target; };
    for (const auto& c : { Case { 0.9f, false, 0.6f }, Case { 0.2f, false, 0.5f }, Case { 0.6f, true, 0.9f },
                           Case { 0.4f, true, 0.1f }, Case { 0.8f, true, 0.5f } })
        EXPECT_NEAR (vhMoveTarget (c.value, c.otherWay), c.target, 1.0e-6f) << c.value << " " << c.otherWay;
}
