#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <sys/mman.h>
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

/** UnsetValuesAllocator, but straight from the system: each block is a mapping of its own, left
    untouched, whose pages are faulted in only when first written. For storage a plug-in holds ready
    but seldom writes: it costs no memory until used, and it does not lie in the host's heap between
    the host's own buffers. */
template <typename T>
struct FreshPagesAllocator : UnsetValuesAllocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = FreshPagesAllocator<U>;
    };

    FreshPagesAllocator() = default;
    template <typename U>
    FreshPagesAllocator (const FreshPagesAllocator<U>&) noexcept
    {
    }

    T* allocate (std::size_t n)
    {
        void* pages = mmap (nullptr, n * sizeof (T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*> (pages);
    }
    void deallocate (T* values, std::size_t n) noexcept { munmap (values, n * sizeof (T)); }
};

/** A sample-exact delay line: push one sample, then read the sample pushed `delay` pushes ago
    (0 reads the sample just pushed). Holds up to maximumDelay samples of history.

    Clearing writes nothing: a read reaching back beyond the pushes since the last clear returns
    silence instead. A host resets a plug-in before every measurement, and a line sized for seconds
    of delay would otherwise cost megabytes of writes each time however little of it was used.
    For the same reason preparing leaves the line's storage unwritten: only pushed samples are read.
    The allocator places the storage: DelayLine in the heap, SeldomWrittenDelayLine in pages of
    its own. The allocator's values are what the line holds: a pushed sample is rounded to them
    once, and a read gives it back as a double. */
template <typename Allocator>
class BasicDelayLine
{
    using Value = typename Allocator::value_type;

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
        clear();
    }

    // The ring starts again at its start: measurements after resets write the same pages of a
    // long line, not the next stretch of it each time.
    void clear() noexcept
    {
        writeIndex = 0;
        written = 0;
    }

    void push (double sample) noexcept
    {
        const size_t next = writeIndex + 1;
        writeIndex = next == length ? 0 : next;
        samples[writeIndex] = (Value) sample;
        written = std::min (written + 1, length);
    }

    double read (int delay) const noexcept
    {
        const auto back = (size_t) delay;
        const size_t at = writeIndex >= back ? writeIndex - back : writeIndex - back + length;
        return back < written ? (double) samples[at] : 0.0;
    }

    /** Lets the storage go; the line holds nothing until prepared again. */
    void release()
    {
        std::vector<Value, Allocator>().swap (samples);
        length = 0;
        clear();
    }

private:
    std::vector<Value, Allocator> samples;
    size_t length = 0; // the ring's entries: the longest delay's history
    size_t writeIndex = 0;
    size_t written = 0; // pushes since the last clear, at most the line's size
};

using DelayLine = BasicDelayLine<UnsetValuesAllocator<double>>;
/** For samples that are floats to begin with: the same values in half the memory. */
using FloatDelayLine = BasicDelayLine<UnsetValuesAllocator<float>>;
using SeldomWrittenDelayLine = BasicDelayLine<FreshPagesAllocator<double>>;
