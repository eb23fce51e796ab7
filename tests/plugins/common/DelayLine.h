#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

/** std::allocator, but a value made without arguments is left unset (default-initialised), as a
    plain array's is: a vector grown through it writes nothing into its new values. */
template <typename T>
struct UnsetValuesAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UnsetValuesAllocator<U>;
    };

    UnsetValuesAllocator() = default;
    template <typename U>
    UnsetValuesAllocator (const UnsetValuesAllocator<U>&) noexcept
    {
    }

    template <typename U>
    void construct (U* place) noexcept
    {
        ::new (static_cast<void*> (place)) U;
    }
    template <typename U, typename... Args>
    void construct (U* place, Args&&... args)
    {
        ::new (static_cast<void*> (place)) U (std::forward<Args> (args)...);
    }
};

/** A sample-exact delay line: push one sample, then read the sample pushed `delay` pushes ago
    (0 reads the sample just pushed). Holds up to maximumDelay samples of history.

    Clearing writes nothing: a read reaching back beyond the pushes since the last clear returns
    silence instead. A host resets a plug-in before every measurement, and a line sized for seconds
    of delay would otherwise cost megabytes of writes each time however little of it was used.
    For the same reason preparing leaves the line's storage unwritten: only pushed samples are read. */
class DelayLine
{
public:
    void prepare (int maximumDelay)
    {
        // Exactly the history the longest delay reads: every entry of the ring is written in turn,
        // and a ring rounded up to a power of two would write up to twice the memory.
        const auto size = (size_t) maximumDelay + 1;
        if (samples.size() != size)
        {
            samples.clear();
            samples.resize (size);
        }
        length = size;
        writeIndex = 0;
        written = 0;
    }

    void clear() noexcept { written = 0; }

    void push (double sample) noexcept
    {
        const size_t next = writeIndex + 1;
        writeIndex = next == length ? 0 : next;
        samples[writeIndex] = sample;
        written = std::min (written + 1, length);
    }

    double read (int delay) const noexcept
    {
        const auto back = (size_t) delay;
        const size_t at = writeIndex >= back ? writeIndex - back : writeIndex - back + length;
        return back < written ? samples[at] : 0.0;
    }

private:
    std::vector<double, UnsetValuesAllocator<double>> samples;
    size_t length = 0; // the ring's entries: the longest delay's history
    size_t writeIndex = 0;
    size_t written = 0; // pushes since the last clear, at most the line's size
};
