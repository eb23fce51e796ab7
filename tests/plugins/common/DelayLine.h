#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

/** A sample-exact delay line: push one sample, then read the sample pushed `delay` pushes ago
    (0 reads the sample just pushed). Holds up to maximumDelay samples of history.

    Clearing writes nothing: a read reaching back beyond the pushes since the last clear returns
    silence instead. A host resets a plug-in before every measurement, and a line sized for seconds
    of delay would otherwise cost megabytes of writes each time however little of it was used. */
class DelayLine
{
public:
    void prepare (int maximumDelay)
    {
        const auto size = (size_t) juce::nextPowerOfTwo (maximumDelay + 1);
        if (samples.size() != size)
            samples.assign (size, 0.0);
        mask = size - 1;
        writeIndex = 0;
        written = 0;
    }

    void clear() noexcept { written = 0; }

    void push (double sample) noexcept
    {
        writeIndex = (writeIndex + 1) & mask;
        samples[writeIndex] = sample;
        written = std::min (written + 1, samples.size());
    }

    double read (int delay) const noexcept
    {
        return (size_t) delay < written ? samples[(writeIndex - (size_t) delay) & mask] : 0.0;
    }

private:
    std::vector<double> samples;
    size_t mask = 0;
    size_t writeIndex = 0;
    size_t written = 0; // pushes since the last clear, at most the line's size
};
