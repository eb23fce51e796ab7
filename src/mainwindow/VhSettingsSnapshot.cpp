/*
 * Keeps a list that pairs settings with the tabs measured under them, moving a tab to its new
 * record on each run.
 */
#include "mainwindow/VhSettingsSnapshot.h"

#include <algorithm>

void updateSettingsSnapshots (std::vector<VhSettingsSnapshot>& records, const juce::String& pluginName,
                              const juce::StringArray& settings, const juce::StringArray& tabs)
{
    for (auto& record : records)
        for (const auto& tab : tabs)
            record.keys.removeString (tab);

    // Runs after the tabs were taken out, since that is what can leave a record empty.
    records.erase (std::remove_if (records.begin(), records.end(),
                                   [&] (const VhSettingsSnapshot& r) { return r.keys.isEmpty() || r.pluginName != pluginName; }),
                   records.end());

    auto match = std::find_if (records.begin(), records.end(), [&] (const VhSettingsSnapshot& r) { return r.settings == settings; });
    if (match == records.end())
    {
        // push_back may move the vector's storage and invalidate match, so the iterator is taken
        // afresh.
        records.push_back ({ pluginName, settings, {} });
        match = records.end() - 1;
    }
    for (const auto& tab : tabs)
        match->keys.addIfNotAlreadyThere (tab);
}

const juce::StringArray* settingsMeasuredFor (const std::vector<VhSettingsSnapshot>& records, const juce::String& tab)
{
    for (const auto& record : records)
        if (record.keys.contains (tab))
            return &record.settings;
    return nullptr;
}
