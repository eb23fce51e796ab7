#pragma once

/** Sets the allocator up for measurements, once at start-up, before the first one. A measurement
    allocates and frees buffers of megabytes many times over, and on some machines (virtual ones
    above all) the first write to each 4 kB page costs more than the analysis that fills it:
    - memory the program frees is kept for its next allocations instead of being handed back to
      the system at once (memory handed back is faulted in afresh on its next use); it stays with
      the process until it ends, bounded by the largest set of buffers alive at once;
    - the heap's next 512 MB of address space is taken at once, untouched, and marked for huge
      pages, so that a buffer placed there is faulted in 2 MB at a time, the plug-in's own
      buffers included. Pages still arrive only when written: the resident memory grows with
      what is used, by at most part of a huge page more at the heap's top. The heap's free
      space below the first whole huge page of that space is held unused, so that no buffer
      lies there, in pages of 4 kB;
    - every thread allocates from that one heap, a render on a thread of its own included.
    Does nothing where the allocator offers no such settings; where the system gives no huge
    pages, the pages arrive 4 kB at a time as before. */
void vhSetUpMeasurementHeap();
