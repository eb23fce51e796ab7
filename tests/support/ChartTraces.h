#pragma once

#include "charts/VhChartModel.h"

namespace testsupport
{
/** The model's trace with this label, or nullptr. */
inline const VhChartTrace* traceLabelled (const VhChartModel& model, const juce::String& label)
{
    for (const auto& trace : model.traces)
        if (trace.label == label)
            return &trace;
    return nullptr;
}
} // namespace testsupport
