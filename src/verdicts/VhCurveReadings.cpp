// The readings of a response result that the verdict, the report, the charts, the metrics and the
// bench report share. The magnitude as judged is `shown` wherever it covers every frequency, else `db`.

#include "signal/VhCurveResult.h"

#include <algorithm>
#include <cmath>

namespace
{
// A residual counts only when it stands 12 dB above the floor, and never below -40 dB.
bool residualStandsOut (double residualDb, double floorDb)
{
    return vhIsMeasured (residualDb) && residualDb > std::max (floorDb + 12.0, -40.0);
}
} // namespace

const std::vector<float>& VhCurveResult::judgedResponse() const
{
    return shown.size() == hz.size() ? shown : db;
}

size_t VhCurveResult::nearestPointTo (double frequencyHz) const
{
    size_t nearest = 0;
    for (size_t i = 1; i < hz.size(); ++i)
        if (std::abs (hz[i] - frequencyHz) < std::abs (hz[nearest] - frequencyHz))
            nearest = i;
    return nearest;
}

bool VhCurveResult::hasLevelSpread() const
{
    return ! hz.empty() && cellMin.size() == hz.size() && cellMax.size() == hz.size();
}

bool VhCurveResult::clearsFloor (double levelDbToTest) const
{
    return ! hasMeasurementFloor() || levelDbToTest > floorDb + 0.5;
}

bool VhCurveResult::isAboveAt (double frequencyHz, double boundDb) const
{
    if (res.empty() || res.size() != hz.size() || hz.empty())
        return true;

    const size_t nearest = nearestPointTo (frequencyHz);
    if (res[nearest] > boundDb)
        return false;
    const auto& response = judgedResponse();
    if (hasMeasurementFloor() && nearest < response.size() && ! (response[nearest] > floorDb + 0.5))
        return false;
    return true;
}

double VhCurveResult::toneShapingDb() const
{
    const auto& response = judgedResponse();
    // A response with no direct path (a fully wet reverb or delay) is a dense tail: the deep, narrow
    // dips between its lines inside one point's cell are its texture, not a shape of its tone, which
    // is the displayed curve.
    const bool spread = hasLevelSpread() && ! noDirectPath;
    const size_t count = std::min (response.size(), hz.size());
    double lowest = 1e9, highest = -1e9;
    for (size_t i = 0; i < count; ++i)
    {
        if (hz[i] < 50.0 || hz[i] > 0.4 * sampleRate)
            continue;
        lowest = std::min (lowest, (double) (spread ? cellMin[i] : response[i]));
        highest = std::max (highest, (double) (spread ? cellMax[i] : response[i]));
    }
    return lowest < highest ? highest - lowest : 0.0;
}

bool VhCurveResult::changesWithLevel() const { return levelDependenceDb > 0.2; }

bool VhCurveResult::leftRightDiffer() const { return leftRightDb > 0.2; }

bool VhCurveResult::realtimeLatencyDiffers() const
{
    return offlineLatency >= 0 && offlineLatency != reportedLatency;
}

bool VhCurveResult::bounceDiffers() const
{
    return offlineLevelDb > 0.2 || realtimeLatencyDiffers() || residualStandsOut (offlineDifferenceDb, floorDb);
}

bool VhCurveResult::reactsToMusic() const
{
    return residualStandsOut (musicDifferenceDb, floorDb);
}
