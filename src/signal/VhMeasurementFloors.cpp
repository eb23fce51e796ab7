#include "signal/VhMeasurementFloors.h"

#include "core/VhNotMeasured.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhRenderComparison.h"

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
    if (isBelowFloor (db, floorDb))
        return belowFloorText (floorDb);
    if (! isPrintableReading (db))
        return notMeasuredText;
    return formatFixed (db, decimals) + " " + unit;
}

juce::String compactFlooredDbText (double db, double floorDb, int decimals)
{
    return isBelowFloor (db, floorDb) ? "< " + wholeText (floorDb) + " dB" : formatDb (db, decimals);
}

juce::String nullDbText (double db)
{
    return flooredDbText (db, vhfloor::nullDb, 1, vhIsMeasured (db) && db <= identicalNullDb);
}
