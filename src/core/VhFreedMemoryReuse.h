#pragma once

/** Asks the allocator to keep memory the program frees for its next allocations instead of
    handing it back to the system at once. A measurement allocates and frees buffers of megabytes
    many times over; memory handed back has to be faulted in afresh on its next use, which on a
    virtual machine can cost more than the analysis that fills it. The memory stays with the
    process until it ends, bounded by the largest set of buffers alive at once. Called once at
    start-up, before the first measurement; does nothing where the allocator offers no such
    setting. */
void vhKeepFreedMemoryForReuse();
