/*
 * Builds the shootout page's content from the current result lists. The newest state is read on
 * each call: names, running and playing flags, the null result if it worked, and the table rows.
 * Rows come in groups, and a group appears only when both slots have a usable record of its kind,
 * so a partly finished job gives a shorter table. Within a group a reading that is no real number
 * still shows its cell but leaves the verdict empty.
 */
#include "tabs/VhPageJobs.h"

#include "core/VhSlotManager.h"
#include "signal/VhAuditionEngine.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNullResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhResultLists.h"
#include "tabs/VhShootoutRows.h"

#include <cmath>

namespace
{
// Null stands for both a slot without a record and a record with an error, so callers need one
// test. The pointer leads into the list and is valid only while that list is unchanged.
template <typename Record>
const Record* usableOfSlot (const std::vector<Record>& list, int slot)
{
    const auto* record = findResultBySlot (list, slot);
    return record != nullptr && record->error.isEmpty() ? record : nullptr;
}

juce::String shootoutDbText (double value)
{
    return formatDb (value, 1);
}

std::vector<VhShootoutRow> shootoutRows (const std::vector<VhHarmonicsResult>& harmonics,
                                         const std::vector<VhCurveResult>& curves,
                                         const std::vector<VhChecksResult>& checks, const std::array<juce::String, 2>& names)
{
    std::vector<VhShootoutRow> rows;
    const auto* ha = usableOfSlot (harmonics, 0);
    const auto* hb = usableOfSlot (harmonics, 1);
    if (ha != nullptr && hb != nullptr)
    {
        // A THD below its floor is no number to compare.
        const bool finite = std::isfinite (ha->thdDb) && std::isfinite (hb->thdDb) && ! ha->thdBelowFloor() && ! hb->thdBelowFloor();
        // The floor is tested first, so a THD under it shows the floor text; "n/a" is left for a
        // value that is not finite.
        auto thd = [] (const VhHarmonicsResult& r) {
            return r.thdBelowFloor()          ? compactFlooredDbText (r.thdDb, r.thdFloorDb(), 1)
                   : std::isfinite (r.thdDb) ? shootoutDbText (r.thdDb)
                                             : juce::String ("n/a");
        };
        rows.push_back ({ "DISTORTION", thd (*ha), thd (*hb),
                          finite ? compareRowVerdict (ha->thdDb, hb->thdDb, 1.0, "adds less", "practically the same")
                                 : juce::String(),
                          VhTab::distortion });
        // Spurs need 3 dB between them to be ranked: -92 against -90 dB reads as practically the
        // same.
        rows.push_back ({ "DIGITAL JUNK", digitalJunkText (*ha), digitalJunkText (*hb),
                          digitalJunkReadable (*ha) && digitalJunkReadable (*hb)
                              ? compareRowVerdict (ha->aliasSpurDb, hb->aliasSpurDb, 3.0, "has quieter spurs", "practically the same")
                              : juce::String(),
                          VhTab::distortion });
        // The median bin's level; one under the floor its bins resolve is no number to compare.
        const auto floorBelow = [] (const VhHarmonicsResult& r) { return isBelowFloor (r.floorDb, r.floorLimitDb); };
        const auto floorText = [] (const VhHarmonicsResult& r) { return compactFlooredDbText (r.floorDb, r.floorLimitDb, 1); };
        // One side under its floor is enough to drop the verdict, as the true distance is then
        // unknown.
        rows.push_back ({ "NOISE FLOOR", floorText (*ha), floorText (*hb),
                          floorBelow (*ha) || floorBelow (*hb)
                              ? juce::String()
                              : compareRowVerdict (ha->floorDb, hb->floorDb, 3.0, "is quieter", "practically the same"),
                          VhTab::distortion });
    }
    const auto* ca = usableOfSlot (curves, 0);
    const auto* cb = usableOfSlot (curves, 1);
    if (ca != nullptr && cb != nullptr)
    {
        // The rows are a temporary of this loop, so their strings can be moved out.
        for (auto& row : responseRows (*ca, *cb, names))
            rows.push_back (std::move (row));
    }
    const auto* ka = usableOfSlot (checks, 0);
    const auto* kb = usableOfSlot (checks, 1);
    // Having a record is not enough: both checks must also have run the stereo test.
    if (ka != nullptr && kb != nullptr && ka->stereoTested && kb->stereoTested)
        rows.push_back (stereoPathsRow (*ka, *kb));
    // The CPU time comes from the harmonics records, but its row is added here to stand last in
    // the table.
    if (ha != nullptr && hb != nullptr && ha->cpuNsPerSample > 0.0 && hb->cpuNsPerSample > 0.0)
    {
        const auto a = ha->cpuNsPerSample, b = hb->cpuNsPerSample;
        const auto hi = std::max (a, b), lo = std::min (a, b);
        // The margin is 15% of the slower one: 100 and 90 ns differ by 10, under 15, and are about
        // equal; 100 and 40 ns give "2.5x lighter" for the second. The divisor is held at 1 ns or
        // more, so a tiny time cannot blow up the factor.
        rows.push_back ({ "CPU", juce::String (juce::roundToInt (a)) + " ns/smp", juce::String (juce::roundToInt (b)) + " ns/smp",
                          std::abs (a - b) < 0.15 * hi
                              ? juce::String ("about equal")
                              : names[a < b ? 0 : 1] + " is " + formatFixed (hi / std::max (lo, 1.0), 1) + "x lighter",
                          VhTab::cpu });
    }
    return rows;
}
} // namespace

bool VhPageJobs::hasShootoutResult() const
{
    // Only the first null record counts, and one with an error is no result.
    const auto& nulls = *currentLists().nulls;
    return ! nulls.empty() && nulls.front().error.isEmpty();
}

VhShootoutContent VhPageJobs::shootoutContent() const
{
    VhShootoutContent content;
    // An empty slot keeps its default letter. The names are settled before the rows, whose
    // verdicts use them.
    for (int i = 0; i < 2; ++i)
        if (slotHasPlugin (i))
            content.names[(size_t) i] = context.pluginSlots().getSlot (i)->getDisplayName();
    content.jobRuns = context.measurementRunning();
    content.playing = context.auditionPlayer().isPlaying();
    const auto lists = currentLists();
    if (hasShootoutResult())
        content.ab = lists.nulls->front();
    // The rows do not depend on the null result: they are filled from whatever the other lists
    // hold.
    content.rows = shootoutRows (*lists.harmonics, *lists.curves, *lists.checks, content.names);
    return content;
}
