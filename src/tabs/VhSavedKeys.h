#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <vector>

/** One setting a tab keeps in the settings file: its key, the range a stored number is clamped
    into (a value outside it, or not a number, never reaches a measurement), the value a missing
    key gives (none: the field keeps what it holds) and the field, read and written as a number
    (a flag as 0 or 1, a choice as its saved number). */
struct VhSavedKey
{
    enum class Kind
    {
        real,  // a number; a stored text that is no finite number leaves the field alone
        whole, // a whole number, as a view's or mode's saved number
        flag   // true or false
    };

    const char* key;
    Kind kind;
    double lowest = 0.0, highest = 1.0;
    std::function<double()> read;
    std::function<void (double)> write;
    std::optional<double> missing = std::nullopt;
};

/** The levels a saved test level is clamped into, in dBFS: the range the level chips offer. */
inline constexpr double savedLevelLowestDb = -60.0, savedLevelHighestDb = 6.0;

/** Reads every key of the table from the file into its field. */
void restoreSavedKeys (const std::vector<VhSavedKey>& keys, const juce::PropertiesFile& file);

/** Writes every key of the table from its field into the file. */
void saveSavedKeys (const std::vector<VhSavedKey>& keys, juce::PropertiesFile& file);

/** The stored number of a real key clamped into its range; current when the key is missing or
    holds no finite number. */
double readSavedReal (const juce::PropertiesFile& file, const char* key, double current, double lowest, double highest);

/** The stored whole number of a key clamped into its range; current when the key is missing. */
int readSavedWhole (const juce::PropertiesFile& file, const char* key, int current, int lowest, int highest);

/** A saved path that names a file that exists, else none. */
juce::File existingSavedFile (const juce::String& path);
