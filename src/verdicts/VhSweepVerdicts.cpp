/*
 * Turns sweep and intermodulation results into graded verdicts, each a headline with the numbers
 * behind it. For a THD sweep, one pass over the points looks for the worst spur and another for
 * the worst THD; a clear spur above -60 dB decides the verdict alone, otherwise the THD grades it.
 * Readings that stand clear of the noise are kept apart from those that do not, which are graded
 * by their floor. A failed result is answered before its numbers are read, and nothing is kept
 * between calls.
 */
#include "verdicts/VhSweepVerdicts.h"

#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhVerdictText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
/** Index of the largest finite value among the first `count` entries; the first of equal maxima. */
std::optional<size_t> worstPoint (const std::vector<float>& values, size_t count)
{
    std::optional<size_t> worst;
    // The count is the length of the caller's axis, so the index found is valid in both lists even
    // when one is longer. With no finite value the result stays empty.
    for (size_t i = 0; i < juce::jmin (count, values.size()); ++i)
        if (std::isfinite (values[i]) && (! worst || values[i] > values[*worst]))
            worst = i;
    return worst;
}

/** Graded by the worst THD of a sweep, naming where it lies. */
VhVerdict worstThdVerdict (float thd, const juce::String& point, const juce::String& detail)
{
    // The limits are inclusive: -80.0 dB still counts as clean, -79.9 is "Mostly clean" and -59.9
    // drops to ok. THD alone never reaches warn here, since distortion may be wanted.
    if (thd <= -80.0f)
        return gradedVerdict (vhgrade::good, "Stays clean across the whole range", detail);
    if (thd <= -60.0f)
        return gradedVerdict (vhgrade::good, "Mostly clean - worst distortion at " + point, detail);
    return gradedVerdict (vhgrade::ok, "Distortion is part of this sound - strongest at " + point, detail);
}
/** A sweep none of whose points resolved its THD, graded by the highest floor they lie under:
    no point can be named as the worst. */
VhVerdict belowFloorSweepVerdict (double floorDb)
{
    // Uses the limits of worstThdVerdict on the floor: under a floor of -70 dB the harmonics are
    // lower still, so good is justified. Under -50 dB they could lie at -52 or at -90, hence only
    // ok.
    const auto detail = "THD " + belowFloorText (floorDb) + " at every point";
    if (floorDb <= -80.0)
        return gradedVerdict (vhgrade::good, "Stays clean across the whole range", detail);
    if (floorDb <= -60.0)
        return gradedVerdict (vhgrade::good, "Clean: distortion stays below audible territory across the range", detail);
    return gradedVerdict (vhgrade::ok, "Its noise hides any harmonics - the distortion cannot be read under it", detail);
}
} // namespace

VhWorstSweepThd worstSweepThd (const VhThdSweepResult& r)
{
    const auto count = std::min (r.axis.size(), r.thdDb.size());
    VhWorstSweepThd worst;
    // The running maximum of floorDb starts from the not-measured marker, so it relies on that
    // marker being lower than any real floor.
    VhResolvedThd unresolved { .belowFloor = true, .floorDb = vhNotMeasured };
    for (size_t i = 0; i < count; ++i)
    {
        if (! std::isfinite (r.thdDb[i]))
            continue;
        if (r.thdBelowFloorAt (i))
        {
            unresolved.db = vhIsMeasured (unresolved.db) ? std::max (unresolved.db, (double) r.thdDb[i]) : (double) r.thdDb[i];
            unresolved.floorDb = std::max (unresolved.floorDb, r.thdFloorDbAt (i));
        }
        else if (! worst.point || r.thdDb[i] > r.thdDb[*worst.point])
        {
            worst.point = i;
        }
    }
    // A resolved point wins over unresolved ones even when those read higher: with -70 dB resolved
    // and -50 dB read under a floor, the answer is the -70 point. With no finite reading both
    // members keep their defaults.
    if (worst.point)
        worst.thd = { .db = r.thdDb[*worst.point] };
    else if (vhIsMeasured (unresolved.floorDb))
        worst.thd = unresolved;
    return worst;
}

VhWorstSweepSpur worstSweepSpur (const VhThdSweepResult& r)
{
    const auto count = std::min (r.axis.size(), r.worstSpurDb.size());
    VhWorstSweepSpur worst;
    for (size_t i = 0; i < count; ++i)
    {
        if (! std::isfinite (r.worstSpurDb[i]))
            continue;
        if (r.spurBelowFloorAt (i))
            worst.floorDb = std::max (worst.floorDb, r.spurFloorDbAt (i));
        else if (! worst.point || r.worstSpurDb[i] > r.worstSpurDb[*worst.point])
            worst.point = i;
    }
    // floorDb can be filled while a point was found too, so readers must test belowFloor before
    // using it as the answer.
    worst.belowFloor = ! worst.point && vhIsMeasured (worst.floorDb);
    return worst;
}

juce::String sweepPointText (float value, bool isLevel)
{
    // Levels return before the kHz test, which is meant for frequencies only: 6300 gives "6.3 kHz"
    // and 250 gives "250 Hz".
    if (isLevel)
        return wholeText (value) + " dBFS";
    if (value >= 1000.0f)
        return decimalsText (value / 1000.0, 1) + " kHz";
    return wholeText (value) + " Hz";
}

namespace
{
/** A sweep graded by its worst resolved THD point, or by the floor its points lie under. */
VhVerdict thdVerdictOfSweep (const VhThdSweepResult& result)
{
    const auto worst = worstSweepThd (result);
    // This case has no point either, so it must be handled first; the next test would report it as
    // having no harmonics in range.
    if (worst.thd.belowFloor)
        return belowFloorSweepVerdict (worst.thd.floorDb);
    if (! worst.point)
        return gradedVerdict (vhgrade::ok, "No harmonics in range to judge - check the ALIAS lane", {});

    const auto thd = result.thdDb[*worst.point];
    const auto point = sweepPointText (result.axis[*worst.point], result.againstLevel);
    const auto db = formatDb (thd, 1);
    // The headline for -80 dB or lower names no point, so the detail does. Above that the headline
    // already says where, and the detail keeps to the number.
    return worstThdVerdict (thd, point, thd <= -80.0f ? "worst THD " + db + " @ " + point : db);
}
} // namespace

VhVerdict thdSweepVerdict (const VhThdSweepResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    const auto spur = worstSweepSpur (result);
    // Checked before the THD because it replaces that verdict entirely. Exactly -60 dB does not
    // trigger it, and a resolved spur at or below the limit leaves no trace in the text.
    if (spur.point && result.worstSpurDb[*spur.point] > -60.0f)
        return gradedVerdict (vhgrade::warn,
                            "Aliasing shows up across the sweep - worst at "
                                + sweepPointText (result.axis[*spur.point], result.againstLevel),
                            dbBelowReferenceText (result.worstSpurDb[*spur.point], "the tone"));

    auto verdict = thdVerdictOfSweep (result);
    // The detail is empty when no harmonics could be judged, so the comma is added only after
    // existing text.
    if (spur.belowFloor)
        verdict.detail = (verdict.detail.isEmpty() ? juce::String() : verdict.detail + ", ")
                         + "aliasing " + belowFloorText (spur.floorDb);
    return verdict;
}

VhVerdict thdSweepLaneVerdict (const VhThdSweepResult& result)
{
    auto v = thdSweepVerdict (result);
    if (! resultOk (result))
        return v;

    // Pairs the other channel's THD with a floor worked out from its own noise limit and the
    // precision, so that both channels are compared as resolved or unresolved readings.
    const VhResolvedThd otherThd { result.otherChannelThdDb, result.otherChannelThdBelowFloor(),
                                   thdFloorDb (result.otherChannelThdNoiseLimitDb, result.precisionBits) };
    if (otherChannelWorthNoting (worstSweepThd (result).thd, otherThd, result.otherChannelLevelDiffDb))
        addWarning (v, otherChannelThdText (otherThd, result.otherChannelLevelDiffDb));
    return v;
}

VhVerdict essSweepVerdict (const VhImpulseResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    const auto worst = worstPoint (result.thdDb, result.frequencies.size());
    // Empty when no THD value is finite, and then there is no index to read below.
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

    const auto total = result.imd();
    if (total.belowFloor)
    {
        // No product was told from the noise around it (or from the tones' own rounding): the
        // floor is all the IMD can be said to lie under, and it is graded as clean as that floor.
        const auto detail = "IMD " + belowFloorText (total.floorDb);
        // A floor of -95 dB proves the products inaudible and -80 dB proves them very low, but -65
        // dB proves neither. That gives ok and not warn, as no intermodulation was actually seen.
        if (total.floorDb <= -90.0)
            return gradedVerdict (vhgrade::good, "No audible tone interaction (IMD)", detail);
        if (total.floorDb <= -70.0)
            return gradedVerdict (vhgrade::good, "Very low intermodulation", detail);
        return gradedVerdict (vhgrade::ok, "Its noise hides any intermodulation - the products cannot be read under it", detail);
    }

    const auto detail = "IMD " + percentOrTiny (result.imdPercent) + " (" + formatDb (result.imdDb, 1) + ")";
    const double imd = result.imdDb;

    // Here the products were resolved, so a high reading is real and can reach warn: -60 dB is ok,
    // -49.9 dB is warn.
    if (imd <= -90.0)
        return gradedVerdict (vhgrade::good, "No audible tone interaction (IMD)", detail);
    if (imd <= -70.0)
        return gradedVerdict (vhgrade::good, "Very low intermodulation", detail);
    if (imd <= -50.0)
        return gradedVerdict (vhgrade::ok, "Some intermodulation - dense mixes may smear slightly", detail);
    return gradedVerdict (vhgrade::warn, "Strong intermodulation: complex sources will sound rough", detail);
}
