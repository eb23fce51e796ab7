#pragma once

#include "support/TemporaryHome.h"

#include <juce_data_structures/juce_data_structures.h>

namespace testsupport
{
/** The value the program saved under the key in its settings file in this home. */
inline juce::String settingsValue (const TemporaryHome& home, const juce::String& key)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile file (home.configFolder().getChildFile ("KELDARA/KELDARA.settings"), options);
    return file.getValue (key);
}
} // namespace testsupport
