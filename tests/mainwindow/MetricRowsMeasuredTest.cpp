#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhDynamicsAnalyzer.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/ClippedSine.h"
#include "support/Decibels.h"
#include "support/TestPlugins.h"
#include "tabs/VhTabMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

// The strip's rows read from real measurements of our test effect, against what the effect's
// formula says they must read.
namespace
{
struct EffectInSlot
{
    explicit EffectInSlot (std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        slot.prepare (48000.0, 512);
        juce::String error;
        loaded = slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1);
        EXPECT_TRUE (loaded) << error;
        if (! loaded)
            return;
        for (const auto& [name, text] : settings)
            EXPECT_TRUE (testplugins::setByText (*slot.firstPlugin(), name, text)) << name;
    }

    VhSlotManager manager;
    VhPluginSlot& slot = *manager.getSlot (0);
    bool loaded = false;
};

const VhMetric* rowLabelled (const VhMetricRows& rows, const juce::String& label)
{
    for (const auto& row : rows)
        if (row.label == label)
            return &row;
    return nullptr;
}

/** The leading number of a row's value ("-32.0 dB" -> -32.0); NaN when the row is missing. */
double numberOf (const VhMetricRows& rows, const juce::String& label)
{
    const auto* row = rowLabelled (rows, label);
    return row != nullptr ? row->value.getDoubleValue() : std::nan ("");
}

VhHarmonicsResult singleTone (VhPluginSlot& slot)
{
    VhHarmonicsAnalyzer::Params params;
    params.checkAliasing = false;
    return VhHarmonicsAnalyzer::run (slot, params, nullptr, {});
}

VhCurveResult measuredSweep (VhPluginSlot& slot)
{
    VhCurveAnalyzer::Params params;
    params.sweepSeconds = 1.0;
    return VhCurveAnalyzer::run (slot, params, nullptr, {});
}
} // namespace

TEST (MetricRowsMeasured, PolynomialSecondHarmonicReadsAsTheThd)
{
    // y = x + 0.1 x^2 with x = A sin: the only harmonic is H2 = 0.1 A^2 / 2 against a
    // fundamental of A, so THD = 0.05 A; at -6 dBFS (A = 0.501) that is -32.0 dB, 2.51 %.
    EffectInSlot effect ({ { "Mode", "Polynomial" }, { "A2", "0.1" } });
    ASSERT_TRUE (effect.loaded);
    const auto r = singleTone (effect.slot);
    ASSERT_EQ (r.error, "");

    const auto rows = singleToneMetrics (r, {}, { r });
    const double a = std::pow (10.0, -6.0 / 20.0);
    EXPECT_NEAR (numberOf (rows, "THD dB"), testsupport::amplitudeDb (0.05 * a), 0.05);
    EXPECT_NEAR (numberOf (rows, "THD"), 5.0 * a, 0.01);
    EXPECT_TRUE (rowLabelled (rows, "THD")->value.endsWith (" %"));
    EXPECT_EQ (rowLabelled (rows, "CH"), nullptr) << "a mono run carries no channel tag";
    EXPECT_EQ (rowLabelled (rows, "ALIAS")->grade, 0) << "a polynomial makes no spur";
    EXPECT_NEAR (numberOf (rows, "TP"), testsupport::amplitudeDb (a + 0.1 * a * a), 0.02) << "the crest of the curved sine";
}

TEST (MetricRowsMeasured, NoiseWithoutHarmonicsReadsNoThdNumber)
{
    // White noise of -110 dBFS RMS under a -6 dBFS tone on bin 1365 of 65536: no harmonic stands
    // 12 dB above the noise's median around it (s sqrt (N ln 2) for a Rayleigh bin of mean square
    // N s^2), so THD reads only under the limit of 23 harmonics at that height, about -122 dB.
    EffectInSlot effect ({ { "Mode", "Noise" }, { "Noise Level", "-110" } });
    ASSERT_TRUE (effect.loaded);
    const auto r = singleTone (effect.slot);
    ASSERT_EQ (r.error, "");

    const double n = 65536.0, a = std::pow (10.0, -6.0 / 20.0), s = std::pow (10.0, -110.0 / 20.0);
    const double floorDb = 10.0 * std::log10 (23.0) + 12.0 + 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
    const auto rows = singleToneMetrics (r, {}, { r });
    ASSERT_NE (rowLabelled (rows, "THD"), nullptr);
    const auto thd = rowLabelled (rows, "THD")->value;
    ASSERT_TRUE (thd.startsWith ("< ") && thd.endsWith (" dB")) << thd;
    EXPECT_FALSE (thd.contains (".")) << "a floor in whole dB: " << thd;
    EXPECT_NEAR (thd.substring (2).getDoubleValue(), floorDb, 1.0) << thd;
    EXPECT_EQ (rowLabelled (rows, "THD dB"), nullptr) << "the noise in the harmonic bins is no THD";
}

TEST (MetricRowsMeasured, OtherChannelRowNamesTheFloorItsThdLiesUnder)
{
    // The right channel 6 dB down, both as clean as a wire: the level difference is worth the
    // row, and the right channel's harmonic bins hold only the float tone's rounding, so its THD
    // reads as under -140 dB, never as a number.
    EffectInSlot effect ({ { "Mode", "Right Gain" }, { "Right Gain", "-6" } });
    ASSERT_TRUE (effect.loaded);
    const auto r = singleTone (effect.slot);
    ASSERT_EQ (r.error, "");
    const auto rows = singleToneMetrics (r, {}, { r });
    const auto* other = rowLabelled (rows, "OTHER CH");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->value, "THD < -140 dB");
    EXPECT_EQ (other->grade, 3);
}

TEST (MetricRowsMeasured, HardClipThdMatchesTheClippedSinesSeries)
{
    // A -6 dBFS sine clipped at -12 dBFS; the tone sits on bin 1365 of 65536, so the harmonics up
    // to Nyquist (3 .. 23) fall on their own bins and the folded ones fall between them.
    EffectInSlot effect ({ { "Mode", "Hard Clip" }, { "Clip Level", "-12" } });
    ASSERT_TRUE (effect.loaded);
    const auto r = singleTone (effect.slot);
    ASSERT_EQ (r.error, "");

    const double a = std::pow (10.0, -6.0 / 20.0), c = std::pow (10.0, -12.0 / 20.0);
    double harmonicPower = 0.0;
    for (int n = 3; n * r.frequency < 24000.0; n += 2)
        harmonicPower += std::pow (clippedsine::harmonicAmplitude (a, c, n), 2.0);
    const double fundamental = clippedsine::harmonicAmplitude (a, c, 1);
    const double thdDb = 10.0 * std::log10 (harmonicPower / (fundamental * fundamental));

    const auto rows = singleToneMetrics (r, {}, { r });
    EXPECT_NEAR (numberOf (rows, "THD dB"), thdDb, 0.05);
    EXPECT_NEAR (numberOf (rows, "THD"), 100.0 * std::sqrt (harmonicPower) / fundamental, 0.01);
    EXPECT_EQ (rowLabelled (rows, "THD")->value.fromLastOccurrenceOf (".", false, false).length(), 4) << "two decimals above 1 %";
}

TEST (MetricRowsMeasured, GainDelayAndPolarityOfTheEffectReadInTheFrequencyRows)
{
    EffectInSlot gain ({ { "Mode", "Gain" }, { "Gain", "-6" }, { "Delay", "64" } });
    ASSERT_TRUE (gain.loaded);
    const auto g = measuredSweep (gain.slot);
    ASSERT_EQ (g.error, "");
    const auto rows = frequencyMetrics (g, {}, { g });
    EXPECT_NEAR (numberOf (rows, "GAIN@1K"), -6.0, 0.01);
    EXPECT_EQ (rowLabelled (rows, "LAT")->value, "0 smp");
    // The output comes 64 samples late while the plug-in claims none: the strip flags it.
    EXPECT_NEAR (numberOf (rows, "MEASURED"), 64.0, 0.1);
    EXPECT_EQ (rowLabelled (rows, "MEASURED")->grade, 3);
    EXPECT_EQ (rowLabelled (rows, "MEASURED")->detail, "mismatch");
    EXPECT_EQ (rowLabelled (rows, "POLARITY"), nullptr);

    EffectInSlot invert ({ { "Mode", "Invert" } });
    ASSERT_TRUE (invert.loaded);
    const auto i = measuredSweep (invert.slot);
    ASSERT_EQ (i.error, "");
    const auto invertedRows = frequencyMetrics (i, {}, { i });
    ASSERT_NE (rowLabelled (invertedRows, "POLARITY"), nullptr);
    EXPECT_EQ (rowLabelled (invertedRows, "POLARITY")->value, "INVERTED");
    EXPECT_EQ (rowLabelled (invertedRows, "POLARITY")->grade, 4);
    EXPECT_NEAR (numberOf (invertedRows, "GAIN@1K"), 0.0, 0.01);
}

TEST (MetricRowsMeasured, ZamCompressorReadsItsOwnThresholdAndRatio)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    ASSERT_TRUE (slot.loadFromPath (testplugins::zam ("ZamCompX2").getFullPathName(), error, -1)) << error;
    slot.prepare (48000.0, 512);
    auto& plugin = *slot.firstPlugin();
    // Threshold -80..0 dB and ratio 1..20, both linear: -30 dB and 4 : 1.
    for (const auto& [name, value] : { std::pair { "Threshold", 50.0f / 80.0f }, { "Ratio", 3.0f / 19.0f }, { "Knee", 0.0f },
                                       { "Makeup", 0.0f }, { "Attack", 0.0f }, { "Release", 1.0f } })
        ASSERT_TRUE (testplugins::setNormalised (plugin, name, value)) << name;

    double ratioControl = 0.0;
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Ratio")
            ratioControl = parameter->getCurrentValueAsText().getDoubleValue();
    ASSERT_GT (ratioControl, 1.0);

    const auto r = VhDynamicsAnalyzer::run (slot, {}, nullptr, {});
    ASSERT_EQ (r.error, "");
    const auto rows = compressionMetrics (r, {});
    EXPECT_NEAR (numberOf (rows, "THRESH"), -30.0, 3.5);
    EXPECT_TRUE (rowLabelled (rows, "RATIO")->value.endsWith (" : 1"));
    EXPECT_NEAR (numberOf (rows, "RATIO"), ratioControl, 0.2 * ratioControl);
    EXPECT_NEAR (numberOf (rows, "MAKEUP"), 0.0, 0.1);
}
