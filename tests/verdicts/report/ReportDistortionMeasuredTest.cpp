// The report's one-tone section over real measurements of our test effect, against what the
// effect's formula says it must read.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "signal/VhMeasurementFloors.h"
#include "support/OurEffectMeasured.h"
#include "verdicts/report/VhAiReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using OurSettings = testplugins::SettingsByText;

/** One measured tone of our effect in a mode, filed under slot `slotIndex`. */
VhHarmonicsResult measuredTone (OurSettings settings, int slotIndex = 0)
{
    VhHarmonicsAnalyzer::Params params;
    params.checkAliasing = false;
    auto tone = testplugins::measureOurEffect<VhHarmonicsResult> (settings, [&] (VhPluginSlot& slot)
                                                                  { return VhHarmonicsAnalyzer::run (slot, params, nullptr, {}); });
    tone.slot = slotIndex;
    return tone;
}

/** The report's lines over these tones, one plug-in per tone in its slot. */
juce::StringArray reportLines (std::vector<VhHarmonicsResult> tones)
{
    VhReportInput input;
    input.harmonics = &tones;
    for (const auto& tone : tones)
    {
        VhReportPlugin plugin;
        plugin.slot = tone.slot;
        plugin.name = "KeldaraTestEffect";
        plugin.format = "VST3";
        input.plugins.push_back (plugin);
    }
    return juce::StringArray::fromTokens (buildAiReport (input), "\n", "");
}

juce::String lineStartingWith (const juce::StringArray& lines, const juce::String& start)
{
    for (const auto& line : lines)
        if (line.startsWith (start))
            return line;
    return {};
}

/** The report line that starts with `start` for one measured tone of our effect in a mode. */
juce::String measuredReportLine (OurSettings settings, const juce::String& start)
{
    const auto tone = measuredTone (settings);
    return tone.error.isEmpty() ? lineStartingWith (reportLines ({ tone }), start) : tone.error;
}
} // namespace

TEST (ReportDistortionMeasured, HarmonicLadderReadsWhatStandsClearAndTheFloorOfTheRest)
{
    // A -6 dBFS tone (A) on bin 1365 of 65536. The polynomial y = x + 0.1 x^2 has one harmonic,
    // H2 = 0.1 A^2 / 2 against A: -32.0 dB; H3 .. H10 hold the float tone's rounding, under
    // -140 dB.
    EXPECT_EQ (measuredReportLine ({ { "Mode", "Polynomial" }, { "A2", "0.1" } }, "- Harmonic ladder"),
               "- Harmonic ladder (dB re tone): H2 -32.0, H3 <-140, H4 <-140, H5 <-140, H6 <-140, H7 <-140, H8 <-140, "
               "H9 <-140, H10 <-140");

    // White noise of RMS s = -110 dBFS and no harmonic: a noise bin's median is s sqrt (N ln 2)
    // against the tone's A N / 2, and a harmonic would have to stand 12 dB above it. Every entry
    // reads as under that height; the noise floor line reads the median itself.
    const double n = 65536.0, a = std::pow (10.0, -6.0 / 20.0), s = std::pow (10.0, -110.0 / 20.0);
    const double medianDb = 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
    const std::initializer_list<std::pair<const char*, const char*>> noise { { "Mode", "Noise" }, { "Noise Level", "-110" } };
    const auto ladder = measuredReportLine (noise, "- Harmonic ladder (dB re tone): ");
    auto entries = juce::StringArray::fromTokens (ladder.fromFirstOccurrenceOf (": ", false, false), ",", "");
    entries.trim();
    ASSERT_EQ (entries.size(), 9) << ladder;
    for (int i = 0; i < entries.size(); ++i)
    {
        const auto prefix = "H" + juce::String (i + 2) + " <";
        ASSERT_TRUE (entries[i].startsWith (prefix)) << ladder;
        EXPECT_NEAR (entries[i].substring (prefix.length()).getDoubleValue(), medianDb + 12.0, 2.0) << ladder;
    }
    const auto noiseFloor = measuredReportLine (noise, "- Noise floor (median bin) ");
    EXPECT_NEAR (noiseFloor.fromFirstOccurrenceOf ("(median bin) ", false, false).getDoubleValue(), medianDb, 0.3) << noiseFloor;
}

TEST (ReportDistortionMeasured, DcAndTheNoiseFloorReadAsNumbersOnlyAboveTheirFloors)
{
    // y = x + 0.1 x^2 at A = -6 dBFS puts 0.1 A^2 / 2 at DC, -32.0 dB re the tone A. A wire leaves
    // DC at the float tone's rounding at most, under -140 dB, as the bench says.
    const auto polynomialLine = measuredReportLine ({ { "Mode", "Polynomial" }, { "A2", "0.1" } }, "- Noise floor (median bin) ");
    EXPECT_TRUE (polynomialLine.contains (", DC -32.0 dB, ")) << polynomialLine;
    const auto wire = measuredTone ({});
    ASSERT_EQ (wire.error, "");
    const auto wireLine = lineStartingWith (reportLines ({ wire }), "- Noise floor (median bin) ");
    EXPECT_TRUE (wireLine.contains (", DC below the measurement floor (< -140 dB), ")) << wireLine;

    // Head to head, a wire against white noise of RMS s = -110 dBFS: the noise's median bin is
    // s sqrt (N ln 2) against the tone's A N / 2 (N = 65536); the wire's median is the rounding's,
    // under -140 + 10 log10 (2 / (N / 2)) = -182.1 dB (a little higher: the bins near the
    // harmonics are left out).
    auto noise = measuredTone ({ { "Mode", "Noise" }, { "Noise Level", "-110" } }, 1);
    ASSERT_EQ (noise.error, "");
    const double n = 65536.0, a = std::pow (10.0, -6.0 / 20.0), s = std::pow (10.0, -110.0 / 20.0);
    const auto row = lineStartingWith (reportLines ({ wire, noise }), "| noise floor per bin (median, distortion test) | ");
    auto cells = juce::StringArray::fromTokens (row, "|", "");
    cells.trim();
    ASSERT_EQ (cells.size(), 5) << row;
    ASSERT_TRUE (cells[2].startsWith ("below the measurement floor (< ")) << row;
    EXPECT_NEAR (cells[2].fromFirstOccurrenceOf ("< ", false, false).getDoubleValue(), -140.0 + 10.0 * std::log10 (2.0 / (n / 2.0)), 0.6)
        << row;
    ASSERT_TRUE (cells[3].endsWith (" dB")) << row;
    EXPECT_NEAR (cells[3].getDoubleValue(), 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0)), 0.3) << row;

    // The wire's loudest bin between the harmonics is its arithmetic, under the tone's floor; the
    // noise's is a noise bin, no spur: below the line a spur must pass, spurAboveNoiseDb over the
    // noise's median.
    const auto spurRow = lineStartingWith (reportLines ({ wire, noise }), "| worst non-harmonic spur | ");
    auto spurCells = juce::StringArray::fromTokens (spurRow, "|", "");
    spurCells.trim();
    ASSERT_EQ (spurCells.size(), 5) << spurRow;
    EXPECT_EQ (spurCells[2], "below the measurement floor (< -140 dB)") << spurRow;
    ASSERT_TRUE (spurCells[3].startsWith ("below the measurement floor (< ")) << spurRow;
    EXPECT_NEAR (spurCells[3].fromFirstOccurrenceOf ("< ", false, false).getDoubleValue(),
                 vhfloor::spurAboveNoiseDb + 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0)), 1.0)
        << spurRow;
}
