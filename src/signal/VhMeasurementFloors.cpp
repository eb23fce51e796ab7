/*
 * Decides whether a reading can be told from rounding or noise, and words it accordingly. The text
 * functions share isBelowFloor, so a value is judged alike in wide and narrow cells. The THD
 * functions first raise the tone's floor to the noise limit where that is higher.
 */
#include "signal/VhMeasurementFloors.h"

#include "core/VhNotMeasured.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhRenderComparison.h"

#include <algorithm>
#include <cmath>

juce::String belowFloorText (double floorDb)
{
    return "below the measurement floor (< " + wholeText (floorDb) + " dB)";
}

bool isBelowFloor (double db, double floorDb)
{
    return ! std::isnan (db) && db < floorDb && (db == -INFINITY || vhIsMeasured (db));
}

juce::String flooredDbText (double db, double floorDb, int decimals, bool exact, const juce::String& unit)
{
    if (exact)
        return "bit-exact";
    // Comes before the printable test so that minus infinity gets the floor's text, however that
    // test judges it.
    if (isBelowFloor (db, floorDb))
        return belowFloorText (floorDb);
    if (! isPrintableReading (db))
        return notMeasuredText;
    return formatFixed (db, decimals) + " " + unit;
}

juce::String medianBinDbText (double db, double floorDb)
{
    if (! vhIsMeasured (db))
        return notMeasuredText;
    if (isBelowFloor (db, floorDb))
        return belowFloorText (floorDb) + " per bin";
    return formatFixed (db, 2) + " dB per bin (median)";
}

juce::String compactFlooredDbText (double db, double floorDb, int decimals)
{
    return isBelowFloor (db, floorDb) ? compactBelowFloorText (floorDb) : formatDb (db, decimals);
}

juce::String compactBelowFloorText (double floorDb)
{
    return "< " + wholeText (floorDb) + " dB";
}

double thdFloorDb (double noiseLimitDb, int precisionBits)
{
    const double toneFloor = vhfloor::toneFloorDb (precisionBits);
    return vhIsMeasured (noiseLimitDb) ? std::max (toneFloor, noiseLimitDb) : toneFloor;
}

bool thdBelowFloor (double thdDb, double noiseLimitDb, int precisionBits)
{
    // A measured noise limit is enough by itself, whatever the THD's value, because it is set only
    // when no harmonic stood out.
    return std::isfinite (thdDb) && vhIsMeasured (thdDb)
           && (vhIsMeasured (noiseLimitDb) || isBelowFloor (thdDb, thdFloorDb (noiseLimitDb, precisionBits)));
}

double medianBinFloorDb (double totalFloorDb, int bins)
{
    // For 8192 bins the term is about -36.1 dB, so a -140 dB total gives -176.1 dB; max keeps a
    // count of 0 out of the division.
    return totalFloorDb + 10.0 * std::log10 (2.0 / std::max (1, bins));
}

juce::String nullDbText (double db)
{
    // The measured test keeps the not-measured marker from passing as bit-exact.
    return flooredDbText (db, vhfloor::nullDb, 1, vhIsMeasured (db) && db <= identicalNullDb);
}
