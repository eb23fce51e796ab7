// Aliasing read from real renders of our test effect: a sweep's worst spur and the high notes'
// DIGITAL JUNK count only where a spur stands clear of the noise around it; below that the reading
// is the floor it lies under, and aliasing that is there is read where it must fold to.
#include "analyzers/VhHarmonicMaths.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "tabs/VhShootoutRows.h"
#include "signal/VhMeasurementFloors.h"
#include "support/Decibels.h"
#include "support/OurEffectMeasured.h"
#include "tabs/VhTabMetrics.h"
#include "verdicts/VhSweepVerdicts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
constexpr double aliasTestRate = 48000.0;

/** Our effect in a mode, swept over 20 Hz and 20 kHz (bins 7 and 6827 of 16384) at this level. */
VhThdSweepResult frequencySweepOfOurs (testplugins::SettingsByText settings, double levelDb)
{
    VhHarmonicsAnalyzer::SweepParams params;
    params.levelDb = levelDb;
    params.points = 2;
    return testplugins::measureOurEffect<VhThdSweepResult> (settings, [&] (VhPluginSlot& slot)
                                                            { return VhHarmonicsAnalyzer::runThdSweep (slot, params, nullptr, {}); });
}

/** Our effect in a mode, one tone of 1 kHz at -6 dBFS with the high notes after it. */
VhHarmonicsResult toneOfOurs (testplugins::SettingsByText settings)
{
    return testplugins::measureOurEffect<VhHarmonicsResult> (settings, [] (VhPluginSlot& slot)
                                                             { return VhHarmonicsAnalyzer::run (slot, {}, nullptr, {}); });
}

/** The line white noise of RMS s sets for a spur beside a tone of amplitude A in an N-point
    spectrum: a noise bin's median is s sqrt (N ln 2) against the tone's A N / 2, and a spur counts
    only spurAboveNoiseDb above it. */
double noiseSpurLineDb (double noiseDb, double levelDb, double n)
{
    const double s = testsupport::gainOfDb (noiseDb), a = testsupport::gainOfDb (levelDb);
    return vhfloor::spurAboveNoiseDb + testsupport::amplitudeDb (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
}

/** y = x + a3 x^3 at amplitude A: H3 = a3 A^3 / 4 against a fundamental of A + 3 a3 A^3 / 4. */
double cubicThirdDb (double a3, double levelDb)
{
    const double a = testsupport::gainOfDb (levelDb);
    return testsupport::amplitudeDb ((a3 * a * a * a / 4.0) / (a + 3.0 * a3 * a * a * a / 4.0));
}

/** Where H3 of bin k lands in an N-point spectrum: 3 k folded back below N / 2. */
int foldedThirdBin (int k, int n)
{
    const int image = (3 * k) % n;
    return image > n / 2 ? n - image : image;
}

/** The number after "< " in a below-floor text; NaN without one. */
double aliasFloorIn (const juce::String& text)
{
    return text.contains ("< ") ? text.fromFirstOccurrenceOf ("< ", false, false).getDoubleValue() : std::nan ("");
}

juce::String aliasRowValue (const VhMetricRows& rows, const juce::String& label)
{
    for (const auto& row : rows)
        if (row.label == label)
            return row.value;
    return "(no row)";
}
} // namespace

TEST (AliasFloorsMeasured, ASweepReadsOnlySpursThatStandClearOfTheNoise)
{
    // Noise of -60 dBFS beside a tone of -40 dBFS: its loudest bins lie some 11 dB above its median
    // of -58 dB re the tone, near -47 dB (a spur's reading before, and aliasing to the verdict),
    // and the floor is 15 dB above that median. The wire's
    // spurs are the tone's own rounding, under the float floor of -140 dB. The cubic folds H3 of
    // the 20 kHz point (bin 6827) to bin 4097, 12.0 kHz, at its closed-form level.
    struct Row
    {
        const char* what;
        testplugins::SettingsByText settings;
        double levelDb;
        std::optional<double> floorDb;   // the floor every point lies under, or
        std::optional<double> aliasDb;   // the worst spur read at 20 kHz
    };
    const Row rows[] = {
        { "noisy effect", { { "Mode", "Noise" }, { "Noise Level", "-60" } }, -40.0, noiseSpurLineDb (-60.0, -40.0, 16384.0), {} },
        { "wire", { { "Mode", "Wire" } }, -6.0, -140.0, {} },
        { "cubic", { { "Mode", "Polynomial" }, { "A3", "0.1" } }, -6.0, {}, cubicThirdDb (0.1, -6.0) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto sweep = frequencySweepOfOurs (row.settings, row.levelDb);
        ASSERT_EQ (sweep.error, "");
        ASSERT_EQ (sweep.worstSpurDb.size(), 2u);
        const auto spur = worstSweepSpur (sweep);
        const auto verdict = thdSweepVerdict (sweep);
        const auto worstAlias = aliasRowValue (thdSweepMetrics (sweep, {}), "WORST ALIAS");
        if (row.floorDb)
        {
            EXPECT_TRUE (sweep.spurBelowFloorAt (0) && sweep.spurBelowFloorAt (1));
            EXPECT_FALSE (spur.point.has_value());
            EXPECT_TRUE (spur.belowFloor);
            EXPECT_NEAR (spur.floorDb, *row.floorDb, 1.5);
            ASSERT_TRUE (worstAlias.startsWith ("< ")) << worstAlias;
            EXPECT_NEAR (aliasFloorIn (worstAlias), *row.floorDb, 1.5) << worstAlias;
            EXPECT_FALSE (verdict.headline.containsIgnoreCase ("alias")) << verdict.headline;
            ASSERT_TRUE (verdict.detail.contains ("aliasing below the measurement floor (< ")) << verdict.detail;
            EXPECT_NEAR (aliasFloorIn (verdict.detail.fromLastOccurrenceOf ("aliasing", true, false)), *row.floorDb, 1.5) << verdict.detail;
        }
        else
        {
            ASSERT_TRUE (spur.point.has_value());
            EXPECT_EQ (*spur.point, 1u);
            EXPECT_NEAR (sweep.worstSpurDb[1], *row.aliasDb, 0.05);
            EXPECT_TRUE (sweep.spurBelowFloorAt (0)) << "20 Hz: a cubic makes nothing but H3 there";
            EXPECT_EQ (worstAlias, juce::String (*row.aliasDb, 1) + " dB @ 20.0 kHz");
            EXPECT_EQ (verdict.headline, "Aliasing shows up across the sweep - worst at 20.0 kHz");
        }
    }
}

TEST (AliasFloorsMeasured, DigitalJunkIsTheHighNotesSpurOrTheFloorItLiesUnder)
{
    // The high notes play 6.3 and 10 kHz (bins 8601 and 13653 of 65536). Noise of -40 dBFS beside
    // -6 dBFS: no spur stands clear, and the floor is its line, some -63 dB (before, "n/a"). The cubic's H3 of
    // 10 kHz folds to bin 65536 - 40959 = 24577, 18.0 kHz; that of 6.3 kHz is a harmonic below
    // Nyquist.
    const auto noisy = toneOfOurs ({ { "Mode", "Noise" }, { "Noise Level", "-40" } });
    ASSERT_EQ (noisy.error, "");
    ASSERT_TRUE (noisy.aliasMeasured);
    EXPECT_TRUE (noisy.aliasBelowFloor());
    const auto noisyText = digitalJunkText (noisy);
    ASSERT_TRUE (noisyText.startsWith ("< ") && noisyText.endsWith (" dB")) << noisyText;
    EXPECT_NEAR (aliasFloorIn (noisyText), noiseSpurLineDb (-40.0, -6.0, 65536.0), 1.5) << noisyText;
    EXPECT_FALSE (digitalJunkReadable (noisy));

    const auto wire = toneOfOurs ({ { "Mode", "Wire" } });
    ASSERT_EQ (wire.error, "");
    EXPECT_EQ (digitalJunkText (wire), "< -140 dB");

    const auto cubic = toneOfOurs ({ { "Mode", "Polynomial" }, { "A3", "0.1" } });
    ASSERT_EQ (cubic.error, "");
    const int n = 65536, k = coherentBin (10000.0, n, aliasTestRate);
    EXPECT_NEAR (cubic.aliasSpurDb, cubicThirdDb (0.1, -6.0), 0.05);
    EXPECT_DOUBLE_EQ (cubic.aliasToneHz, k * aliasTestRate / n);
    EXPECT_DOUBLE_EQ (cubic.aliasSpurHz, foldedThirdBin (k, n) * aliasTestRate / n);
    EXPECT_EQ (digitalJunkText (cubic), juce::String (cubicThirdDb (0.1, -6.0), 1) + " dB");
    EXPECT_TRUE (digitalJunkReadable (cubic));
}
