// The report's one-tone section over real measurements of our test effect, against what the
// effect's formula says it must read.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/TestPlugins.h"
#include "verdicts/report/VhAiReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The report line that starts with `start` for one measured tone of our effect in a mode. */
juce::String measuredReportLine (std::initializer_list<std::pair<const char*, const char*>> settings, const juce::String& start)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    slot.prepare (48000.0, 512);
    juce::String error;
    if (! slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1))
        return "not loaded: " + error;
    for (const auto& [name, text] : settings)
        if (! testplugins::setByText (*slot.firstPlugin(), name, text))
            return "not set: " + juce::String (name);

    VhHarmonicsAnalyzer::Params params;
    params.checkAliasing = false;
    std::vector<VhHarmonicsResult> tones { VhHarmonicsAnalyzer::run (slot, params, nullptr, {}) };
    VhReportInput input;
    input.harmonics = &tones;
    VhReportPlugin plugin;
    plugin.name = "KeldaraTestEffect";
    plugin.format = "VST3";
    input.plugins.push_back (plugin);
    for (const auto& line : juce::StringArray::fromTokens (buildAiReport (input), "\n", ""))
        if (line.startsWith (start))
            return line;
    return {};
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
