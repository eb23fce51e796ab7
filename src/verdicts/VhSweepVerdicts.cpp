#include "verdicts/VhSweepVerdicts.h"

#include "signal/VhNumberFormat.h"
#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>
#include <optional>

namespace
{
/** Index of the largest finite value among the first `count` entries; the first of equal maxima. */
std::optional<size_t> worstPoint (const std::vector<float>& values, size_t count)
{
    std::optional<size_t> worst;
    for (size_t i = 0; i < juce::jmin (count, values.size()); ++i)
        if (std::isfinite (values[i]) && (! worst || values[i] > values[*worst]))
            worst = i;
    return worst;
}

/** Graded by the worst THD of a sweep, naming where it lies. */
VhVerdict worstThdVerdict (float thd, const juce::String& point, const juce::String& detail)
{
    if (thd <= -80.0f)
        return gradedVerdict (vhgrade::good, "Stays clean across the whole range", detail);
    if (thd <= -60.0f)
        return gradedVerdict (vhgrade::good, "Mostly clean - worst distortion at " + point, detail);
    return gradedVerdict (vhgrade::ok, "Distortion is part of this sound - strongest at " + point, detail);
}
} // namespace

juce::String sweepPointText (float value, bool isLevel)
{
    if (isLevel)
        return wholeText (value) + " dBFS";
    if (value >= 1000.0f)
        return decimalsText (value / 1000.0, 1) + " kHz";
    return wholeText (value) + " Hz";
}

VhVerdict thdSweepVerdict (const VhThdSweepResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    const auto n = result.axis.size();
    const auto worstThd = worstPoint (result.thdDb, n);
    const auto worstSpur = worstPoint (result.worstSpurDb, n);

    if (worstSpur && result.worstSpurDb[*worstSpur] > -60.0f)
        return gradedVerdict (vhgrade::warn,
                            "Aliasing shows up across the sweep - worst at "
                                + sweepPointText (result.axis[*worstSpur], result.againstLevel),
                            formatDb (result.worstSpurDb[*worstSpur], 1) + " below the tone");

    if (! worstThd)
        return gradedVerdict (vhgrade::ok, "No harmonics in range to judge - check the ALIAS lane", {});

    const auto thd = result.thdDb[*worstThd];
    const auto point = sweepPointText (result.axis[*worstThd], result.againstLevel);
    const auto db = formatDb (thd, 1);
    return worstThdVerdict (thd, point, thd <= -80.0f ? "worst THD " + db + " @ " + point : db);
}

VhVerdict thdSweepLaneVerdict (const VhThdSweepResult& result)
{
    auto v = thdSweepVerdict (result);
    if (! resultOk (result))
        return v;

    double worstThd = -200.0;
    for (auto thd : result.thdDb)
        if (std::isfinite (thd))
            worstThd = juce::jmax (worstThd, (double) thd);

    const VhResolvedThd otherThd { result.otherChannelThdDb, result.otherChannelThdBelowFloor(),
                                   thdFloorDb (result.otherChannelThdNoiseLimitDb, result.precisionBits) };
    if (otherChannelWorthNoting ({ .db = worstThd }, otherThd, result.otherChannelLevelDiffDb))
        addWarning (v, otherChannelThdText (otherThd, result.otherChannelLevelDiffDb));
    return v;
}

VhVerdict essSweepVerdict (const VhImpulseResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    const auto worst = worstPoint (result.thdDb, result.frequencies.size());
    if (! worst)
        return gradedVerdict (vhgrade::ok, "No harmonics in range to judge", {});

    const auto thd = result.thdDb[*worst];
    const auto point = sweepPointText (result.frequencies[*worst], false);
    return worstThdVerdict (thd, point, "worst THD (H2..H" + juce::String (result.orders) + ") " + formatDb (thd, 1)
                                            + " @ " + point);
}

VhVerdict imdVerdict (const VhImdResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    const auto detail = "IMD " + percentOrTiny (result.imdPercent) + " (" + formatDb (result.imdDb, 1) + ")";
    const double imd = result.imdDb;

    if (imd <= -90.0)
        return gradedVerdict (vhgrade::good, "No audible tone interaction (IMD)", detail);
    if (imd <= -70.0)
        return gradedVerdict (vhgrade::good, "Very low intermodulation", detail);
    if (imd <= -50.0)
        return gradedVerdict (vhgrade::ok, "Some intermodulation - dense mixes may smear slightly", detail);
    return gradedVerdict (vhgrade::warn, "Strong intermodulation: complex sources will sound rough", detail);
}
