#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

/** A sample-exact delay line: push one sample, then read the sample pushed `delay` pushes ago
    (0 reads the sample just pushed). Holds up to maximumDelay samples of history.

    Clearing zeroes only the samples pushed since the last clear: a host resets a plug-in before
    every measurement, and a line sized for seconds of delay would otherwise cost megabytes of
    writes each time however little of it was used. */
class DelayLine
{
public:
    void prepare (int maximumDelay)
    {
        const auto size = (size_t) juce::nextPowerOfTwo (maximumDelay + 1);
        if (samples.size() == size)
            clear();
        else
            samples.assign (size, 0.0);
        mask = size - 1;
        writeIndex = 0;
        written = 0;
    }

    void clear()
    {
        // The samples pushed since the last clear sit just behind writeIndex, wrapping at the end.
        const auto tail = std::min (written, writeIndex + 1);
        std::fill_n (samples.begin() + (std::ptrdiff_t) (writeIndex + 1 - tail), tail, 0.0);
        std::fill_n (samples.end() - (std::ptrdiff_t) (written - tail), written - tail, 0.0);
        written = 0;
    }

    void push (double sample) noexcept
    {
        writeIndex = (writeIndex + 1) & mask;
        samples[writeIndex] = sample;
        written = std::min (written + 1, samples.size());
    }

    double read (int delay) const noexcept { return samples[(writeIndex - (size_t) delay) & mask]; }

private:
    std::vector<double> samples;
    size_t mask = 0;
    size_t writeIndex = 0;
    size_t written = 0; // pushes since the last clear, at most the line's size
};
