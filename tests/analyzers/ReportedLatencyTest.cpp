// Every analyzer reports the latency the plug-in claims when it reads it, also when the plug-in
// announced a change from one of its own threads that is still on its way to the host.

#include "analyzers/VhChecksAnalyzer.h"
#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "analyzers/VhPerfAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/RenderSettings.h"
#include "support/SlotProbe.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
/** Our test effect in slot A, prepared as a measurement prepares it, with its latency claim
    before any audio already taken in by the host. */
struct ClaimingSlot
{
    explicit ClaimingSlot (std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        juce::String error;
        EXPECT_TRUE (slot().loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
        for (const auto& [name, text] : settings)
            EXPECT_TRUE (testplugins::setByText (plugin(), name, text)) << name << " = " << text;
        slot().prepare (testsupport::sampleRate, 512);
        EXPECT_TRUE (testplugins::waitForClaimedLatency (plugin()));
    }

    VhPluginSlot& slot() { return *manager.getSlot (0); }
    juce::AudioPluginInstance& plugin() { return *slotprobe::processor (slot()); }

    VhSlotManager manager;
};

struct Analyzer
{
    const char* name;
    std::function<int (VhPluginSlot&)> reportedLatency; // runs it and returns the latency it reports
};

std::vector<Analyzer> analyzers()
{
    return {
        { "harmonics",
          [] (VhPluginSlot& slot)
          {
              VhHarmonicsAnalyzer::Params p;
              p.fftSize = 8192;
              const auto r = VhHarmonicsAnalyzer::run (slot, p, nullptr, {});
              EXPECT_EQ (r.error, "");
              return r.latencySamples;
          } },
        { "intermodulation",
          [] (VhPluginSlot& slot)
          {
              VhHarmonicsAnalyzer::ImdParams p;
              p.fftSize = 8192;
              const auto r = VhHarmonicsAnalyzer::runImd (slot, p, nullptr, {});
              EXPECT_EQ (r.error, "");
              return r.latencySamples;
          } },
        { "CPU cost",
          [] (VhPluginSlot& slot)
          {
              VhPerfAnalyzer::Params p;
              p.seconds = 0.25;
              p.silenceSeconds = 0.25;
              p.blockSizes = { 256, 512 };
              const auto r = VhPerfAnalyzer::run (slot, p, nullptr, {});
              EXPECT_EQ (r.error, "");
              return r.latencySamples;
          } },
        { "frequency response",
          [] (VhPluginSlot& slot)
          {
              VhCurveAnalyzer::Params p;
              p.sweepSeconds = 1.0;
              p.tailSeconds = 0.5;
              const auto r = VhCurveAnalyzer::run (slot, p, nullptr, {});
              EXPECT_EQ (r.error, "");
              return r.reportedLatency;
          } },
    };
}
} // namespace

TEST (ReportedLatency, EveryAnalyzerSeesAChangeAnnouncedFromTheAudioThread)
{
    // The effect claims 64 samples, and 100 once its first block has run; it tells the host from
    // the thread that runs the block. Each analyzer runs here on the message thread, so nothing
    // else lets the announcement through.
    for (const auto& analyzer : analyzers())
    {
        ClaimingSlot s ({ { "Delay", "100" }, { "Latency", "64" }, { "Latency After First Block", "100" } });
        ASSERT_EQ (s.plugin().getLatencySamples(), 64) << analyzer.name;
        EXPECT_EQ (analyzer.reportedLatency (s.slot()), 100) << analyzer.name;
    }
}

TEST (ReportedLatency, AChangeStillOnItsWayIsReadBeforeTheRender)
{
    // A new "Latency" reaches the plug-in with the next block it plays (as the idle pump plays
    // one), and the plug-in announces it from there. The latency read before the renders, the
    // one the analyzers skip by, must be the new one.
    ClaimingSlot s ({ { "Delay", "300" } });
    ASSERT_TRUE (testplugins::setByText (s.plugin(), "Latency", "300"));
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    s.plugin().processBlock (silence, midi);

    const auto r = VhChecksAnalyzer::run (s.slot(), {}, nullptr, {});
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.reportedLatency, 300);
    EXPECT_NEAR (r.measuredLatency, 300.0, 0.5);
}
