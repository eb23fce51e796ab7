#pragma once

#include <cstddef>
#include <new>

/** A standard allocator whose blocks start on an Alignment-byte boundary. */
template <typename T, std::size_t Alignment>
struct VhAlignedAllocator
{
    using value_type = T;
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

    T* allocate (std::size_t n) { return static_cast<T*> (::operator new (n * sizeof (T), std::align_val_t { Alignment })); }
    void deallocate (T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t { Alignment }); }

    template <typename U>
    bool operator== (const VhAlignedAllocator<U, Alignment>&) const noexcept
    {
        return true;
    }
};
