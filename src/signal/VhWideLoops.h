#pragma once

// A function whose loops work value by value, each value by the same operations whatever the
// register width: made twice, and the copy for 256-bit registers runs where the processor has
// them. The compiler then takes four values at a time where the plain copy takes two (a division
// or a conversion costs about as much either way), and fuses no product into a sum, so both
// copies give the same values to the bit.
#if defined(__x86_64__) && defined(__GNUC__)
 #define VH_WIDE_LOOPS __attribute__ ((target_clones ("avx2", "default"), optimize ("fp-contract=off")))
#else
 #define VH_WIDE_LOOPS
#endif
