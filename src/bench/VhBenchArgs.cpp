#include "bench/VhBenchArgs.h"

#include <cmath>
#include <limits>

juce::String VhBenchCursor::nextBenchArg()
{
    if (index + 1 < args.size())
        return args[++index];
    return {};
}

int benchIntValue (const juce::String& text)
{
    auto t = text.trimStart();
    bool negative = false;
    if (t.startsWithChar ('-') || t.startsWithChar ('+'))
    {
        negative = t.startsWithChar ('-');
        t = t.substring (1);
    }
    const auto digits = t.initialSectionContainingOnly ("0123456789");
    if (digits.isEmpty())
        return 0;
    const auto value = digits.length() > 10 ? (juce::int64) std::numeric_limits<int>::max()
                                            : juce::jmin (digits.getLargeIntValue(), (juce::int64) std::numeric_limits<int>::max());
    return (int) (negative ? -value : value);
}

juce::StringArray benchParamArgs (const juce::StringArray& args)
{
    juce::StringArray assignments;
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--param")
            assignments.add (args[i + 1]);
    return assignments;
}

juce::String checkSampleRateOption (double sampleRate)
{
    if (std::isfinite (sampleRate) && sampleRate >= 8000.0 && sampleRate <= 768000.0)
        return {};
    return "--sr needs a sample rate between 8000 and 768000 Hz (got " + juce::String (sampleRate) + ")";
}

juce::String checkFftSizeOption (int fftSize)
{
    if (fftSize >= 1024 && fftSize <= 1048576 && juce::isPowerOfTwo (fftSize))
        return {};
    return "--fft needs a power of two between 1024 and 1048576 (got " + juce::String (fftSize) + ")";
}

juce::String firstOptionProblem (std::initializer_list<juce::String> problems)
{
    for (const auto& problem : problems)
        if (problem.isNotEmpty())
            return problem;
    return {};
}
