#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A sample-exact delay line: push one sample, then read the sample pushed `delay` pushes ago
    (0 reads the sample just pushed). Holds up to maximumDelay samples of history. */
class DelayLine
{
public:
    void prepare (int maximumDelay)
    {
        const auto size = (size_t) juce::nextPowerOfTwo (maximumDelay + 1);
        samples.assign (size, 0.0);
        mask = size - 1;
        writeIndex = 0;
    }

    void clear() { std::fill (samples.begin(), samples.end(), 0.0); }

    void push (double sample) noexcept
    {
        writeIndex = (writeIndex + 1) & mask;
        samples[writeIndex] = sample;
    }

    double read (int delay) const noexcept { return samples[(writeIndex - (size_t) delay) & mask]; }

private:
    std::vector<double> samples;
    size_t mask = 0;
    size_t writeIndex = 0;
};
