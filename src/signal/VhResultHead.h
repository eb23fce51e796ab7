#pragma once

#include "core/VhNotMeasured.h"

#include <juce_core/juce_core.h>

/** The head that every one-slot result record begins with. Records derive from it so that the
    head comes first and in this order:

        struct VhHarmonicsResult : VhResultHead { ... };

    Readings inside a record follow two markers: vhNotMeasured means the reading was not taken,
    NaN means it was taken but is undefined. */
struct VhResultHead
{
    int slot = 0;               // 0 for A, 1 for B
    juce::String pluginName;    // the slot's display name when the run started
    juce::String error;         // empty on success
    double sampleRate = 48000.0;
};

/** True when the record carries no error text. Serves every record with an `error` field,
    including those whose head differs in order. */
template <typename Record>
bool resultOk (const Record& record)
{
    return record.error.isEmpty();
}
