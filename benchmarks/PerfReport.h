#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** ns per sample by block size, read from the table rows of a "--bench-perf" report. */
inline std::map<int, double> perfTableCosts (const juce::String& report)
{
    std::map<int, double> costs;
    bool inTable = false;
    for (const auto& line : juce::StringArray::fromLines (report))
    {
        if (line.startsWith ("  block"))
            inTable = true;
        else if (inTable && line.startsWith ("  "))
        {
            auto cells = juce::StringArray::fromTokens (line, " ", "");
            cells.removeEmptyStrings();
            costs[cells[0].getIntValue()] = cells[1].getDoubleValue();
        }
        else
            inTable = false;
    }
    return costs;
}
