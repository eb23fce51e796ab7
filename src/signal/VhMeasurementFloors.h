#pragma once

#include <juce_core/juce_core.h>

// What each analyzer can resolve, and the texts for readings below it. The test signals are single
// precision: a sample carries a 24-bit mantissa, so its rounding step is 2^-24 of its own size
// (-144.5 dB). Two renders that differ only in the order of their arithmetic differ by a few such
// steps; a difference, residual or offset below -140 dB relative to the signal (or to full scale)
// cannot be told from that rounding and is reported as below the floor, never as a number.
namespace vhfloor
{
/** A vs B: the residual's energy relative to A's output, over the full band and 20 Hz - 20 kHz. */
inline constexpr double nullDb = -140.0;
/** YOUR AUDIO: the loudness-matched residual of the render relative to the dry file, and the
    change of a third-octave tone band. */
inline constexpr double renderChangeDb = -140.0;
/** Trust checks: a DC offset in dBFS, the mean of float samples. */
inline constexpr double dcDb = -140.0;
/** One tone: a spur relative to the tone. A float tone's rounding repeats with its period, so it
    lands in discrete bins like a spur; below -140 dB re the tone it is arithmetic noise at most. */
inline constexpr double spurDb = -140.0;
/** The same through a plug-in's 64-bit path: a double carries a 53-bit mantissa (rounding step
    -319 dB), so -300 dB re the tone. */
inline constexpr double spurDb64 = -300.0;

/** The one-tone floor (spur, harmonics) for a render of this many bits: spurDb, or spurDb64 at 64. */
constexpr double toneFloorDb (int precisionBits)
{
    return precisionBits >= 64 ? spurDb64 : spurDb;
}
/** How far a spur must stand above the median of the bins around it to count as one. A bin of
    noise passes r times that median with a chance of 2^-(r^2), so the loudest of a spectrum's
    thousands of noise bins stands some 11 dB above it: 12 dB, enough for the few harmonics, would
    take noise for a spur in about one spectrum of 8192 bins in seven. Past 15 dB noise alone reaches
    under once in 10^4 sweeps of 31 such spectra. */
inline constexpr double spurAboveNoiseDb = 15.0;
/** Trust checks: the output's noise on silent input, dBFS, in total and per band of its spectrum.
    Below it lies no more than the rounding of 24-bit audio (-144.5 dBFS): the plug-in is silent. */
inline constexpr double selfNoiseDb = -140.0;
} // namespace vhfloor

/** The lowest THD a one-tone reading resolves: the tone's floor at its precision, or the noise's
    limit (a THD of harmonics just at the height that would count as lines, set when none stood
    that high above the noise around it; vhNotMeasured otherwise) when that is higher. A total
    of intermodulation products resolves the same way. */
double thdFloorDb (double noiseLimitDb, int precisionBits);

/** A THD was read, but its harmonic bins hold no more than the rounding of the tone or the noise
    around them: it lies below thdFloorDb, and no number of it is a reading. The same holds for a
    total of intermodulation products. */
bool thdBelowFloor (double thdDb, double noiseLimitDb, int precisionBits);

/** The lowest median of `bins` spectrum bins, in dB re the tone's bin, that noise must reach to be
    told from a total of totalFloorDb re the tone: at least half the bins lie at or above their
    median, and their squares add up to no more than the total (the bins' squares against the
    tone's add up to the noise's power against the tone's), so a total at the floor holds the
    median under totalFloorDb + 10 log10 (2 / bins). */
double medianBinFloorDb (double totalFloorDb, int bins);

/** A spectrum's median bin, one bin's level, which an FFT twice as long puts 3 dB lower for the
    same noise: "-151.20 dB per bin (median)", belowFloorText + " per bin" under floorDb (a
    medianBinFloorDb), "n/a" when not measured. */
juce::String medianBinDbText (double db, double floorDb);

/** "below the measurement floor (< -140 dB)" for that floor. */
juce::String belowFloorText (double floorDb);

/** A level in dB with the decimals and the unit: belowFloorText below the floor, "bit-exact" when
    exact is set (the compared samples were equal), "n/a" when not measured. */
juce::String flooredDbText (double db, double floorDb, int decimals, bool exact = false, const juce::String& unit = "dB");

/** The same for a narrow cell (a metric row, a card): "< -140 dB" below the floor, "n/a" when not
    measured, else the value with the decimals and " dB". */
juce::String compactFlooredDbText (double db, double floorDb, int decimals);

/** "< -140 dB" for that floor: a narrow cell's below-floor text. */
juce::String compactBelowFloorText (double floorDb);

/** A null depth of two renders (nullDepthDb): "bit-exact" at identicalNullDb, where the samples
    are equal, else as flooredDbText with nullDb and one decimal. */
juce::String nullDbText (double db);

/** True for a measured reading that lies below the floor (or is minus infinity). */
bool isBelowFloor (double db, double floorDb);
