/*
 * Sorts timed blocks into undisturbed and interrupted lists, holding those without a reading until
 * one arrives. A CPU figure then rests on one list alone: the undisturbed ticks, or the
 * interrupted ones when no block ran undisturbed. Blocks still pending enter neither the counts
 * nor the figure.
 */
#include "signal/VhBlockTimes.h"

VhBlockTimes::VhBlockTimes (int plannedBlocks)
    : planned (std::max (0, plannedBlocks))
{
}

void VhBlockTimes::reserve (size_t blocks)
{
    undisturbed.reserve (blocks);
    interrupted.reserve (blocks);
    pending.reserve (blocks);
}

void VhBlockTimes::add (std::int64_t ticks, VhSchedulerReading reading)
{
    if (reading == VhSchedulerReading::pending)
    {
        pending.push_back (ticks);
        return;
    }
    // One reading settles the waiting blocks too: they go in ahead of this one, which keeps each
    // list in the order added.
    auto& settled = reading == VhSchedulerReading::interrupted ? interrupted : undisturbed;
    settled.insert (settled.end(), pending.begin(), pending.end());
    settled.push_back (ticks);
    pending.clear();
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
    // With 10 planned, 5 undisturbed blocks give no note and 4 do, since 8 < 10.
    if (2 * undisturbedCount() >= wanted || addedCount() == 0)
        return {};

    const juce::String played (addedCount());
    if (undisturbed.empty())
        return "None of the " + played + " timed " + what
               + " is known to have run without other programs taking the processor: the CPU figures may include their work.";
    return "Only " + juce::String (undisturbedCount()) + " of " + played + " timed " + what
           + " are known to have run without other programs taking the processor: the CPU figures rest on those.";
}
