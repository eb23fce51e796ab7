#pragma once

#include "core/VhBackedReserve.h"

#include <cstddef>
#include <new>

/** A standard allocator whose blocks start on an Alignment-byte boundary. A block of a megabyte
    or more is backed with memory at once (vhBackStorage): a long spectrum is written whole right
    after it is allocated, and one request for all its pages costs far less than a fault per page. */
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

    T* allocate (std::size_t n)
    {
        auto* block = static_cast<T*> (::operator new (n * sizeof (T), std::align_val_t { Alignment }));
        if (n * sizeof (T) >= backedFromBytes)
            vhBackStorage (block, n * sizeof (T));
        return block;
    }
    void deallocate (T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t { Alignment }); }

    template <typename U>
    bool operator== (const VhAlignedAllocator<U, Alignment>&) const noexcept
    {
        return true;
    }
};
