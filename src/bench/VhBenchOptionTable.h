#pragma once

#include "bench/VhBenchArgs.h"

#include <functional>
#include <span>
#include <vector>

/** What follows an option on the command line. */
enum class VhOptionKind
{
    flag,    // nothing
    text,    // one value that its mode reads itself (a path, a name, an assignment)
    real,    // a real number within the option's range
    integer, // a whole number within the option's range
    words    // one of the option's words
};

/** One option a bench mode accepts. */
struct VhOptionSpec
{
    const char* name;
    VhOptionKind kind = VhOptionKind::text;
    /** real and integer: the accepted values and the words of the error sentence (its
        option is this spec's name). */
    VhOptionRange range { nullptr, "", 0.0, 0.0 };
    /** words: the accepted words, separated by "|". */
    const char* words = "";
    /** text: a check of the value, returning its error sentence or empty text. */
    juce::String (*checkValue) (const juce::String& value) = nullptr;
    /** Another option this one only works together with, or empty. */
    const char* needs = "";
    /** Another option this one cannot go with, or empty. */
    const char* excludes = "";
    /** The value may be left out: the option then stands alone, and an argument that starts with
        "--" after it is the next option. */
    bool valueOptional = false;
    /** words: a word is accepted in any letter case. */
    bool wordsInAnyCase = false;
    /** What the usage line shows after the name: for text the kind of value ("path", "out.png"),
        for the other kinds the accepted values when the range alone does not say them; empty: the
        range or the words. */
    const char* usageValue = "";
    /** The option may be given more than once and every value counts. */
    bool repeats = false;
};

/** The command line one bench mode accepts: its mode word, the values that follow the mode word
    (a plug-in path, an output), and its options. */
struct VhModeOptionTable
{
    const char* modeWord;
    int valuesAfterModeWord = 1;
    std::vector<VhOptionSpec> options;
    /** What the usage line shows after the mode word: the values that follow it, and any option
        the mode cannot do without. An option named here is not repeated among the optional ones. */
    const char* usageValues = "<path>";
};

/** An option's value as typed: empty for a flag, for an optional value left out and for an option
    that ended the list. */
struct VhOptionValue
{
    const juce::String& option;
    const juce::String& text;

    double real (VhOptionTexts& texts) const { return texts.real (option, text); }
    int integer (VhOptionTexts& texts) const { return texts.integer (option, text); }
};

/** Reads the whole argument list against the table, in one pass: hands the values after each mode
    word to takeValues and every option's value to takeOption with the option's row in the table,
    and returns the first problem as a sentence, or empty text: an argument
    that is no option of the mode (skipped), an option without its value or with a value that is
    malformed or out of range, a word that is not one of the option's words, an option without the
    option it needs, and two options that exclude each other. A missing value after the mode word is
    no problem here: the mode's usage line or its loader reports it. */
juce::String readBenchArguments (const juce::StringArray& args, const VhModeOptionTable& table,
                                 const std::function<void (const juce::StringArray& values)>& takeValues,
                                 const std::function<void (size_t row, const VhOptionValue& value)>& takeOption);

/** "KELDARA <mode word> <usage values> [--option value]...": every option of the table with the
    values it accepts, in table order. */
juce::String benchUsageLine (const VhModeOptionTable& table);

/** One option of a mode and where its value goes in the mode's option record. */
template <typename Options>
struct VhOptionRow
{
    VhOptionSpec spec;
    /** Stores the value in the record; a later option replaces an earlier one's value unless the
        option repeats. */
    void (*take) (Options&, const VhOptionValue&);
};

/** A mode's whole command line: the table that checks it and prints its usage, and where each value
    goes in the mode's option record. */
template <typename Options>
struct VhModeArguments
{
    const char* modeWord;
    int valuesAfterModeWord;
    const char* usageValues;
    /** Stores the values after the mode word (always valuesAfterModeWord of them, empty past the
        end of the list) in the record. */
    void (*takeValues) (Options&, const juce::StringArray& values);
    std::span<const VhOptionRow<Options>> rows;

    VhModeOptionTable table() const
    {
        VhModeOptionTable table { modeWord, valuesAfterModeWord, {}, usageValues };
        for (const auto& row : rows)
            table.options.push_back (row.spec);
        return table;
    }

    /** Fills the record from the arguments and returns the first problem, or empty text. */
    juce::String read (const juce::StringArray& args, Options& options) const
    {
        return readBenchArguments (
            args, table(), [&] (const juce::StringArray& values) { takeValues (options, values); },
            [&] (size_t row, const VhOptionValue& value) { rows[row].take (options, value); });
    }
};

/** Options several modes share, with one meaning everywhere. */
namespace VhSharedOptions
{
/** "--param name=value" on slot A, as often as wanted; the loader checks each assignment. */
inline constexpr VhOptionSpec param { .name = "--param", .usageValue = "name=0..1", .repeats = true };
inline constexpr VhOptionSpec sampleRate { "--sr", VhOptionKind::real, sampleRateRange };
inline constexpr VhOptionSpec testLevel { "--level", VhOptionKind::real, testLevelRange };
inline constexpr VhOptionSpec fftSize { "--fft", VhOptionKind::integer, fftSizeRange };
/** A test tone's frequency, whose highest value is half the rate the run uses. */
inline constexpr VhOptionSpec toneFrequency { .name = "--freq", .usageValue = "hz (above 0, below half the rate)" };
/** A card's size against its base size, within what one picture (and one video frame) can hold. */
inline constexpr VhOptionSpec cardScale { "--scale", VhOptionKind::real, { nullptr, "a scale", 0.5, 4.0 } };
inline constexpr VhOptionSpec cardShape { "--shape", VhOptionKind::words, {}, "wide|square|portrait" };
/** The tempo the plug-in is told while the user's audio plays through it. */
inline constexpr VhOptionSpec tempo { "--bpm", VhOptionKind::real, { nullptr, "a tempo", 20.0, 400.0, " BPM" } };
/** How much of the user's audio is played through the plug-in, from its start. */
inline constexpr VhOptionSpec renderSeconds { "--seconds", VhOptionKind::real, { nullptr, "a length", 1.0, 3600.0, " s" } };

/** "--type": auto, general, or a word one of the plug-in types begins with. */
juce::String checkPluginTypeOption (const juce::String& word);
inline constexpr VhOptionSpec pluginType { .name = "--type", .checkValue = checkPluginTypeOption, .usageValue = "<type>|auto" };
} // namespace VhSharedOptions

/** The "--param" row of a mode whose option record collects the assignments in `assignments`. */
template <typename Options>
inline constexpr VhOptionRow<Options> vhParamRow { VhSharedOptions::param,
                                                   [] (Options& o, const VhOptionValue& v) { o.assignments.add (v.text); } };
