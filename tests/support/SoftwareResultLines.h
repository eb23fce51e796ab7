#pragma once

#include "bench/VhSoftwareBenchReport.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "verdicts/report/VhAiReport.h"

// The lines a software-test result prints: in the bench's report and in the markdown report of one
// plug-in named "Subject".
namespace softwarelines
{
inline juce::StringArray bench (const VhSoftwareResult& r)
{
    CaptureStdout capture;
    printSoftwareReport (r, "VST3", 1.0);
    return reportlines::split (capture.text());
}

inline juce::StringArray report (const VhSoftwareResult& r)
{
    const std::vector<VhSoftwareResult> software { r };
    VhReportInput input;
    input.software = &software;
    VhReportPlugin plugin;
    plugin.name = "Subject";
    plugin.format = "VST3";
    input.plugins.push_back (plugin);
    return reportlines::split (buildAiReport (input));
}
} // namespace softwarelines
