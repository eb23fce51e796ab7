#include "signal/VhBlockTimes.h"

VhBlockTimes::VhBlockTimes (int plannedBlocks)
    : planned (std::max (0, plannedBlocks))
{
}

void VhBlockTimes::reserve (size_t blocks)
{
    undisturbed.reserve (blocks);
    interrupted.reserve (blocks);
}

void VhBlockTimes::add (std::int64_t ticks, bool wasInterrupted)
{
    (wasInterrupted ? interrupted : undisturbed).push_back (ticks);
}

bool VhBlockTimes::complete() const noexcept
{
    return planned > 0 && undisturbedCount() >= planned;
}

const std::vector<std::int64_t>& VhBlockTimes::ticks() const noexcept
{
    return undisturbed.empty() ? interrupted : undisturbed;
}

juce::String VhBlockTimes::note (const juce::String& what) const
{
    const int wanted = planned > 0 ? planned : addedCount();
    if (2 * undisturbedCount() >= wanted || addedCount() == 0)
        return {};

    const juce::String played (addedCount());
    if (undisturbed.empty())
        return "None of the " + played + " timed " + what
               + " ran without other programs taking the processor: the CPU figures include their work.";
    return "Only " + juce::String (undisturbedCount()) + " of " + played + " timed " + what
           + " ran without other programs taking the processor: the CPU figures rest on those.";
}
