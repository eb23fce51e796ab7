#pragma once

#include "verdicts/VhReportRecords.h"
#include "verdicts/VhSoftwareResult.h"
#include "verdicts/report/VhReportFormats.h"

// The sections of the markdown report, in the order the report writes them. Each appends nothing
// when its results are missing or failed. `slot` is the plug-in's slot, by which its results are found.

/** Single tone, THD sweeps, intermodulation, one-sweep distortion and reverb decay. */
void appendDistortionSections (VhReportOut& out, const VhReportInput& input, int slot);

/** The response runs (with the across-runs table when there are two or more) and the compressor curve. */
void appendResponseSections (VhReportOut& out, const VhReportInput& input, int slot);

/** The trust checks. */
void appendHonestySection (VhReportOut& out, const VhReportInput& input, int slot);

/** The stress tests. */
void appendStressSection (VhReportOut& out, const VhReportInput& input, int slot);

/** The seven software tests. */
void appendSoftwareSection (VhReportOut& out, const VhReportInput& input, int slot);

/** The software tests that failed, crashed or hung, in test order, or "all pass"; empty when the
    result is absent or failed. */
juce::String softwareFailuresText (const VhSoftwareResult* result);

/** The CPU cost, from the perf result or else from the distortion test's timing. */
void appendCpuSection (VhReportOut& out, const VhReportInput& input, int slot);

/** The render of the user's audio, the pitch on that voice and the resonance test. */
void appendMaterialSections (VhReportOut& out, const VhReportInput& input, int slot);

/** The control settings during the tests. */
void appendSettingsSection (VhReportOut& out, const VhReportPlugin& plugin);

/** The comparison of the first two plug-ins. */
void appendHeadToHead (VhReportOut& out, const VhReportInput& input);

/** One section per null result without error. */
void appendNullSections (VhReportOut& out, const VhReportInput& input);
