#pragma once

#include <juce_core/juce_core.h>

/** The argument cursor of one bench handler's scan loop. nextBenchArg moves to the next
    argument and returns it, or returns empty text at the end of the list without moving, so a
    value is never read again as an option or a path. */
struct VhBenchCursor
{
    explicit VhBenchCursor (const juce::StringArray& arguments) : args (arguments) {}

    bool atEnd() const { return index >= args.size(); }
    const juce::String& current() const { return args.getReference (index); }
    void advance() { ++index; }

    juce::String nextBenchArg();

    const juce::StringArray& args;
    int index = 0;
};

/** The whole text read as a real number: optional sign, digits with an optional decimal point,
    optional exponent. NaN for any other text, so "12abc", "nan" and "" are no numbers. */
double strictRealValue (const juce::String& text);

/** The numeric options of one bench mode as they were typed. Reading an option keeps its text (a
    later one replaces an earlier) and returns the whole text read as a number: "2.5e3" is no
    integer and "12abc" no number, so that a checked value is always the one the user wrote. */
class VhOptionTexts
{
public:
    /** The text read by strictRealValue. */
    double real (const juce::String& option, const juce::String& text);

    /** Optional sign and decimal digits, within int; for any other text the smallest int, which no
        option accepts. */
    int integer (const juce::String& option, const juce::String& text);

    /** The text typed after the option ("nothing" when the option ended the list), or the value
        itself when the option was not given. */
    juce::String given (const juce::String& option, double value) const;

private:
    juce::StringPairArray texts { false };
};

/** The values one numeric option accepts, and the words of its error sentence: "<option> needs
    <what> between <lowest> and <highest><unit> (got <text typed>)", or "above ... and below ..."
    when both ends are excluded. */
struct VhOptionRange
{
    const char* option;
    const char* what;
    double lowest;
    double highest;
    const char* unit = "";
    bool endsExcluded = false;
    bool powerOfTwo = false;
};

inline constexpr VhOptionRange sampleRateRange { "--sr", "a sample rate", 8000.0, 768000.0, " Hz" };
inline constexpr VhOptionRange fftSizeRange { .option = "--fft", .what = "a power of two", .lowest = 1024.0,
                                              .highest = 1048576.0, .powerOfTwo = true };
/** The test levels the window offers for its tones and sweeps: -24 to 0 dBFS. */
inline constexpr VhOptionRange testLevelRange { "--level", "a level", -24.0, 0.0, " dBFS" };

// Option values are checked before anything is loaded: a plug-in prepared at 0 Hz, a tone above
// half the rate or an analysis of a length that is no power of two gives no honest number. Each
// check returns an empty text when the value is usable, else the option's error sentence.
juce::String checkOptionRange (const VhOptionRange& range, double value, const VhOptionTexts& texts);

/** The values a range accepts as a usage line shows them: "8000..768000 Hz", "a power of two
    1024..1048576", "above 0 and below 10 s". */
juce::String optionRangeText (const VhOptionRange& range);

juce::String checkSampleRateOption (double sampleRate, const VhOptionTexts& texts);
juce::String checkFftSizeOption (int fftSize, const VhOptionTexts& texts);
/** A test tone lies above 0 Hz and below half the sample rate. */
juce::String checkToneFrequencyOption (double frequency, double sampleRate, const VhOptionTexts& texts);
/** The test levels the window offers for its tones and sweeps: -24 to 0 dBFS. */
juce::String checkTestLevelOption (double levelDb, const VhOptionTexts& texts);

/** An audio file named on the command line that cannot be read is refused before anything is
    loaded, with the reader's "could not read <name>: <reason>"; empty text when it opens. */
juce::String checkAudioFileOption (const juce::File& file);

/** The first non-empty text of the option checks, else empty text. */
juce::String firstOptionProblem (std::initializer_list<juce::String> problems);
