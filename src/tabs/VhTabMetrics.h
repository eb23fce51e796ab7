#pragma once

#include "verdicts/VhReportRecords.h"

#include <vector>

struct VhWaveformResult;

// The headline rows of one result record of the FREQUENCY, DISTORTION, COMPRESSION and WAVEFORM
// tabs, in the order the metrics strip shows them. `tag` is the record's channel tag ("L", "R" or
// empty); a non-empty tag leads the rows as "CH". Every builder expects a usable record (no error
// text); a failed record makes a group of its own with only the error.

using VhMetricRows = std::vector<VhMetric>;

/** Appends a row of the label, the value text, the grade and the detail line. */
void addRow (VhMetricRows& rows, juce::String label, juce::String value, int grade = 0, juce::String detail = {});

VhMetricRows thdSweepMetrics (const VhThdSweepResult& result, const juce::String& tag);
VhMetricRows imdMetrics (const VhImdResult& result, const juce::String& tag);
VhMetricRows essMetrics (const VhImpulseResult& result, const juce::String& tag);
VhMetricRows decayMetrics (const VhDecayResult& result, const juce::String& tag);
VhMetricRows waveformMetrics (const VhWaveformResult& result);
VhMetricRows compressionMetrics (const VhDynamicsResult& result, const juce::String& tag);

/** The single-tone rows; `list` is the list that holds the record, read for the left-against-right
    THD difference when the record is the left channel. */
VhMetricRows singleToneMetrics (const VhHarmonicsResult& result, const juce::String& tag,
                                const std::vector<VhHarmonicsResult>& list);

/** The frequency-response rows of a run of records of one slot, built from its first record;
    `list` is read for the run's count, the repeat check and the left-against-right comparison. */
VhMetricRows frequencyMetrics (const VhCurveResult& first, const juce::String& tag,
                               const std::vector<VhCurveResult>& list);
