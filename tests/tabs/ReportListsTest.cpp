// What the exports read of the tabs: every result list of the report comes from the one tab that
// holds it, and where live results fill a list the held precision results of plug-ins still
// loaded stand in, as copies that leave the tab's own lists alone.
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhPerfResult.h"
#include "signal/VhStressResult.h"
#include "signal/VhThdSweepResult.h"
#include "tabs/FakeTabContext.h"
#include "tabs/VhAbTab.h"
#include "tabs/VhCompressionTab.h"
#include "tabs/VhCpuTab.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhFrequencyTab.h"
#include "tabs/VhHonestyTab.h"
#include "tabs/VhReportCopies.h"
#include "tabs/VhSoftwareTab.h"
#include "tabs/VhStressTab.h"
#include "tabs/VhWaveformTab.h"
#include "tabs/VhYourAudioTab.h"
#include "verdicts/VhReportRecords.h"

#include <gtest/gtest.h>

namespace
{
struct AllTabs
{
    FakeTabContext window;
    VhFrequencyTab frequency { window };
    VhDistortionTab distortion { window };
    VhCompressionTab compression { window };
    VhWaveformTab waveform { window, distortion };
    VhAbTab ab { window };
    VhCpuTab cpu { window };
    VhHonestyTab honesty { window };
    VhStressTab stress { window };
    VhSoftwareTab software { window };
    VhYourAudioTab yourAudio { window };

    std::vector<VhTabView*> all()
    {
        return { &frequency, &distortion, &compression, &waveform, &ab, &cpu, &honesty, &stress, &software, &yourAudio };
    }
};

/** The report's lists, as addresses, in the record's order. */
std::vector<const void*> listsOf (const VhReportInput& in)
{
    return { in.harmonics, in.thdSweeps, in.imd, in.essSweeps, in.decays, in.curves, in.dynamics,
             in.perf, in.checks, in.stress, in.software, in.renders, in.nulls };
}
} // namespace

TEST (ReportLists, EveryListOfTheReportIsTheCurrentListOfTheOneTabThatHoldsIt)
{
    AllTabs tabs;
    const std::vector<const void*> expected {
        &tabs.distortion.harmonicsResults(), &tabs.distortion.thdSweepResults(), &tabs.distortion.imdResults(),
        &tabs.distortion.essResults(), &tabs.frequency.decayResults(), &tabs.frequency.curveResults(),
        &tabs.compression.dynamicsResults(), &tabs.cpu.perfResults(), &tabs.honesty.checksResults(),
        &tabs.stress.stressResults(), &tabs.software.softwareResults(), &tabs.yourAudio.renderResults(),
        &tabs.ab.nullResults()
    };

    VhReportInput together;
    for (auto* tab : tabs.all())
    {
        // Each tab sets only its own lists: alone, it leaves every other one unset.
        VhReportInput alone;
        tab->addCurrentLists (alone);
        const auto set = listsOf (alone);
        for (size_t i = 0; i < set.size(); ++i)
            EXPECT_TRUE (set[i] == nullptr || set[i] == expected[i]) << "list " << i;
        tab->addCurrentLists (together);
    }
    EXPECT_EQ (listsOf (together), expected);
    EXPECT_EQ (together.key, nullptr) << "the key is worked out for the report only";
}

TEST (ReportLists, HeldPrecisionResultsOfLoadedPlugInsStandInForLiveOnesAsCopies)
{
    AllTabs tabs;
    const auto curve = [] (const juce::String& plugin, double gain)
    {
        VhCurveResult result;
        result.pluginName = plugin;
        result.gainAt1kDb = gain;
        return result;
    };
    const VhStaleTest isStale = [] (int, const juce::String& plugin) { return plugin == "Swapped Out"; };

    struct Case
    {
        const char* name;
        bool live;
        std::vector<double> reportedGains;
    };
    for (const auto& c : { Case { "measured", false, { -20.0 } }, Case { "live", true, { 6.0 } } })
    {
        tabs.frequency.curveResults() = { curve ("Loaded", -20.0) };
        tabs.frequency.curveLive() = c.live;
        tabs.frequency.heldCurveResults() = { curve ("Swapped Out", 3.0), curve ("Loaded", 6.0) };

        VhReportInput input;
        VhReportCopies copies;
        for (auto* tab : tabs.all())
            tab->addCurrentLists (input);
        for (auto* tab : tabs.all())
            tab->addReportStandIns (input, copies, isStale);

        ASSERT_NE (input.curves, nullptr) << c.name;
        std::vector<double> gains;
        for (const auto& result : *input.curves)
            gains.push_back (result.gainAt1kDb);
        EXPECT_EQ (gains, c.reportedGains) << c.name;
        EXPECT_EQ (input.curves == &tabs.frequency.curveResults(), ! c.live) << c.name;
        EXPECT_EQ (tabs.frequency.heldCurveResults().size(), 2u) << c.name << ": the tab's held list stays whole";
        EXPECT_NE (input.key, nullptr) << c.name;
    }
}
