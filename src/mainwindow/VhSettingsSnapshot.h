#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The settings of a slot's first plug-in under which some tabs' current results were measured. */
struct VhSettingsSnapshot
{
    juce::String pluginName; // the slot's display name when the record was made
    juce::StringArray settings; // one "name = value" line per parameter
    juce::StringArray keys;     // the tab titles measured with exactly these settings
};

/** Files a run of the given tabs under the plug-in's present settings: the tabs leave every
    record, records left without tabs or made for another plug-in name go, and the record of the
    present settings (found, or appended) gains the tabs. */
void updateSettingsSnapshots (std::vector<VhSettingsSnapshot>& records, const juce::String& pluginName,
                              const juce::StringArray& settings, const juce::StringArray& tabs);

/** The settings the tab's results were last measured at, or nullptr when no run of it is on file. */
const juce::StringArray* settingsMeasuredFor (const std::vector<VhSettingsSnapshot>& records, const juce::String& tab);
