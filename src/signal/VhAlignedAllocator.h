#pragma once

#include "core/VhBackedReserve.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

/** A standard allocator whose blocks start on an Alignment-byte boundary. A block of a megabyte
    or more is backed with memory at once (vhBackStorage): a long spectrum is written whole right
    after it is allocated, and one request for all its pages costs far less than a fault per page.

    Blocks come from plain malloc, aligned inside a block Alignment bytes larger, never from the C
    library's aligned allocation: that one trims its block to where the alignment happened to fall,
    so a freed spectrum is too small for the next one of the same length unless a free neighbour
    joins it, and whether one does depends on every small allocation before it. The heap then grew
    by a spectrum's size (tens of megabytes at high rates) in some runs and not in others. A block
    of one requested size from plain malloc is always the same size and is reused whole. */
template <typename T, std::size_t Alignment>
struct VhAlignedAllocator
{
    using value_type = T;
    static constexpr std::size_t backedFromBytes = std::size_t { 1 } << 20;
    template <typename U>
    struct rebind
    {
        using other = VhAlignedAllocator<U, Alignment>;
    };

    VhAlignedAllocator() noexcept = default;
    template <typename U>
    VhAlignedAllocator (const VhAlignedAllocator<U, Alignment>&) noexcept
    {
    }

    static_assert (Alignment >= alignof (void*) && (Alignment & (Alignment - 1)) == 0,
                   "the block's own address is kept just before an aligned start");

    T* allocate (std::size_t n)
    {
        // No object may exceed PTRDIFF_MAX bytes, the bound std::allocator keeps too.
        if (n > (PTRDIFF_MAX - Alignment - sizeof (void*)) / sizeof (T))
            throw std::bad_array_new_length();
        const auto bytes = n * sizeof (T);
        void* const block = std::malloc (bytes + Alignment + sizeof (void*));
        if (block == nullptr)
            throw std::bad_alloc();
        const auto start = ((std::uintptr_t) block + sizeof (void*) + Alignment - 1) / Alignment * Alignment;
        reinterpret_cast<void**> (start)[-1] = block;
        auto* values = reinterpret_cast<T*> (start);
        if (bytes >= backedFromBytes)
            vhBackStorage (values, bytes);
        return values;
    }
    void deallocate (T* p, std::size_t) noexcept
    {
        if (p != nullptr)
            std::free (reinterpret_cast<void**> (p)[-1]);
    }

    template <typename U>
    bool operator== (const VhAlignedAllocator<U, Alignment>&) const noexcept
    {
        return true;
    }
};
