#pragma once

#include "verdicts/VhVerdict.h"
#include "verdicts/VhVerdictSummary.h"

#include <juce_core/juce_core.h>

#include <vector>

// Plain records that carry measured facts from where they are gathered (the window's results, the
// bench modes) to where they become text and pictures (the markdown report, the cards, the
// metrics strip). Data only; each owns its texts and lists.

struct VhChecksResult;
struct VhCurveResult;
struct VhDecayResult;
struct VhDynamicsResult;
struct VhHarmonicsResult;
struct VhImdResult;
struct VhImpulseResult;
struct VhKey;
struct VhMaterialResult;
struct VhNullResult;
struct VhPerfResult;
struct VhSoftwareResult;
struct VhStressResult;
struct VhThdSweepResult;

/** The settings in force during a group of tests, when the controls changed between tests. */
struct VhReportSettingsBlock
{
    juce::StringArray tests;    // names of the tests the block applies to
    juce::StringArray settings; // one line per control
};

/** One plug-in section of the report. */
struct VhReportPlugin
{
    int slot = 0;                // 0 for A, 1 for B
    juce::String name;           // the slot's display name
    juce::String format;         // "VST3", or "Hardware" for the hardware insert
    juce::String manufacturer;   // of the first chain member
    juce::String version;        // of the first chain member
    juce::String category;       // of the first chain member
    int latency = 0;             // reported latencies of the members not bypassed, in samples
    juce::String testedAs;       // the checkup plan sentence for the slot's type (A and B only)
    juce::StringArray settings;  // the first plug-in's control settings at report time
    std::vector<VhReportSettingsBlock> settingsBlocks;
};

/** The input of the markdown report. The result lists belong to the builder and must outlive
    the report call; a null list was not measured. */
struct VhReportInput
{
    juce::String version;         // the program's version, for the setup line
    double sampleRate = 48000.0;  // base sample rate of the measurements
    std::vector<VhReportPlugin> plugins; // one per loaded slot, in slot order

    const std::vector<VhHarmonicsResult>* harmonics = nullptr;
    const std::vector<VhThdSweepResult>* thdSweeps = nullptr;
    const std::vector<VhImdResult>* imd = nullptr;
    const std::vector<VhImpulseResult>* essSweeps = nullptr; // one-sweep distortion against frequency
    const std::vector<VhDecayResult>* decays = nullptr;
    const std::vector<VhCurveResult>* curves = nullptr;
    const std::vector<VhDynamicsResult>* dynamics = nullptr;
    const std::vector<VhPerfResult>* perf = nullptr;
    const std::vector<VhChecksResult>* checks = nullptr;
    const std::vector<VhStressResult>* stress = nullptr;
    const std::vector<VhSoftwareResult>* software = nullptr;
    const std::vector<VhMaterialResult>* renders = nullptr;
    const std::vector<VhNullResult>* nulls = nullptr;
    const VhKey* key = nullptr;   // the key detected in the user's audio
};

/** One slot's checkup summary, for the checkup card and the checkup bench mode. */
struct VhCheckupGrades
{
    int slot = 0;
    juce::String name; // the slot's display name
    VhVerdictSummary summary;
};

/** One headline number. */
struct VhMetric
{
    VhMetric (juce::String metricLabel, juce::String metricValue, int metricGrade, juce::String metricDetail)
        : label (std::move (metricLabel)), value (std::move (metricValue)), grade (metricGrade), detail (std::move (metricDetail))
    {
    }

    juce::String label;  // "THD @1k"
    juce::String value;  // formatted with its unit
    int grade = 0;       // 0 none, 1 good, 2 ok, 3 warn, 4 bad
    juce::String detail;
};

/** The headline numbers of one slot. */
struct VhMetricGroup
{
    int slot = 0;        // -1 for a group of no single slot, such as A minus B
    juce::String name;   // the plug-in's name from the results
    std::vector<VhMetric> metrics;
    juce::String error;  // the measurement's failure text; empty when measured (then metrics is empty)
};

/** One entry of a tab's verdict list. */
struct VhSlotVerdict
{
    int slot = 0; // the slot the verdict is about
    VhVerdict verdict;
    juce::String conditions {};      // what its result was measured at that the page's chips do not show
                                     // ("tone at +5.9 dBFS"); empty when they show it
    juce::String settingsChanged {}; // the setting its result was measured at once the plug-in's
                                     // settings changed since (settingsChangedNote); empty while they hold
};

/** One side of the scoreboard and shootout cards. */
struct VhScoreboardSide
{
    int slot = 0;
    juce::String name;
    juce::String note;   // drawn in the palette's fourteenth colour when not empty
    std::vector<VhMetric> metrics;
    VhVerdict verdict;   // the side's headline verdict
};
