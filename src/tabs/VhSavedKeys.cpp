/*
 * Moves a tab's settings between its fields and the settings file by walking a table of keys.
 * Restoring works out a fallback for each key, reads the stored value by its kind, brings numbers
 * into their range and hands the result to the key's write function; saving runs the read
 * functions the other way.
 */
#include "tabs/VhSavedKeys.h"

#include <algorithm>
#include <cmath>

double readSavedReal (const juce::PropertiesFile& file, const char* key, double current, double lowest, double highest)
{
    if (! file.containsKey (key))
        return current;
    const auto value = file.getValue (key).trim().getDoubleValue();
    const auto text = file.getValue (key).trim().toLowerCase();
    // The text is tested as well as the parsed number, so a stored "nan" or "inf" keeps the
    // current value however it was parsed.
    if (! std::isfinite (value) || text.contains ("nan") || text.contains ("inf"))
        return current;
    return std::clamp (value, lowest, highest);
}

int readSavedWhole (const juce::PropertiesFile& file, const char* key, int current, int lowest, int highest)
{
    // The fallback goes through the clamp too, unlike in readSavedReal, which returns it
    // untouched.
    return std::clamp (file.getIntValue (key, current), lowest, highest);
}

juce::File existingSavedFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

void restoreSavedKeys (const std::vector<VhSavedKey>& keys, const juce::PropertiesFile& file)
{
    for (const auto& k : keys)
    {
        // read runs even when a missing value is set, because the argument of value_or is
        // evaluated first.
        const auto current = k.missing.value_or (k.read());
        switch (k.kind)
        {
            case VhSavedKey::Kind::real: k.write (readSavedReal (file, k.key, current, k.lowest, k.highest)); break;
            case VhSavedKey::Kind::whole:
                k.write (readSavedWhole (file, k.key, (int) current, (int) k.lowest, (int) k.highest));
                break;
            case VhSavedKey::Kind::flag: k.write (file.getBoolValue (k.key, current != 0.0) ? 1.0 : 0.0); break;
        }
    }
}

void saveSavedKeys (const std::vector<VhSavedKey>& keys, juce::PropertiesFile& file)
{
    for (const auto& k : keys)
    {
        switch (k.kind)
        {
            case VhSavedKey::Kind::real: file.setValue (k.key, k.read()); break;
            case VhSavedKey::Kind::whole: file.setValue (k.key, (int) k.read()); break;
            case VhSavedKey::Kind::flag: file.setValue (k.key, k.read() != 0.0); break;
        }
    }
}
