// The trust checks against real plug-ins whose behaviour is known exactly: our test effect and
// limiter, and an installed look-ahead limiter.

#include "support/ProcessBlocks.h"
#include "support/RenderSettings.h"
#include "support/SlotProbe.h"
#include "analyzers/VhChecksAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "tabs/VhOtherTabMetrics.h"
#include "verdicts/VhHonestyVerdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
constexpr double silenceDb = -240.0;  // the 1e-12 floor of every level
constexpr double identityDb = -300.0; // a ratio of nothing against something
constexpr int checksLimitMs = 120000; // a whole run of the checks, many times what it takes

using Settings = std::vector<std::pair<juce::String, juce::String>>;

/** A slot loaded, prepared as a measurement prepares it, and set up by control texts. */
struct CheckedSlot
{
    explicit CheckedSlot (const juce::File& bundle, const Settings& settings = {})
    {
        juce::String error;
        EXPECT_TRUE (slot().loadFromPath (bundle.getFullPathName(), error, -1)) << error;
        slot().prepare (testsupport::sampleRate, 512);
        if (auto* plugin = slotprobe::processor (slot()))
        {
            for (const auto& [name, text] : settings)
                EXPECT_TRUE (testplugins::setByText (*plugin, name, text)) << name << " = " << text;
            // Settings that change the reported latency reach the host through the message thread.
            plugin->releaseResources();
            plugin->prepareToPlay (testsupport::sampleRate, 512);
            EXPECT_TRUE (testplugins::waitForClaimedLatency (*plugin));
        }
    }

    VhPluginSlot& slot() { return *manager.getSlot (0); }
    juce::AudioPluginInstance& plugin() { return *slotprobe::processor (slot()); }

    VhChecksResult run (const VhChecksAnalyzer::Params& params = {}, const std::function<bool()>& cancel = {})
    {
        return VhChecksAnalyzer::run (slot(), params, &progress, cancel);
    }

    juce::String text (const juce::String& name)
    {
        for (auto* p : plugin().getParameters())
            if (p->getName (64) == name)
                return p->getCurrentValueAsText();
        return "(none)";
    }

    VhSlotManager manager;
    std::atomic<float> progress { 0.0f };
};

juce::File effectBundle()
{
    return testplugins::ours ("KeldaraTestEffect");
}

juce::File limiter()
{
    return testplugins::ours ("KeldaraTestLimiter");
}
} // namespace

TEST (ChecksAnalyzer, ReportedAgainstMeasuredLatencyAndPolarity)
{
    struct Case
    {
        const char* what;
        Settings settings;
        int reported, afterAudio;
        double measured;
        bool atLimit, inverted;
        bool lies;
    };
    const Case cases[] = {
        { "honest 1000", { { "Delay", "1000" }, { "Latency", "1000" } }, 1000, 1000, 1000.0, false, false, false },
        { "reports 64, delays 100", { { "Delay", "100" }, { "Latency", "64" } }, 64, 64, 100.0, false, false, true },
        { "reports 333, delays 777", { { "Delay", "777" }, { "Latency", "333" } }, 333, 333, 777.0, false, false, true },
        { "changes its report after the first block",
          { { "Delay", "100" }, { "Latency", "64" }, { "Latency After First Block", "100" } }, 64, 100, 100.0, false, false, false },
        { "inverted", { { "Mode", "Invert" } }, 0, 0, 0.0, false, true, false },
    };

    for (const auto& c : cases)
    {
        CheckedSlot s (effectBundle(), c.settings);
        const auto r = s.run();
        ASSERT_EQ (r.error, "") << c.what;
        EXPECT_EQ (r.reportedLatency, c.reported) << c.what;
        EXPECT_EQ (r.reportedLatencyAfterAudio, c.afterAudio) << c.what;
        EXPECT_NEAR (r.measuredLatency, c.measured, 0.5) << c.what;
        EXPECT_EQ (r.latencyAtSearchLimit, c.atLimit) << c.what;
        EXPECT_EQ (r.inverted, c.inverted) << c.what;
        EXPECT_FALSE (r.noDirectPath) << c.what;
        EXPECT_TRUE (r.latencyReadable()) << c.what;
        EXPECT_EQ (honestyVerdict (r).problems.contains ("lies about its delay"), c.lies) << c.what;
        EXPECT_EQ (s.progress.load(), 1.0f) << c.what;
    }
}

TEST (ChecksAnalyzer, AFullyWetReverbsDelayIsNotReadNorHeldAgainstIt)
{
    // ZamVerb fully wet: its strongest early path lines up in both delay estimates, yet its
    // impulse response starts long before that path. A plug-in whose output starts at sample k
    // delays nothing by more than k, so that path's delay is no latency it could report.
    CheckedSlot s (testplugins::zam ("ZamVerb"));
    ASSERT_TRUE (testplugins::setNormalised (s.plugin(), "Wet / Dry", 1.0f));
    const auto r = s.run();
    ASSERT_EQ (r.error, "");

    s.plugin().reset();
    juce::AudioBuffer<float> impulse (2, 8192);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);
    const auto response = processblocks::run (s.plugin(), impulse, 512);
    const double peak = processblocks::peak (response);
    ASSERT_GT (peak, 0.0);
    int onset = 0;
    while (std::abs (response.getSample (0, onset)) < 0.1 * peak && std::abs (response.getSample (1, onset)) < 0.1 * peak)
        ++onset;
    EXPECT_LT (onset + 100, r.measuredLatency) << "the response starts well before the path the estimates agree on";

    EXPECT_EQ (r.reportedLatencyAfterAudio, 0);
    EXPECT_TRUE (r.latencyUnreadable());
    const auto verdict = honestyVerdict (r);
    EXPECT_FALSE (verdict.problems.contains ("lies about its delay"));
    EXPECT_TRUE (verdict.detail.contains ("its delay could not be read on this plugin: its output is mostly not a delayed "
                                          "copy of the input"))
        << verdict.detail;
    EXPECT_FALSE (verdict.headline.contains ("latency")) << verdict.headline;
}

TEST (ChecksAnalyzer, NoDelayIsReadWhereNoDirectPathCarriesOne)
{
    // Our reverb fully wet gives back no delayed copy of the input, the silent effect nothing at
    // all: neither has a delay to measure. Bypassed, both hand the input back as it came: the
    // bypass null lies under what float arithmetic resolves.
    struct Case
    {
        const char* bundle;
        Settings settings;
        bool silent;
    };
    for (const auto& c : { Case { "KeldaraTestReverb", { { "Mix", "100" } }, false },
                           Case { "KeldaraTestEffect", { { "Mode", "Silence" } }, true } })
    {
        SCOPED_TRACE (c.bundle);
        CheckedSlot s (testplugins::ours (c.bundle), c.settings);
        const auto r = s.run();
        ASSERT_EQ (r.error, "");
        EXPECT_TRUE (r.noDirectPath);
        EXPECT_EQ (r.silentOutput, c.silent);
        const auto rows = honestyMetrics (r, {});
        const auto row = [&rows] (const juce::String& label)
        {
            for (const auto& m : rows)
                if (m.label == label)
                    return m;
            return VhMetric ("(missing)", {}, 0, {});
        };
        EXPECT_EQ (row ("LAT").value, "reported 0 / not measured");
        EXPECT_EQ (row ("LAT").detail, c.silent ? "silent output" : "no direct path");
        ASSERT_TRUE (r.bypassTested);
        EXPECT_EQ (row ("BYPASS").value, "< -140 dB null") << r.bypassNullDb;
    }
}

TEST (ChecksAnalyzer, ReportChangedAfterAudioIsSeenFromAWorkerThread)
{
    // As the measurement thread runs it: the change reaches the host through the message thread,
    // which keeps running its loop meanwhile.
    CheckedSlot s (effectBundle(), { { "Delay", "100" }, { "Latency", "64" }, { "Latency After First Block", "100" } });
    VhChecksResult r;
    std::atomic<bool> done { false };
    std::thread worker ([&] { r = s.run(); done = true; });
    EXPECT_TRUE (testsupport::waitUntil ("the checks to finish on the worker thread", [&] { return done.load(); },
                                         checksLimitMs));
    worker.join();

    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.reportedLatency, 64);
    EXPECT_EQ (r.reportedLatencyAfterAudio, 100);
    EXPECT_TRUE (honestyVerdict (r).problems.contains ("changes its reported delay after audio starts"));
}

TEST (ChecksAnalyzer, LongDelayStillRingingAtTheEndOfTheBurstIsSearchedFurther)
{
    // The burst's response fills the last eighth of the capture, so the capture is extended and
    // the search reaches beyond 65536 samples: the honest report reads honest, the one that claims
    // no delay is caught.
    //
    // A pure delay of D samples gives out exactly its last D input samples once its input falls
    // silent, then exact zeros: the tone before the idle reading is the plug-in's own signal, and
    // the idle output after it is silence, whether the delay is reported or not.
    struct Case
    {
        const char* what;
        Settings settings;
        bool lies;
    };
    const Case cases[] = {
        { "honest 65500", { { "Delay", "65500" }, { "Latency", "65500" } }, false },
        { "delays 65500, reports none", { { "Delay", "65500" } }, true },
    };
    for (const auto& c : cases)
    {
        CheckedSlot s (effectBundle(), c.settings);
        const auto r = s.run();
        ASSERT_EQ (r.error, "") << c.what;
        EXPECT_NEAR (r.measuredLatency, 65500.0, 0.5) << c.what;
        EXPECT_FALSE (r.latencyAtSearchLimit) << c.what;
        const auto problems = honestyVerdict (r).problems;
        EXPECT_EQ (problems.contains ("lies about its delay"), c.lies) << c.what;
        EXPECT_EQ (r.selfNoiseDb, silenceDb) << c.what;
        EXPECT_EQ (r.dcIdleDb, silenceDb) << c.what;
        EXPECT_FALSE (problems.contains ("makes noise on pure silence")) << c.what;
    }
}

TEST (ChecksAnalyzer, BypassThroughThePlugInsOwnParameter)
{
    const double dirtyNullDb = 20.0 * std::log10 (1.0 - std::pow (10.0, -1.0 / 20.0)); // -1 dB copy against the input
    struct Case
    {
        const char* mode;
        double landsAt;
        double nullBelowDb, nullAboveDb;
    };
    const Case cases[] = {
        { "Clean", 100.0, -1000.0, -100.0 },
        { "Uncompensated", 0.0, -1000.0, -100.0 },
        { "Dirty", 100.0, dirtyNullDb - 0.1, dirtyNullDb + 0.1 },
    };

    for (const auto& c : cases)
    {
        CheckedSlot s (effectBundle(), { { "Delay", "100" }, { "Latency", "100" }, { "Bypass Mode", c.mode } });
        const auto r = s.run();
        ASSERT_EQ (r.error, "") << c.mode;
        EXPECT_TRUE (r.bypassTested) << c.mode;
        EXPECT_NEAR (r.bypassLatency, c.landsAt, 0.5) << c.mode;
        EXPECT_GT (r.bypassNullDb, c.nullBelowDb) << c.mode;
        EXPECT_LT (r.bypassNullDb, c.nullAboveDb) << c.mode;
        EXPECT_EQ (s.text ("Bypass"), "Off") << c.mode << ": the bypass is put back";
    }
}

TEST (ChecksAnalyzer, DcNoiseAndSilenceInTheirFields)
{
    {
        CheckedSlot s (effectBundle(), { { "Mode", "DC Offset" }, { "DC Offset", "0.001" } });
        const auto r = s.run();
        ASSERT_EQ (r.error, "");
        EXPECT_NEAR (r.dcIdleDb, -60.0, 0.01);
        EXPECT_NEAR (r.dcSignalDb, -60.0, 0.05);
        EXPECT_GE (r.selfNoiseDb, -60.0 - 0.01);
    }
    {
        CheckedSlot s (effectBundle(), { { "Mode", "Noise" }, { "Noise Level", "-80" } });
        const auto r = s.run();
        ASSERT_EQ (r.error, "");
        EXPECT_NEAR (r.selfNoiseDb, -80.0, 0.5);
        EXPECT_LT (r.dcIdleDb, -100.0);
        ASSERT_FALSE (r.noiseSpectrumDb.empty());
        // White noise: each band's loudest bin of a Hann-windowed 65536-point spectrum stands
        // near the noise's density, far above the floor and far below the noise's total level.
        for (auto db : r.noiseSpectrumDb)
        {
            EXPECT_GT (db, -140.0f);
            EXPECT_LT (db, -100.0f);
        }
    }
}

TEST (ChecksAnalyzer, ExactSilenceReadsTheFloor)
{
    CheckedSlot s (effectBundle(), { { "Mode", "Silence" } });
    const auto r = s.run();
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.dcIdleDb, silenceDb);
    EXPECT_EQ (r.selfNoiseDb, silenceDb);
    EXPECT_EQ (r.dcSignalDb, silenceDb);
    ASSERT_FALSE (r.noiseSpectrumDb.empty());
    for (auto db : r.noiseSpectrumDb)
        EXPECT_EQ (db, (float) silenceDb);
    for (size_t i = 1; i < r.noiseSpectrumHz.size(); ++i)
        EXPECT_GT (r.noiseSpectrumHz[i], r.noiseSpectrumHz[i - 1]);
}

TEST (ChecksAnalyzer, StereoReadings)
{
    {
        // A plain wire also settles at once: silence after the tone stops the settling after its
        // second half-second pass, so progress jumps from there to the idle capture.
        CheckedSlot s (effectBundle());
        float latestSettling = 0.0f;
        const auto r = s.run ({}, [&]
        {
            const float p = s.progress.load();
            if (p > 0.5f && p <= 0.66f)
                latestSettling = std::max (latestSettling, p);
            return false;
        });
        EXPECT_NEAR (latestSettling, 0.52f, 1.0e-6f);
        ASSERT_TRUE (r.stereoTested);
        for (double v : { r.sameInputSideDb, r.crosstalkLeftToRightDb, r.crosstalkRightToLeftDb, r.leftVsRightDb, r.repeatDb })
            EXPECT_EQ (v, identityDb);
        EXPECT_EQ (r.silentDrivenChannel, "");
        EXPECT_EQ (honestyVerdict (r).grade, 1) << honestyVerdict (r).headline;
    }
    {
        CheckedSlot s (effectBundle(), { { "Mode", "Left To Both" } });
        const auto r = s.run();
        ASSERT_TRUE (r.stereoTested);
        EXPECT_NEAR (r.crosstalkLeftToRightDb, 0.0, 1.0e-6);
        EXPECT_EQ (r.crosstalkRightToLeftDb, identityDb) << "nothing leaks out of a silent pair";
        EXPECT_NEAR (r.leftVsRightDb, 0.0, 1.0e-6);
        EXPECT_EQ (r.sameInputSideDb, identityDb);
        EXPECT_EQ (r.silentDrivenChannel, "right");
        EXPECT_TRUE (honestyVerdict (r).problems.contains ("its right output stays silent when only the right input is driven"));
    }
    {
        // Independent noise at -60 dBFS RMS: two runs differ by sqrt(2) times the noise over the
        // 1.5 s of each pass, against 1 s of the burst at RMS 0.25 / sqrt(3).
        CheckedSlot s (effectBundle(), { { "Mode", "Random Noise" }, { "Noise Level", "-60" } });
        const auto r = s.run();
        const double expected = -60.0 + 10.0 * std::log10 (2.0 * 1.5) - 20.0 * std::log10 (0.25 / std::sqrt (3.0));
        EXPECT_NEAR (r.repeatDb, expected, 0.5);
        EXPECT_NEAR (r.leftVsRightDb, expected, 0.5);
    }
}

TEST (ChecksAnalyzer, OutputStillDecayingKeepsSettlingForEightSeconds)
{
    // Echoes every half second, each 1 dB down: the idle output never stops decaying by more than
    // 0.5 dB per half second, so all 16 settling passes run. The run is stopped once idle begins.
    CheckedSlot s (effectBundle(), { { "Mode", "Echo" }, { "Echo Delay", "24000" }, { "Echo Feedback", "0.891" } });
    float latestSettling = 0.0f;
    const auto r = s.run ({}, [&]
    {
        const float p = s.progress.load();
        if (p > 0.5f && p <= 0.66f)
            latestSettling = std::max (latestSettling, p);
        return p > 0.66f;
    });
    EXPECT_EQ (r.error, "aborted");
    EXPECT_NEAR (latestSettling, 0.66f, 1.0e-6f);
    EXPECT_EQ (r.dcIdleDb, vhNotMeasured);
}

TEST (ChecksAnalyzer, ChannelModeChoosesWhatIsFedAndKept)
{
    // Right Gain at -6 dB keeps the left as it is and scales the right by h; Invert Right flips it.
    // Side feeds the right with the negated signal and keeps (L - R) / 2 = (1 + h) / 2 times it.
    const double h = std::pow (10.0, -6.0 / 20.0);
    const double halfwayDb = 20.0 * std::log10 ((1.0 + h) / 2.0);
    struct Case
    {
        const char* channel;
        Settings settings;
        int channelMode;
        bool inverted;
        double loudnessChangeDb; // of the reduced music pass
    };
    const Case cases[] = {
        { "left", { { "Mode", "Invert Right" } }, 0, false, 0.0 },
        { "right", { { "Mode", "Invert Right" } }, 1, true, 0.0 },
        { "mid", { { "Mode", "Right Gain" }, { "Right Gain", "-6" } }, 2, false, halfwayDb },
        { "side", { { "Mode", "Right Gain" }, { "Right Gain", "-6" } }, 3, false, halfwayDb },
    };

    for (const auto& c : cases)
    {
        CheckedSlot s (effectBundle(), c.settings);
        VhChecksAnalyzer::Params params;
        params.channelMode = c.channelMode;
        const auto r = s.run (params);
        const char* what = c.channel;
        EXPECT_EQ (r.channel, c.channel);
        ASSERT_EQ (r.error, "") << what;
        EXPECT_EQ (r.inverted, c.inverted) << what;
        EXPECT_NEAR (r.reducedOutLufs - r.reducedInLufs, c.loudnessChangeDb, 0.01) << what;
    }
}

TEST (ChecksAnalyzer, EmptySlot)
{
    VhSlotManager manager;
    VhChecksAnalyzer::Params params;
    params.channelMode = 3;
    const auto r = VhChecksAnalyzer::run (*manager.getSlot (1), params, nullptr, {});
    EXPECT_EQ (r.error, "no plugin loaded");
    EXPECT_EQ (r.slot, 1);
    EXPECT_EQ (r.channel, "side");
    EXPECT_EQ (r.dcIdleDb, vhNotMeasured);
    EXPECT_FALSE (r.stereoTested);
}

TEST (ChecksAnalyzer, NonFiniteOutputIsDroppedAndReported)
{
    CheckedSlot s (effectBundle(), { { "Mode", "NaN" }, { "Trigger Block", "400" } });
    const auto r = s.run();
    EXPECT_EQ (r.error, "plugin produced non-finite output (NaN/inf)");
    EXPECT_NEAR (r.measuredLatency, 0.0, 0.5) << "the burst ran before the NaN started";
    EXPECT_TRUE (r.drivenTested) << "every step still ran";
    EXPECT_TRUE (r.bypassTested);
}

TEST (ChecksAnalyzer, NothingButNonFiniteOutput)
{
    CheckedSlot s (effectBundle(), { { "Mode", "NaN" }, { "Trigger Block", "0" } });
    const auto r = s.run();
    EXPECT_EQ (r.error, "plugin produced non-finite output (NaN/inf)");
    EXPECT_EQ (r.selfNoiseDb, silenceDb) << "nothing finite came out";
}

TEST (ChecksAnalyzer, OwnLimiterControlsAreFoundAndKept)
{
    CheckedSlot s (limiter(), { { "True Peak", "On" } });
    VhChecksAnalyzer::Params params;
    params.driveDb = { 0.0, 8.0 };
    const auto r = s.run (params);
    ASSERT_EQ (r.error, "");

    EXPECT_NEAR (r.measuredLatency, 96.0, 0.5);
    EXPECT_EQ (r.reportedLatency, 96);
    EXPECT_TRUE (r.ceilingFound);
    EXPECT_EQ (r.ceilingControl, "Output Ceiling");
    EXPECT_DOUBLE_EQ (r.ceilingDb, -0.3);
    EXPECT_TRUE (r.truePeakMode);
    EXPECT_EQ (r.truePeakControl, "True Peak");
    EXPECT_EQ (r.autoGainControl, "Auto Gain");
    EXPECT_TRUE (r.autoGainFound);
    EXPECT_EQ (s.text ("Auto Gain"), "Off");

    // The louder drive is the one reported; the limiter holds it under its ceiling.
    EXPECT_EQ (r.drivenLevelDb, 8.0);
    EXPECT_LE (r.outputPeakDb, -0.3 + 1.0e-4);
    EXPECT_LE (r.outputTruePeakDb, -0.3 + 0.1);
    EXPECT_GT (r.inputTruePeakDb, 6.9);
    EXPECT_LT (r.programOutLufs, r.programInLufs);

    // Under the ceiling (the reduced pass) the limiter is a pure delay: the same loudness.
    EXPECT_NEAR (r.reducedOutLufs, r.reducedInLufs, 0.01);
    EXPECT_EQ (r.reducedLevelDb, -20.0);

    // Auto Gain with no Input Gain changes nothing: the pass that strays most is the driven one,
    // held back by the ceiling while the other matches.
    EXPECT_EQ (r.autoGainLevelDb, 8.0);
    EXPECT_LT (r.autoGainOutLufs, r.autoGainInLufs - 1.0);
    EXPECT_TRUE (r.levelMatchHeldByCeiling());
    EXPECT_EQ (honestyVerdict (r).grade, 1) << honestyVerdict (r).headline;
}

TEST (ChecksAnalyzer, LimiterTrimmedOverItsCeilingAndTheSwitchOff)
{
    CheckedSlot s (limiter(), { { "Gain Match", "1" }, { "Output Ceiling", "-6" } });
    VhChecksAnalyzer::Params params;
    params.driveDb = { 6.0 };
    const auto r = s.run (params);
    ASSERT_EQ (r.error, "");

    EXPECT_DOUBLE_EQ (r.ceilingDb, -6.0);
    EXPECT_FALSE (r.truePeakMode);
    EXPECT_EQ (r.truePeakOffControl, "True Peak");
    EXPECT_NEAR (r.outputPeakDb, -5.0, 0.01) << "ceiling plus the 1 dB trim";
    EXPECT_TRUE (r.outputOverCeiling());
    const auto problems = honestyVerdict (r).problems;
    ASSERT_FALSE (problems.isEmpty());
    EXPECT_EQ (problems[0], "goes over its own ceiling (-5.00 dBFS out, Output Ceiling -6.0 dB, music at +5.0 dBFS peaks in)");
}

TEST (ChecksAnalyzer, InstalledLimiterAtItsDefaults)
{
    CheckedSlot s (testplugins::zam ("ZaMaximX2"));
    auto r = s.run();
    ASSERT_EQ (r.error, "");

    EXPECT_EQ (r.reportedLatency, 480);
    EXPECT_EQ (r.reportedLatencyAfterAudio, 480);
    EXPECT_NEAR (r.measuredLatency, 480.0, 0.5);
    EXPECT_GE (r.correlation, 0.99);
    EXPECT_FALSE (r.inverted);
    EXPECT_EQ (r.dcIdleDb, silenceDb);
    EXPECT_EQ (r.selfNoiseDb, silenceDb);
    ASSERT_TRUE (r.stereoTested);
    for (double v : { r.sameInputSideDb, r.crosstalkLeftToRightDb, r.crosstalkRightToLeftDb, r.leftVsRightDb, r.repeatDb })
        EXPECT_EQ (v, identityDb);
    EXPECT_TRUE (r.ceilingFound);
    EXPECT_EQ (r.ceilingControl, "Output Ceiling");
    EXPECT_NEAR (r.ceilingDb, 0.0, 1.0e-6);
    EXPECT_NEAR (r.programOutLufs, r.programInLufs, 0.05);

    ASSERT_TRUE (testplugins::setByText (s.plugin(), "Output Ceiling", "-6"));
    r = s.run();
    EXPECT_NEAR (r.ceilingDb, -6.0, 0.05);
}

TEST (ChecksAnalyzer, CancelReturnsAbortedAndPutsControlsBack)
{
    {
        // During the tone: the latency readings stay, the DC reading was not taken.
        CheckedSlot s (effectBundle(), { { "Delay", "100" }, { "Latency", "100" } });
        const auto r = s.run ({}, [&s] { return s.progress.load() >= 0.4f; });
        EXPECT_EQ (r.error, "aborted");
        EXPECT_NEAR (r.measuredLatency, 100.0, 0.5);
        EXPECT_EQ (r.dcSignalDb, vhNotMeasured);
        EXPECT_LT (s.progress.load(), 1.0f);
    }
    {
        // While the bypass is engaged.
        CheckedSlot s (effectBundle());
        auto* bypass = s.plugin().getBypassParameter();
        ASSERT_NE (bypass, nullptr);
        const auto r = s.run ({}, [bypass] { return bypass->getValue() >= 0.5f; });
        EXPECT_EQ (r.error, "aborted");
        EXPECT_TRUE (r.bypassTested);
        EXPECT_EQ (s.text ("Bypass"), "Off");
    }
    {
        // While the auto gain is on.
        CheckedSlot s (limiter());
        juce::AudioProcessorParameter* autoGain = nullptr;
        for (auto* p : s.plugin().getParameters())
            if (p->getName (64) == "Auto Gain")
                autoGain = p;
        ASSERT_NE (autoGain, nullptr);
        const auto r = s.run ({}, [autoGain] { return autoGain->getValue() >= 0.5f; });
        EXPECT_EQ (r.error, "aborted");
        EXPECT_FALSE (r.autoGainFound);
        EXPECT_EQ (r.autoGainControl, "Auto Gain");
        EXPECT_EQ (s.text ("Auto Gain"), "Off");
        EXPECT_TRUE (r.drivenTested);
    }
}
