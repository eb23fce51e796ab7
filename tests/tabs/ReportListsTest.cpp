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

#include <functional>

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

/** One list of the report and the tab that holds it. */
struct ListOfTab
{
    std::function<VhTabView* (AllTabs&)> tab;
    /** The tab takes a measured list of one record with that error text: a marker. */
    std::function<void (AllTabs&, const juce::String&)> measure;
    /** The error text of the first record the report's list holds; empty for none. */
    std::function<juce::String (const VhReportInput&)> firstError;
};

template <typename Record, typename Tab>
ListOfTab listOfTab (const std::vector<Record>* VhReportInput::*list, Tab AllTabs::*holder)
{
    return { [holder] (AllTabs& tabs) -> VhTabView* { return &(tabs.*holder); },
             [holder] (AllTabs& tabs, const juce::String& name) {
                 Record record;
                 record.error = name;
                 (tabs.*holder).takeMeasured (std::vector<Record> { record });
             },
             [list] (const VhReportInput& in) {
                 const auto* records = in.*list;
                 return records == nullptr || records->empty() ? juce::String() : records->front().error;
             } };
}
} // namespace

TEST (ReportLists, EveryListOfTheReportIsTheCurrentListOfTheOneTabThatHoldsIt)
{
    AllTabs tabs;
    // In the record's order.
    const std::vector<ListOfTab> lists {
        listOfTab (&VhReportInput::harmonics, &AllTabs::distortion),  listOfTab (&VhReportInput::thdSweeps, &AllTabs::distortion),
        listOfTab (&VhReportInput::imd, &AllTabs::distortion),        listOfTab (&VhReportInput::essSweeps, &AllTabs::distortion),
        listOfTab (&VhReportInput::decays, &AllTabs::frequency),      listOfTab (&VhReportInput::curves, &AllTabs::frequency),
        listOfTab (&VhReportInput::dynamics, &AllTabs::compression),  listOfTab (&VhReportInput::perf, &AllTabs::cpu),
        listOfTab (&VhReportInput::checks, &AllTabs::honesty),        listOfTab (&VhReportInput::stress, &AllTabs::stress),
        listOfTab (&VhReportInput::software, &AllTabs::software),     listOfTab (&VhReportInput::renders, &AllTabs::yourAudio),
        listOfTab (&VhReportInput::nulls, &AllTabs::ab)
    };

    VhReportInput together;
    for (auto* tab : tabs.all())
    {
        // Each tab sets only its own lists: alone, it leaves every other one unset.
        VhReportInput alone;
        tab->addCurrentLists (alone);
        const auto set = listsOf (alone);
        ASSERT_EQ (set.size(), lists.size());
        for (size_t i = 0; i < set.size(); ++i)
            EXPECT_TRUE (set[i] == nullptr || lists[i].tab (tabs) == tab) << "list " << i;
        tab->addCurrentLists (together);
    }
    for (const auto* list : listsOf (together))
        EXPECT_NE (list, nullptr);
    EXPECT_EQ (together.key, nullptr) << "the key is worked out for the report only";

    // The record points at the tab's own current list, not at a copy: what the tab measures
    // later shows there.
    for (size_t i = 0; i < lists.size(); ++i)
    {
        const auto name = "list " + juce::String ((int) i);
        lists[i].measure (tabs, name);
        EXPECT_EQ (lists[i].firstError (together), name);
    }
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
        // The precision curves are held aside by a live one; a measured one then takes its place.
        tabs.frequency.takeMeasured (std::vector<VhCurveResult> { curve ("Swapped Out", 3.0), curve ("Loaded", 6.0) });
        tabs.frequency.takeLive ({ curve ("Loaded", -20.0) });
        if (! c.live)
            tabs.frequency.takeMeasured (std::vector<VhCurveResult> { curve ("Loaded", -20.0) });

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
        VhReportInput current;
        tabs.frequency.addCurrentLists (current);
        EXPECT_EQ (input.curves == current.curves, ! c.live) << c.name;
        EXPECT_EQ (tabs.frequency.heldCurveResults().size(), 2u) << c.name << ": the tab's held list stays whole";
        EXPECT_NE (input.key, nullptr) << c.name;
    }
}
