/*
 * Pins the wording and grades that distortion readings lead to. The main table starts from one
 * fault-free result, changes a few readings per row and compares the whole verdict, including the
 * closing phrase that names the test tone. A second table exercises the rule that decides whether
 * the other channel deserves a remark, without going through the verdict text. The last test
 * varies tone, level and sample rate to show that the closing phrase follows the result instead of
 * fixed defaults.
 */
#include "verdicts/VhDistortionVerdict.h"

#include "support/CleanResults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace
{
// Returns by value, so each row changes its own copy and leaves the baseline as it was for the
// next. Its THD is -80 dB, which is 0.010 %; rows that don't touch THD rely on that figure.
VhHarmonicsResult cleanHarmonicsResult() { return testsupport::cleanHarmonics(); }

struct DistortionCase
{
    const char* name;
    // Sets only the readings that matter to the row; the rest keep their baseline values. The rows
    // use generic lambdas, which fit here because they are called with a VhHarmonicsResult.
    std::function<void (VhHarmonicsResult&)> change;
    int grade;
    // A juce::String and not a plain character pointer, because rows build their headline by
    // appending to the shared texts below, and two character pointers cannot be added.
    juce::String headline;
    juce::String detail;
};

const juce::String clean = "Clean: distortion stays below audible territory";
const juce::String movesHeadline =
    "Moves while it plays (modulation or a rhythm) - these readings are a snapshot of one moment";
const juce::String otherChannelDistorts = "Clean on the left, but the other channel distorts";
// Stands for a THD that could not be computed, as when no harmonic fits below Nyquist.
const double quietNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// The rules have a precedence. An error beats everything, then a moving signal, then audible junk,
// and only after that does THD choose the wording. Warnings come on top: they lift a low grade to
// 3, add to the detail and never lower a 4. In the row with both true peak and DC the headline
// names the first warning only, while the detail lists both.
TEST (DistortionVerdict, EveryBranchAndWarning)
{
    // A spur counts only if it also stands clear of its neighbours: -59 dB at 10 dB over them is
    // ignored, -50 dB at 20 dB over them gives grade 4. The adapting row waits (65536 + 48000) /
    // 48000 = 2.37 s, printed as 2.4 s. The true-peak limit of 0.005 is the first value that
    // prints as 0.01, so a warning cannot read 0.00 dBTP. The limits at THD -100 and -60 belong to
    // the better wording, and DC of exactly -60 gives no warning.
    const DistortionCase cases[] = {
        { "error", [] (auto& r) { r.error = "aborted"; r.worstSpurDb = -20.0; r.floorDb = -140.0; r.spurAboveLocalFloorDb = 30.0; },
          3, "Measurement failed", "aborted" },
        { "time-variant", [] (auto& r) { r.unstable = true; r.instabilityDb = 1.5; r.worstSpurDb = -40.0; r.spurAboveLocalFloorDb = 30.0; r.settleSeconds = 2.0; },
          0, movesHeadline, "two runs differ by 1.50 dB" },
        { "time-variant with DC", [] (auto& r) { r.unstable = true; r.instabilityDb = 1.5; r.dcDb = -40.0; },
          3, movesHeadline + " - but it adds DC offset", "two runs differ by 1.50 dB; adds DC offset (-40.0 dB)" },
        { "loud real spur", [] (auto& r) { r.worstSpurDb = -50.0; r.spurAboveLocalFloorDb = 20.0; },
          4, "Adds audible digital junk (aliasing) unrelated to the note", "worst spur 50.0 dB below the tone" },
        // A spur is said as its distance from the tone, on whichever side of it it lies.
        { "real spur louder than the tone", [] (auto& r) { r.worstSpurDb = 3.0; r.spurAboveLocalFloorDb = 20.0; },
          4, "Adds audible digital junk (aliasing) unrelated to the note", "worst spur 3.0 dB above the tone" },
        { "loud spur only 10 dB over its neighbours", [] (auto& r) { r.worstSpurDb = -59.0; r.spurAboveLocalFloorDb = 10.0; },
          1, clean, "THD 0.010 %" },
        { "loud high-note alias", [] (auto& r) { r.aliasSpurDb = -55.0; r.aliasToneHz = 10000.0; r.aliasSpurHz = 14400.0; },
          4, "Adds audible digital junk (aliasing) on high notes",
          "a 10.0 kHz tone comes back with junk at 14.4 kHz, 55.0 dB below it - not a harmonic of the note; the 1 kHz test shows none" },
        // The main tone's own junk is said as measured: a real spur too quiet to be audible is not "none".
        { "loud high-note alias, a quiet real spur at the main tone", [] (auto& r) { r.aliasSpurDb = -55.0; r.aliasToneHz = 10000.0; r.aliasSpurHz = 14400.0; r.worstSpurDb = -62.0; r.spurAboveLocalFloorDb = 20.0; },
          4, "Adds audible digital junk (aliasing) on high notes",
          "a 10.0 kHz tone comes back with junk at 14.4 kHz, 55.0 dB below it - not a harmonic of the note; the 1 kHz test's worst spur is 62.0 dB below its tone" },
        { "quieter real spur", [] (auto& r) { r.worstSpurDb = -75.0; r.spurAboveLocalFloorDb = 20.0; },
          3, "Some aliasing sneaks in - can get audible on bright sources", "worst spur -75.0 dB" },
        { "quieter high-note alias", [] (auto& r) { r.aliasSpurDb = -80.0; r.aliasToneHz = 6300.0; r.aliasSpurHz = 9000.0; },
          3, "Some aliasing on high notes - can get audible on bright sources", "a 6.3 kHz tone: worst spur -80.0 dB at 9.0 kHz" },
        { "no harmonic below Nyquist", [] (auto& r) { r.thdDb = quietNaN; r.thdPercent = quietNaN; },
          2, "Tone too high for harmonics - judge this one by aliasing only", "" },
        { "THD exactly -100", [] (auto& r) { r.thdDb = -100.0; r.thdPercent = 0.001; },
          1, "Transparent: adds practically no distortion", "THD 0.001 %, junk at the noise floor" },
        { "THD below 0.001 %", [] (auto& r) { r.thdDb = -150.0; r.thdPercent = 3e-6; },
          1, "Transparent: adds practically no distortion", "THD < 0.001 %, junk at the noise floor" },
        { "THD exactly -60", [] (auto& r) { r.thdDb = -60.0; r.thdPercent = 0.1; },
          1, clean, "THD 0.100 %" },
        // No aliasing is claimed beyond what was measured: under a real spur, or only down to the noise.
        { "audible harmonics, no spur clear of the noise", [] (auto& r) { r.thdDb = -40.0; r.thdPercent = 1.0; },
          2, "Colors the sound with harmonics - character, not a flaw", "THD 1.00 %, no aliasing above the noise floor" },
        { "audible harmonics, a real spur at -90", [] (auto& r) { r.thdDb = -40.0; r.thdPercent = 1.0; r.worstSpurDb = -90.0; r.spurAboveLocalFloorDb = 20.0; },
          2, "Colors the sound with harmonics - character, not a flaw", "THD 1.00 %, no aliasing on top" },
        { "audible harmonics, a real high-note spur at -95", [] (auto& r) { r.thdDb = -40.0; r.thdPercent = 1.0; r.aliasMeasured = true; r.aliasSpurDb = -95.0; },
          2, "Colors the sound with harmonics - character, not a flaw", "THD 1.00 %, no aliasing on top" },
        { "audible harmonics, high notes with no spur clear of the noise", [] (auto& r) { r.thdDb = -40.0; r.thdPercent = 1.0; r.aliasMeasured = true; r.aliasFloorDb = -100.0; },
          2, "Colors the sound with harmonics - character, not a flaw", "THD 1.00 %, no aliasing above the noise floor" },
        { "adaptive plug-in settled", [] (auto& r) { r.settleSeconds = (65536.0 + 48000.0) / 48000.0; },
          1, clean, "THD 0.010 %; it adapts to the tone and holds still after 2.4 s - measured from then on" },
        { "true peak just below the limit", [] (auto& r) { r.truePeakDb = 0.0049; },
          1, clean, "THD 0.010 %" },
        { "true peak at the limit", [] (auto& r) { r.truePeakDb = 0.005; },
          3, clean + " - but its output peaks over 0 dBTP", "THD 0.010 %; output peaks 0.01 dBTP - will clip converters" },
        { "true peak and DC, in that order", [] (auto& r) { r.truePeakDb = 1.5; r.dcDb = -20.0; },
          3, clean + " - but its output peaks over 0 dBTP", "THD 0.010 %; output peaks 1.50 dBTP - will clip converters; adds DC offset (-20.0 dB)" },
        { "DC at -60 is no warning", [] (auto& r) { r.dcDb = -60.0; },
          1, clean, "THD 0.010 %" },
        { "other channel distorts 6 dB more", [] (auto& r) { r.otherChannelThdDb = -74.0; },
          3, otherChannelDistorts, "THD 0.010 %; the other channel reads THD -74.0 dB - set CHANNEL to stereo to see both" },
        // A main channel with faults of its own is not called clean: it keeps its own headline and grade.
        { "bad stays bad when the other channel distorts", [] (auto& r) { r.worstSpurDb = -50.0; r.spurAboveLocalFloorDb = 20.0; r.otherChannelThdDb = -40.0; },
          4, "Adds audible digital junk (aliasing) unrelated to the note", "worst spur 50.0 dB below the tone; the other channel reads THD -40.0 dB - set CHANNEL to stereo to see both" },
        { "coloring main channel, the other distorts more", [] (auto& r) { r.thdDb = -40.0; r.thdPercent = 1.0; r.otherChannelThdDb = -30.0; },
          3, "Colors the sound with harmonics - character, not a flaw - but the other channel differs",
          "THD 1.00 %, no aliasing above the noise floor; the other channel reads THD -30.0 dB - set CHANNEL to stereo to see both" },
        { "clean with a true-peak warning, the other channel distorts", [] (auto& r) { r.truePeakDb = 1.5; r.otherChannelThdDb = -74.0; },
          3, otherChannelDistorts, "THD 0.010 %; output peaks 1.50 dBTP - will clip converters; the other channel reads THD -74.0 dB - set CHANNEL to stereo to see both" },
        { "channels apart in level", [] (auto& r) { r.otherChannelThdDb = -80.0; r.otherChannelLevelDiffDb = 0.3; },
          3, clean + " - but the other channel differs", "THD 0.010 %; the other channel reads THD -80.0 dB, 0.3 dB apart in level - set CHANNEL to stereo to see both" },
        { "other channel cleaner", [] (auto& r) { r.thdDb = -40.0; r.thdPercent = 1.0; r.otherChannelThdDb = -60.0; },
          3, "Colors the sound with harmonics - character, not a flaw - but the other channel differs",
          "THD 1.00 %, no aliasing above the noise floor; the other channel reads THD -60.0 dB - set CHANNEL to stereo to see both" },
        // The other channel's harmonics buried in its noise: its THD is known only to lie under that limit.
        { "other channel's THD under its noise", [] (auto& r) { r.thdDb = -40.0; r.thdPercent = 1.0; r.otherChannelThdDb = -75.0; r.otherChannelThdNoiseLimitDb = -70.4; },
          3, "Colors the sound with harmonics - character, not a flaw - but the other channel differs",
          "THD 1.00 %, no aliasing above the noise floor; the other channel reads THD below the measurement floor (< -70 dB) - set CHANNEL to stereo to see both" },
        { "other channel's noise no cleaner than the main THD", [] (auto& r) { r.otherChannelThdDb = -82.0; r.otherChannelThdNoiseLimitDb = -78.0; },
          1, clean, "THD 0.010 %" },
        { "main THD under its noise, other channel's above it", [] (auto& r) { r.thdDb = -95.0; r.thdNoiseLimitDb = -90.0; r.otherChannelThdDb = -60.0; },
          3, "Clean on the left, but the other channel distorts",
          "THD below the measurement floor (< -90 dB); the other channel reads THD -60.0 dB - set CHANNEL to stereo to see both" },
        { "both channels' THD under their noise", [] (auto& r) { r.thdDb = -95.0; r.thdNoiseLimitDb = -90.0; r.otherChannelThdDb = -50.0; r.otherChannelThdNoiseLimitDb = -45.0; },
          1, clean, "THD below the measurement floor (< -90 dB)" },
    };

    // One headline text carries one grade, wherever it is shown.
    std::map<juce::String, int> gradeOfHeadline;
    // The order of the rows matters only for the headline check below, which compares each row
    // with the first one that had the same headline.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new baseline per row; reusing one result would let the error or spur of an earlier row
        // decide the later ones.
        auto r = cleanHarmonicsResult();
        c.change (r);
        const auto v = distortionVerdict (r);
        EXPECT_EQ (v.grade, c.grade);
        EXPECT_EQ (v.headline, c.headline);
        // emplace keeps an existing entry, so first->second is the grade seen when this headline
        // first appeared. If a later row gave the same text another grade, the two would differ
        // here, even with both rows matching their own expectations.
        EXPECT_EQ (gradeOfHeadline.emplace (v.headline, v.grade).first->second, v.grade) << v.headline;
        // Every reading names the tone it came from (the clean result's -6 dBFS at 1 kHz, 48 kHz).
        const juce::String conditions = "measured with a -6.0 dBFS tone at 1 kHz, 48 kHz";
        // The table leaves the closing phrase out of its details, so it is added here. A failed
        // measurement has no conditions to name, and an empty detail takes the phrase alone,
        // without a leading separator.
        const auto detail = c.headline == "Measurement failed" ? c.detail
                            : c.detail.isEmpty()               ? conditions
                                                               : c.detail + "; " + conditions;
        EXPECT_EQ (v.detail, detail);
        // This verdict speaks through headline and detail only, so both lists must stay empty,
        // even in rows with warnings.
        EXPECT_TRUE (v.problems.isEmpty() && v.notes.isEmpty());
    }
}

// Calls the rule directly with resolved readings, so that a wrong answer points to the comparison
// and not to the text around it. A level difference above 0.2 dB is enough by itself; otherwise
// the THD readings must be more than 3 dB apart.
TEST (DistortionVerdict, OtherChannelWorthNoting)
{
    // A reading below its floor is known only to lie under it: it differs from another only where
    // that one stands more than 3 dB above the floor.
    const VhResolvedThd notMeasured {};
    const auto read = [] (double db) { return VhResolvedThd { .db = db }; };
    // The raw figure is put 10 dB under the floor on purpose, so that a comparison using it by
    // mistake gives a different answer. With the main THD at -60 and a floor of -62 the proven
    // distance is 2 dB, not worth noting; the raw -72 would make it 12 dB and flip the result.
    const auto under = [] (double floorDb) { return VhResolvedThd { .db = floorDb - 10.0, .belowFloor = true, .floorDb = floorDb }; };
    struct Row { const char* what; VhResolvedThd thd, other; double diff; bool worth; };
    // Differences deep down don't count: -130 against -110 is 20 dB apart, yet both lie below -100
    // and are treated alike. Two readings under their floors say nothing about each other, so -110
    // and -40 still give false, until the 0.3 dB level difference decides. A missing main THD
    // compares as very low, which makes -90 in the other channel stand out.
    const Row rows[] = {
        { "not measured", read (-80.0), notMeasured, 0.0, false },
        { "level difference alone is enough", read (-80.0), notMeasured, 0.3, true },
        { "0.2 dB is not above 0.2", read (-80.0), read (-80.0), 0.2, false },
        { "2 dB apart", read (-80.0), read (-78.0), 0.0, false },
        { "3.5 dB apart", read (-80.0), read (-76.5), 0.0, true },
        { "both below -100", read (-130.0), read (-110.0), 0.0, false },
        { "a missing THD counts as -200", read (quietNaN), read (-90.0), 0.0, true },
        { "other under a floor 10 dB below the main THD", read (-60.0), under (-70.0), 0.0, true },
        { "other under a floor 2 dB below the main THD", read (-60.0), under (-62.0), 0.0, false },
        { "main under a floor 10 dB below the other", under (-70.0), read (-60.0), 0.0, true },
        { "main under a floor above the other", under (-50.0), read (-60.0), 0.0, false },
        { "both under their floors, whatever the numbers", under (-110.0), under (-40.0), 0.0, false },
        { "both under their floors, levels apart", under (-110.0), under (-40.0), 0.3, true },
    };
    for (const auto& row : rows)
        EXPECT_EQ (otherChannelWorthNoting (row.thd, row.other, row.diff), row.worth) << row.what;
}

TEST (DistortionVerdict, NamesTheToneItWasMeasuredWith)
{
    auto r = cleanHarmonicsResult();
    // Values off the defaults show the formatting: a level above zero gets its plus sign, 997 Hz
    // is not rounded to 1 kHz, and 44100 Hz keeps its decimal as 44.1 kHz.
    r.levelDb = 5.9;
    r.frequency = 997.0;
    r.sampleRate = 44100.0;
    // endsWith ties the phrase to the end of the detail, after whatever the readings put there.
    // The detail is printed on failure because a plain true/false check would not show it.
    EXPECT_TRUE (distortionVerdict (r).detail.endsWith ("measured with a +5.9 dBFS tone at 997 Hz, 44.1 kHz"))
        << distortionVerdict (r).detail;

    // The high notes' verdict names the main test by the tone played, not by the default one.
    r.frequency = 440.0;
    // The same result is used again with a loud high-note spur, which brings in the sentence
    // comparing it with the main test. The 10 kHz tone belongs to that spur, so the sentence has
    // to take its 440 Hz from the main frequency instead.
    r.aliasSpurDb = -55.0;
    r.aliasToneHz = 10000.0;
    r.aliasSpurHz = 14400.0;
    // The semicolon at the end of the expected text also proves that the closing phrase about the
    // tone still follows.
    EXPECT_TRUE (distortionVerdict (r).detail.contains ("not a harmonic of the note; the 440 Hz test shows none;"))
        << distortionVerdict (r).detail;
}
