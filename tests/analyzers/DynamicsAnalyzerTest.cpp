#include "analyzers/VhDynamicsAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Settings = std::vector<std::pair<juce::String, juce::String>>;

// One slot holding the plug-in, prepared as a measurement prepares it.
struct Slot
{
    explicit Slot (const juce::File& bundle, const Settings& settings = {})
    {
        juce::String error;
        EXPECT_TRUE (slot().loadFromPath (bundle.getFullPathName(), error, -1)) << error;
        slot().prepare (testsupport::sampleRate, 512);
        if (slot().firstPlugin() != nullptr)
            set (settings);
    }

    VhPluginSlot& slot() { return *manager.getSlot (0); }
    juce::AudioPluginInstance& plugin() { return *slot().firstPlugin(); }

    void set (const Settings& settings)
    {
        for (const auto& [name, text] : settings)
            EXPECT_TRUE (testplugins::setByText (plugin(), name, text)) << name << " = " << text;
    }

    VhDynamicsResult run (const VhDynamicsAnalyzer::Params& params = {}, const std::function<bool()>& cancel = {})
    {
        return VhDynamicsAnalyzer::run (slot(), params, nullptr, cancel);
    }

    VhSlotManager manager;
};

/** Our compressor at threshold -20 dBFS, 4:1, hard knee, no makeup, 10 ms attack, 100 ms
    release, changed by the settings given. */
Settings compressorSettings (const Settings& changes = {})
{
    Settings settings { { "Threshold", "-20" }, { "Ratio", "4" }, { "Knee", "0" }, { "Makeup", "0" },
                        { "Attack", "10" }, { "Release", "100" } };
    settings.insert (settings.end(), changes.begin(), changes.end());
    return settings;
}

const juce::File compBundle = testplugins::ours ("KeldaraTestComp");
} // namespace

TEST (DynamicsAnalyzer, ReadsOurCompressorsCurve)
{
    struct Case { const char* what; Settings settings; double threshold, ratio, knee, makeup; };
    const Case cases[] = {
        { "4:1 hard knee at -20", {}, -20.0, 4.0, 0.0, 0.0 },
        { "6 dB knee", { { "Knee", "6" } }, -20.0, 4.0, 6.0, 0.0 },
        { "+3 dB makeup", { { "Makeup", "3" } }, -20.0, 4.0, 0.0, 3.0 },
        { "2:1 at -30", { { "Threshold", "-30" }, { "Ratio", "2" } }, -30.0, 2.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        Slot s (compBundle, compressorSettings (c.settings));
        const auto r = s.run();
        ASSERT_TRUE (r.error.isEmpty()) << c.what << ": " << r.error;
        EXPECT_NEAR (r.ratio, c.ratio, 0.02 * c.ratio) << c.what;
        EXPECT_NEAR (r.thresholdDb, c.threshold, 0.2) << c.what;
        EXPECT_NEAR (r.kneeDb, c.knee, 1.0) << c.what;
        EXPECT_NEAR (r.makeupDb, c.makeup, 0.1) << c.what;
        EXPECT_EQ (r.inDb.size(), 45u) << c.what << ": -60 to +6 dBFS in 1.5 dB steps";
        EXPECT_EQ (r.outDb.size(), r.inDb.size()) << c.what;
        EXPECT_FALSE (r.stillCompressing) << c.what;
        EXPECT_DOUBLE_EQ (r.lowestInDb, -60.0) << c.what << ": nothing changes at the bottom, so no extension";
    }
}

TEST (DynamicsAnalyzer, AttackAndReleaseOfOurCompressor)
{
    Slot s (compBundle, compressorSettings());
    const auto r = s.run();
    ASSERT_TRUE (r.error.isEmpty()) << r.error;

    // The burst is derived from the threshold: 12 dB either side, the low level at most 24 dB
    // under the high one.
    EXPECT_NEAR (r.burstHighDb, -8.0, 0.2);
    EXPECT_NEAR (r.burstLowDb, -32.0, 0.2);
    EXPECT_NEAR (r.attackMs, 10.0, 0.5);
    EXPECT_NEAR (r.releaseMs, 100.0, 5.0);

    // The steady reduction at the burst level: 12 dB over at 4:1 takes 9 dB off.
    ASSERT_FALSE (r.burstGainDb.empty());
    const auto end = (size_t) ((0.4 + 2.0) * 1000.0) - 10;
    EXPECT_NEAR (r.burstGainDb[end], -9.0, 0.05);
    EXPECT_NEAR (r.burstTimeS[400], 0.0, 1e-6) << "bin 400 is where the burst starts";
    EXPECT_EQ (r.reportedLatency, 0);
}

TEST (DynamicsAnalyzer, DrivesTheSidechainWhileTheMainToneStaysConstant)
{
    Slot s (compBundle, compressorSettings ({ { "Detector", "Sidechain" } }));
    VhDynamicsAnalyzer::Params params;
    params.sidechain = true;
    const auto r = s.run (params);
    ASSERT_TRUE (r.error.isEmpty()) << r.error;
    EXPECT_TRUE (r.viaSidechain);

    // The main tone at -12 dBFS loses (sidechain - threshold) * (1 - 1/4) once the sidechain is over.
    for (size_t i = 0; i < r.inDb.size(); ++i)
    {
        const double over = std::max (0.0, (double) r.inDb[i] + 20.0);
        EXPECT_NEAR (r.outDb[i], -12.0 - 0.75 * over, 0.02) << "sidechain at " << r.inDb[i] << " dBFS";
    }
    EXPECT_NEAR (r.ratio, 4.0, 0.08);
    EXPECT_NEAR (r.thresholdDb, -20.0, 0.2);
    EXPECT_NEAR (r.makeupDb, 0.0, 0.05);
    EXPECT_NEAR (r.attackMs, 10.0, 0.5);

    EXPECT_EQ (s.plugin().getTotalNumInputChannels(), 2) << "the sidechain bus is off again after the run";
    EXPECT_FALSE (s.plugin().getBus (true, 1)->isEnabled());
}

TEST (DynamicsAnalyzer, ASidechainThePluginNeverHearsIsSaidSo)
{
    // Our compressor listening to its main input, and ZamCompX2, whose VST3 does not take its
    // sidechain from this host: the staircase on the sidechain moves nothing, so nothing about
    // their compression can be read from it.
    struct Case
    {
        const char* what;
        juce::File bundle;
        Settings settings;
        double steadyOutDb; // NaN: the plug-in's own level, not known here
    };
    const Case cases[] = {
        // The -12 dBFS main tone, 8 dB over the threshold, keeps a quarter of that: -18 dBFS.
        { "ours, detecting its main input", compBundle, compressorSettings ({ { "Detector", "Main" } }), -18.0 },
        { "ZamCompX2", testplugins::zam ("ZamCompX2"), {}, std::numeric_limits<double>::quiet_NaN() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Slot s (c.bundle, c.settings);
        VhDynamicsAnalyzer::Params params;
        params.sidechain = true;
        const auto r = s.run (params);
        EXPECT_EQ (r.error, "plugin did not react to its sidechain input (it may not be connected in this host)");
        EXPECT_FALSE (r.compressionFound());
        ASSERT_EQ (r.outDb.size(), r.inDb.size()) << "the staircase measured is kept";
        ASSERT_FALSE (r.outDb.empty());
        for (const float out : r.outDb)
            EXPECT_NEAR (out, std::isnan (c.steadyOutDb) ? r.outDb.front() : c.steadyOutDb, 0.05);
        EXPECT_FALSE (s.plugin().getBus (true, 1)->isEnabled()) << "the layout is put back";
    }
}

TEST (DynamicsAnalyzer, ExtendsDownwardsWhileStillCompressing)
{
    // A -70 dBFS threshold compresses the whole default staircase; the plug-in makes no noise,
    // so the staircase goes down to its limit of -96 dBFS, where nothing is compressed.
    Slot s (compBundle, compressorSettings ({ { "Threshold", "-70" } }));
    const auto r = s.run();
    ASSERT_TRUE (r.error.isEmpty()) << r.error;
    EXPECT_DOUBLE_EQ (r.lowestInDb, -96.0);
    EXPECT_FALSE (r.stillCompressing);
    EXPECT_NEAR (r.ratio, 4.0, 0.08);
    EXPECT_NEAR (r.thresholdDb, -70.0, 0.2);
    EXPECT_NEAR (r.makeupDb, 0.0, 0.05);
    EXPECT_NEAR (r.burstHighDb, -48.0, 0.2);
}

TEST (DynamicsAnalyzer, UnityGainHasNoCurveAndNoTiming)
{
    Slot s (testplugins::ours ("KeldaraTestEffect"));
    const auto r = s.run();
    ASSERT_TRUE (r.error.isEmpty()) << r.error;
    EXPECT_NEAR (r.ratio, 1.0, 1e-3);
    EXPECT_NEAR (r.makeupDb, 0.0, 1e-3);
    EXPECT_FALSE (r.compressionFound());
    EXPECT_TRUE (std::isnan (r.thresholdDb)) << "no compression, no threshold: " << r.thresholdDb;
    EXPECT_DOUBLE_EQ (r.lowestInDb, -60.0);
    EXPECT_DOUBLE_EQ (r.burstLowDb, -30.0);
    EXPECT_DOUBLE_EQ (r.burstHighDb, -6.0);
    EXPECT_EQ (r.attackMs, -1.0);
    EXPECT_EQ (r.releaseMs, -1.0);
    EXPECT_EQ (r.channel, "left");
}

TEST (DynamicsAnalyzer, TimesTheBurstCannotGiveSayWhy)
{
    // The burst lasts 2 s and 2.5 s are measured after it. Our compressor's attack and release
    // are the times to 63 % of the way; ZaMaximX2 looks ahead, so its gain falls before the burst
    // reaches the output, and it recovers within its 25 ms release (0 to 25 ms).
    struct Case
    {
        const char* what;
        juce::File bundle;
        Settings settings;
        double attackMs, releaseMs; // -1: not measured; the attack within 5 %
        double releaseTolerance;
        const char *attackWhy, *releaseWhy;
    };
    const Case cases[] = {
        { "a wire", testplugins::ours ("KeldaraTestEffect"), {}, -1.0, -1.0, 0.0,
          "less than 1 dB of gain reduction in the burst", "less than 1 dB of gain reduction in the burst" },
        { "a 1 s attack has not settled by the burst's end", compBundle, compressorSettings ({ { "Attack", "1000" } }), -1.0, -1.0, 0.0,
          "the gain was still moving at the end of the 2.0 s burst", "the gain was still moving at the end of the 2.0 s burst" },
        { "a 5 s release outlasts the stretch after the burst", compBundle, compressorSettings ({ { "Release", "5000" } }), 10.0,
          -1.0, 0.0, "", "longer than the 2.5 s measured after the burst" },
        { "a 2 s release fits in it", compBundle, compressorSettings ({ { "Release", "2000" } }), 10.0, 2000.0, 100.0, "", "" },
        { "a look-ahead limiter", testplugins::zam ("ZaMaximX2"), {}, -1.0, 12.5, 12.5,
          "the gain fell before the burst reached the output: a look-ahead", "" },
    };
    for (const auto& c : cases)
    {
        Slot s (c.bundle, c.settings);
        const auto r = s.run();
        ASSERT_TRUE (r.error.isEmpty()) << c.what << ": " << r.error;
        EXPECT_EQ (r.attackUnmeasured, c.attackWhy) << c.what;
        EXPECT_EQ (r.releaseUnmeasured, c.releaseWhy) << c.what;
        if (c.attackMs < 0.0)
            EXPECT_EQ (r.attackMs, -1.0) << c.what;
        else
            EXPECT_NEAR (r.attackMs, c.attackMs, 0.05 * c.attackMs) << c.what;
        if (c.releaseMs < 0.0)
            EXPECT_EQ (r.releaseMs, -1.0) << c.what;
        else
            EXPECT_NEAR (r.releaseMs, c.releaseMs, c.releaseTolerance) << c.what;
    }
}

TEST (DynamicsAnalyzer, ZamCompX2AtFourToOne)
{
    Slot s (testplugins::zam ("ZamCompX2"));
    // Threshold -80..0 dB, ratio 1..20, attack 0.1..100 ms, release 1..500 ms, all linear.
    for (const auto& [name, value] : { std::pair { "Threshold", 0.75f }, { "Ratio", 3.0f / 19.0f }, { "Knee", 0.0f },
                                       { "Makeup", 0.0f }, { "Attack", 0.0f }, { "Release", 1.0f } })
        ASSERT_TRUE (testplugins::setNormalised (s.plugin(), name, value)) << name;

    const auto r = s.run();
    ASSERT_TRUE (r.error.isEmpty()) << r.error;
    EXPECT_NEAR (r.ratio, 4.0, 0.2);
    EXPECT_NEAR (r.thresholdDb, -20.0, 0.5);
    EXPECT_NEAR (r.makeupDb, 0.0, 0.1);
}

TEST (DynamicsAnalyzer, FailuresEndTheRunWithTheirText)
{
    {
        Slot s (testplugins::ours ("KeldaraTestEffect"));
        VhDynamicsAnalyzer::Params params;
        params.sidechain = true;
        const auto r = s.run (params);
        EXPECT_EQ (r.error, "plugin has no sidechain input bus");
        EXPECT_TRUE (r.inDb.empty());
    }
    {
        Slot s (compBundle, compressorSettings());
        int polls = 0;
        const auto r = s.run ({}, [&] { return ++polls > 10; });
        EXPECT_EQ (r.error, "aborted");
    }
    {
        Slot s (compBundle, compressorSettings());
        VhDynamicsAnalyzer::Params params;
        params.sidechain = true;
        int polls = 0;
        const auto r = s.run (params, [&] { return ++polls > 10; });
        EXPECT_EQ (r.error, "aborted");
        EXPECT_FALSE (s.plugin().getBus (true, 1)->isEnabled()) << "a cancelled run puts the layout back too";
    }
    {
        VhSlotManager manager;
        const auto r = VhDynamicsAnalyzer::run (*manager.getSlot (1), {}, nullptr, {});
        EXPECT_EQ (r.error, "no plugin loaded");
        EXPECT_EQ (r.slot, 1);
    }
}

TEST (DynamicsAnalyzer, UpAndDownRetracesAFastCompressorAndProgressRuns)
{
    // With a 1 ms release the way down settles on every step just as the way up does.
    Slot s (compBundle, compressorSettings ({ { "Release", "1" } }));
    VhDynamicsAnalyzer::Params params;
    params.upAndDown = true;
    std::atomic<float> progress { 0.0f };
    float last = 0.0f;
    bool monotonic = true;
    const auto r = VhDynamicsAnalyzer::run (s.slot(), params, &progress, [&] {
        monotonic = monotonic && progress.load() >= last;
        last = progress.load();
        return false;
    });
    ASSERT_TRUE (r.error.isEmpty()) << r.error;
    ASSERT_EQ (r.outDownDb.size(), r.inDb.size());
    EXPECT_EQ (r.outDownDb.back(), r.outDb.back()) << "the top step is played once";
    for (size_t i = 0; i < r.inDb.size(); ++i)
        EXPECT_NEAR (r.outDownDb[i], r.outDb[i], 0.01) << r.inDb[i] << " dBFS";
    EXPECT_TRUE (monotonic);
    EXPECT_FLOAT_EQ (progress.load(), 1.0f);
}
