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

/** An integer option's value: the leading decimal integer (white space and a sign first);
    text without digits reads as 0. */
int benchIntValue (const juce::String& text);

/** The value after every "--param" that has one, in order. Every "--param" counts, even one that
    stands where another option's value is read. */
juce::StringArray benchParamArgs (const juce::StringArray& args);

// Option values are checked before anything is prepared: a plug-in prepared at 0 Hz, or an
// analysis of a length that is no power of two, gives no honest number. Each returns an empty
// text when the value is usable, else a sentence naming the option and the allowed range.
juce::String checkSampleRateOption (double sampleRate);
juce::String checkFftSizeOption (int fftSize);

/** The first non-empty text of the option checks, else empty text. */
juce::String firstOptionProblem (std::initializer_list<juce::String> problems);
