#pragma once

#include <juce_core/juce_core.h>

#include "signal/VhSchedulerSwitches.h"

#include <cstdint>
#include <vector>

/** The block times a CPU figure rests on. A block during which the scheduler took the processor
    away from the rendering thread timed other programs' work as well as the plug-in's, so it is
    set aside and the figure rests on the undisturbed blocks (on every block only when none ran
    undisturbed). A run that can play on takes more blocks until the planned number ran
    undisturbed; when fewer than half of them did, the figure carries a note that says so.
    A block whose reading is pending waits for the next reading added, which tells for it too:
    a loop adds every block it plays from its first timed one on, so that a reading covers the
    blocks pending before it.

        VhBlockTimes times (planned);
        times.reserve (2 * planned);
        ... times.add (block.ticks, block.scheduler); until times.complete() or a bound ...
        use times.ticks(), and times.note ("blocks of 512 samples") beside the figure */
class VhBlockTimes
{
public:
    /** Without a plan the figure is meant to rest on every block added. */
    VhBlockTimes() = default;
    /** planned: the undisturbed blocks the figure is meant to rest on. */
    explicit VhBlockTimes (int planned);

    /** Room for this many blocks, so that adding them allocates nothing. */
    void reserve (size_t blocks);

    void add (std::int64_t ticks, VhSchedulerReading reading);

    /** True once the planned number of undisturbed blocks is reached (never without a plan). */
    bool complete() const noexcept;

    /** The ticks the figure rests on, in the order added. */
    const std::vector<std::int64_t>& ticks() const noexcept;

    /** The blocks added whose reading came (none still pending counts). */
    int addedCount() const noexcept { return (int) (undisturbed.size() + interrupted.size()); }
    int undisturbedCount() const noexcept { return (int) undisturbed.size(); }

    /** Empty, or one plain sentence when fewer than half of the planned blocks are known to have
        run undisturbed (a reading shared by several blocks sets them all aside when it moved);
        `what` names the blocks ("blocks of 512 samples"). */
    juce::String note (const juce::String& what) const;

private:
    int planned = 0;
    std::vector<std::int64_t> undisturbed, interrupted, pending;
};
