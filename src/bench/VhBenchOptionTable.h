#pragma once

#include "bench/VhBenchArgs.h"

#include <span>

/** What follows an option on the command line. */
enum class VhOptionKind
{
    flag,    // nothing
    text,    // one value that its mode reads itself (a path, a name, an assignment)
    real,    // a real number within the option's range
    integer, // a whole number within the option's range
    words,   // one of the option's words
    size     // WIDTHxHEIGHT (or one number for both), whole numbers within the option's range
};

/** One option a bench mode accepts. */
struct VhOptionSpec
{
    const char* name;
    VhOptionKind kind = VhOptionKind::text;
    /** real, integer and size: the accepted values and the words of the error sentence (its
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
};

/** The command line one bench mode accepts: its mode word, the values that follow the mode word
    (a plug-in path, an output), and its options. */
struct VhModeOptionTable
{
    const char* modeWord;
    int valuesAfterModeWord = 1;
    std::span<const VhOptionSpec> options;
};

/** Reads the whole argument list against the mode's table and returns the first problem as a
    sentence, or empty text: an argument that is no option of the mode, an option without its
    value or with a value that is malformed or out of range, a word that is not one of the
    option's words, an option without the option it needs, and two options that exclude each
    other. A missing value after the mode word is no problem here: the mode's usage line or its
    loader reports it. */
juce::String checkBenchArguments (const juce::StringArray& args, const VhModeOptionTable& table);

/** Options several modes share, with one meaning everywhere. */
namespace VhSharedOptions
{
/** "--param name=value" on slot A, as often as wanted; the loader checks each assignment. */
inline constexpr VhOptionSpec param { "--param" };
inline constexpr VhOptionSpec sampleRate { "--sr", VhOptionKind::real, { nullptr, "a sample rate", 8000.0, 768000.0, " Hz" } };
/** The test levels the window offers for its tones and sweeps. */
inline constexpr VhOptionSpec testLevel { "--level", VhOptionKind::real, { nullptr, "a level", -24.0, 0.0, " dBFS" } };
/** A card's size against its base size, within what one picture (and one video frame) can hold. */
inline constexpr VhOptionSpec cardScale { "--scale", VhOptionKind::real, { nullptr, "a scale", 0.5, 4.0 } };
inline constexpr VhOptionSpec cardShape { "--shape", VhOptionKind::words, {}, "wide|square|portrait" };
/** The tempo the plug-in is told while the user's audio plays through it. */
inline constexpr VhOptionSpec tempo { "--bpm", VhOptionKind::real, { nullptr, "a tempo", 20.0, 400.0, " BPM" } };
/** How much of the user's audio is played through the plug-in, from its start. */
inline constexpr VhOptionSpec renderSeconds { "--seconds", VhOptionKind::real, { nullptr, "a length", 1.0, 3600.0, " s" } };

/** "--type": auto, general, or a word one of the plug-in types begins with. */
juce::String checkPluginTypeOption (const juce::String& word);
inline constexpr VhOptionSpec pluginType { .name = "--type", .checkValue = checkPluginTypeOption };
} // namespace VhSharedOptions
