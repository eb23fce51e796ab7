#include "analyzers/VhHarmonicsAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/Decibels.h"
#include "support/TestPlugins.h"
#include "verdicts/VhDistortionVerdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Slot A holding our test effect in the given mode, prepared at 48 kHz with 512-frame blocks.
struct ModedEffectInSlot
{
    explicit ModedEffectInSlot (const juce::String& mode, std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        slot.prepare (48000.0, 512);
        juce::String error;
        loaded = slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1);
        EXPECT_TRUE (loaded) << error;
        if (! loaded)
            return;
        EXPECT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Mode", mode));
        for (const auto& [name, text] : settings)
            EXPECT_TRUE (testplugins::setByText (*slot.firstPlugin(), name, text)) << name;
    }

    VhSlotManager manager;
    VhPluginSlot& slot = *manager.getSlot (0);
    bool loaded = false;
};

} // namespace

TEST (HarmonicsAnalyzer, PolynomialHarmonicsMatchTheirClosedForm)
{
    // y = x + a2 x^2 + a3 x^3 with x = A sin: H2 = a2 A^2 / 2, H3 = a3 A^3 / 4, the fundamental
    // A + 3 a3 A^3 / 4, and a DC of a2 A^2 / 2.
    const double a = 0.5, a2 = 0.1, a3 = 0.05;
    ModedEffectInSlot effect ("Polynomial", { { "A2", "0.1" }, { "A3", "0.05" } });
    ASSERT_TRUE (effect.loaded);

    VhHarmonicsAnalyzer::Params params;
    params.levelDb = testsupport::amplitudeDb (a);
    const auto r = VhHarmonicsAnalyzer::run (effect.slot, params, nullptr, {});
    ASSERT_TRUE (resultOk (r)) << r.error;

    const double fundamental = a + 3.0 * a3 * a * a * a / 4.0;
    const double h2 = a2 * a * a / 2.0, h3 = a3 * a * a * a / 4.0;
    const int k = r.fundamentalBin;
    EXPECT_EQ (k, 1365);
    EXPECT_DOUBLE_EQ (r.frequency, 999.755859375);
    EXPECT_NEAR (r.spectrumDb[(size_t) (2 * k)], testsupport::amplitudeDb (h2 / fundamental), 0.01);
    EXPECT_NEAR (r.spectrumDb[(size_t) (3 * k)], testsupport::amplitudeDb (h3 / fundamental), 0.01);
    EXPECT_NEAR (r.thdDb, 10.0 * std::log10 ((h2 * h2 + h3 * h3) / (fundamental * fundamental)), 0.01);
    EXPECT_NEAR (r.thdPercent, 100.0 * std::sqrt (h2 * h2 + h3 * h3) / fundamental, 0.001);
    EXPECT_NEAR (r.dcDb, testsupport::amplitudeDb (h2 / fundamental), 0.01);
    EXPECT_LT (r.spectrumDb[(size_t) (4 * k)], -120.0f) << "a cubic makes nothing above H3";
    EXPECT_NEAR (r.truePeakDb, testsupport::amplitudeDb (a + a2 * a * a + a3 * a * a * a), 0.01) << "the crest of the curved sine";
    EXPECT_FALSE (r.unstable);
    EXPECT_EQ (r.settleSeconds, 0.0);
    // The 10 kHz probe's third harmonic (30 kHz) folds back to 48 - 30 = 18 kHz: aliasing of
    // exactly the H3 level; at 6.3 kHz every harmonic stays below Nyquist.
    EXPECT_TRUE (r.aliasMeasured);
    EXPECT_NEAR (r.aliasToneHz, 10000.0, 0.5 * r.binHz);
    EXPECT_NEAR (r.aliasSpurHz, 48000.0 - 3.0 * r.aliasToneHz, 1e-6);
    EXPECT_NEAR (r.aliasSpurDb, testsupport::amplitudeDb (h3 / fundamental), 0.01);
    EXPECT_GT (r.cpuNsPerSample, 0.0);
}

TEST (HarmonicsAnalyzer, WireReadsAtTheFloorInDoublePrecision)
{
    ModedEffectInSlot effect ("Wire");
    ASSERT_TRUE (effect.loaded);
    VhHarmonicsAnalyzer::Params params;
    params.doublePrecision = true;
    params.checkAliasing = false;
    const auto r = VhHarmonicsAnalyzer::run (effect.slot, params, nullptr, {});
    ASSERT_TRUE (resultOk (r)) << r.error;
    EXPECT_EQ (r.precisionBits, 64);
    EXPECT_LT (r.thdDb, -140.0);
    EXPECT_LT (r.thdnDb, -140.0);
    EXPECT_FALSE (r.spurIsReal());
    EXPECT_NEAR (r.otherChannelLevelDiffDb, 0.0, 1e-9);
    EXPECT_NEAR (r.truePeakDb, -6.0, 0.01);
}

TEST (HarmonicsAnalyzer, HardClipAliasesIntoARealSpur)
{
    ModedEffectInSlot effect ("Hard Clip", { { "Clip Level", "-12" } });
    ASSERT_TRUE (effect.loaded);
    VhHarmonicsAnalyzer::Params params;
    params.levelDb = 0.0;
    params.checkAliasing = false;
    const auto r = VhHarmonicsAnalyzer::run (effect.slot, params, nullptr, {});
    ASSERT_TRUE (resultOk (r)) << r.error;
    EXPECT_TRUE (r.spurIsReal());
    EXPECT_GT (r.worstSpurDb, -90.0);
    EXPECT_FALSE (r.worstSpurBin % r.fundamentalBin == 0) << "the spur is no harmonic of the tone";
}

TEST (HarmonicsAnalyzer, SteadinessSearch)
{
    // The fade-in reaches full level 2 s into the tone: the first window (1 s to 2.37 s) is still
    // rising, the long render holds still from its window 1 on.
    {
        ModedEffectInSlot effect ("Fade In", { { "Fade Seconds", "2" } });
        ASSERT_TRUE (effect.loaded);
        VhHarmonicsAnalyzer::Params params;
        params.checkAliasing = false;
        const auto r = VhHarmonicsAnalyzer::run (effect.slot, params, nullptr, {});
        ASSERT_TRUE (resultOk (r)) << r.error;
        EXPECT_NEAR (r.settleSeconds, (65536.0 + 48000.0) / 48000.0, 1e-9);
        EXPECT_FALSE (r.unstable);
        EXPECT_LT (r.thdDb, -100.0);
    }
    // A level that wobbles for ever never settles: unstable, and no aliasing search.
    {
        ModedEffectInSlot effect ("Unsteady");
        ASSERT_TRUE (effect.loaded);
        VhHarmonicsAnalyzer::Params params;
        params.fftSize = 16384;
        const auto r = VhHarmonicsAnalyzer::run (effect.slot, params, nullptr, {});
        ASSERT_TRUE (resultOk (r)) << r.error;
        EXPECT_TRUE (r.unstable);
        EXPECT_GT (r.instabilityDb, 0.25);
        EXPECT_EQ (r.settleSeconds, 0.0);
        EXPECT_FALSE (r.aliasMeasured);
    }
}

TEST (HarmonicsAnalyzer, SteadinessReadsInTimeAtEveryRate)
{
    // At 384 kHz the windows compared lie eight windows apart, as far apart in time as at 48 kHz,
    // so a plug-in reads the same at both rates. The fade-in reaches full level 2 s into the tone;
    // with windows of 16384 samples the compared windows start 16384 / 48000 s apart from 1 s on,
    // and the first one after 2 s is the fourth (window 3): the fade settles at 1 s + 3 such hops.
    // The reverb is time-invariant: once its 2 s T60 tail has filled under the render's precision
    // it holds still, at the same moment at both rates. The wobble (+-3 dB at 0.3 Hz) never settles.
    constexpr double fadeSettles = 1.0 + 3.0 * 16384.0 / 48000.0;
    constexpr double anyTime = -1.0;
    struct SteadinessCase
    {
        const char* what;
        const char* bundle;
        std::vector<std::pair<const char*, const char*>> settings;
        int fftSize;
        bool unstable;
        double settleSeconds;
    };
    const SteadinessCase cases[] = {
        { "wire", "KeldaraTestEffect", { { "Mode", "Wire" } }, 16384, false, 0.0 },
        { "reverb", "KeldaraTestReverb", {}, 65536, false, anyTime },
        { "fade-in", "KeldaraTestEffect", { { "Mode", "Fade In" }, { "Fade Seconds", "2" } }, 16384, false, fadeSettles },
        { "wobble", "KeldaraTestEffect", { { "Mode", "Unsteady" } }, 16384, true, 0.0 },
    };
    for (const auto& c : cases)
    {
        std::vector<double> settled;
        for (const double rate : { 48000.0, 384000.0 })
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (rate) + " Hz");
            VhSlotManager manager;
            auto& slot = *manager.getSlot (0);
            slot.prepare (rate, 512);
            juce::String error;
            ASSERT_TRUE (slot.loadFromPath (testplugins::ours (c.bundle).getFullPathName(), error, -1)) << error;
            for (const auto& [name, text] : c.settings)
                ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), name, text)) << name;

            VhHarmonicsAnalyzer::Params params;
            params.sampleRate = rate;
            params.fftSize = c.fftSize;
            params.checkAliasing = false;
            const auto r = VhHarmonicsAnalyzer::run (slot, params, nullptr, {});
            ASSERT_TRUE (resultOk (r)) << r.error;
            EXPECT_EQ (r.unstable, c.unstable) << "repeat " << r.instabilityDb << " dB";
            if (c.settleSeconds != anyTime)
            {
                EXPECT_NEAR (r.settleSeconds, c.settleSeconds, 1e-9);
            }
            settled.push_back (r.settleSeconds);
        }
        if (settled.size() == 2)
        {
            EXPECT_NEAR (settled[0], settled[1], 1e-9) << c.what << " settles at the same moment at both rates";
        }
    }
}

TEST (HarmonicsAnalyzer, FailuresCarryTheirTexts)
{
    // A plug-in that gives nothing back was not measured: nothing of ours failed. One that gives
    // back NaN broke the measurement.
    struct Case { const char* mode; const char* error; int grade; const char* headline; };
    const Case cases[] = {
        { "Silence", "output fundamental below -100 dB re stimulus (silent or gated output?)", vhgrade::info,
          "Not measured: the output is silent" },
        { "NaN", "plugin produced non-finite output (NaN/inf)", vhgrade::warn, "Measurement failed" },
    };
    VhHarmonicsAnalyzer::Params params;
    params.fftSize = 16384;
    for (const auto& c : cases)
    {
        ModedEffectInSlot effect (c.mode);
        ASSERT_TRUE (effect.loaded);
        const auto r = VhHarmonicsAnalyzer::run (effect.slot, params, nullptr, {});
        EXPECT_EQ (r.error, c.error) << c.mode;
        EXPECT_EQ (r.thdDb, vhNotMeasured);
        const auto verdict = distortionVerdict (r);
        EXPECT_EQ (verdict.headline, c.headline) << c.mode;
        EXPECT_EQ (verdict.grade, c.grade) << c.mode;
        EXPECT_EQ (verdict.detail, c.error) << c.mode;
    }

    VhSlotManager manager;
    EXPECT_EQ (VhHarmonicsAnalyzer::run (*manager.getSlot (0), params, nullptr, {}).error, "no plugin loaded");

    ModedEffectInSlot wire ("Wire");
    const auto aborted = VhHarmonicsAnalyzer::run (wire.slot, params, nullptr, [] { return true; });
    EXPECT_EQ (aborted.error, "aborted");
}

TEST (HarmonicsAnalyzer, OtherChannelAndChannelModes)
{
    ModedEffectInSlot effect ("Right Gain", { { "Right Gain", "-6" } });
    ASSERT_TRUE (effect.loaded);
    VhHarmonicsAnalyzer::Params params;
    params.fftSize = 16384;
    params.checkAliasing = false;

    const auto left = VhHarmonicsAnalyzer::run (effect.slot, params, nullptr, {});
    ASSERT_TRUE (resultOk (left)) << left.error;
    EXPECT_NEAR (left.otherChannelLevelDiffDb, 6.0, 1e-3);
    EXPECT_LT (left.otherChannelThdDb, -100.0);

    params.channelMode = 2; // mid keeps no second channel
    const auto mid = VhHarmonicsAnalyzer::run (effect.slot, params, nullptr, {});
    ASSERT_TRUE (resultOk (mid)) << mid.error;
    EXPECT_EQ (mid.channel, "mid");
    EXPECT_EQ (mid.otherChannelThdDb, vhNotMeasured);
}

TEST (HarmonicsAnalyzer, HarmonicsAndTheOtherChannelReadOnlyWhereTheyStandClearOfTheNoise)
{
    // A -6 dBFS tone (A) on bin 1365 of 65536. White noise of RMS s = -110 dBFS, on both channels:
    // a noise bin's median is s sqrt (N ln 2) against the tone's A N / 2, so the median between
    // the harmonics reads that level, a harmonic counts only 12 dB above it, and the THD of the 23
    // harmonics below Nyquist just at that height is what either channel's THD lies under. The
    // polynomial y = x + 0.1 x^2 on both channels has H2 = 0.1 A^2 / 2 against A and no other
    // harmonic: H2 stands clear, H3 .. H10 hold the float tone's rounding, under -140 dB, and the
    // other channel reads the very same THD.
    const double n = 65536.0, a = std::pow (10.0, -6.0 / 20.0), s = std::pow (10.0, -110.0 / 20.0);
    const double medianDb = 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
    VhHarmonicsAnalyzer::Params params;
    params.checkAliasing = false;

    ModedEffectInSlot noise ("Noise", { { "Noise Level", "-110" } });
    ASSERT_TRUE (noise.loaded);
    const auto noisy = VhHarmonicsAnalyzer::run (noise.slot, params, nullptr, {});
    ASSERT_TRUE (resultOk (noisy)) << noisy.error;
    ASSERT_EQ (noisy.harmonicLineDb.size(), 9u);
    for (int h = 2; h <= 10; ++h)
    {
        EXPECT_TRUE (noisy.harmonicBelowFloor (h)) << "H" << h;
        EXPECT_NEAR (noisy.harmonicFloorDb (h), medianDb + 12.0, 2.0) << "H" << h; // the median of some 190 bins
    }
    EXPECT_TRUE (noisy.otherChannelThdBelowFloor());
    EXPECT_NEAR (noisy.otherChannelThdFloorDb(), 10.0 * std::log10 (23.0) + 12.0 + medianDb, 1.0);
    EXPECT_NEAR (noisy.floorDb, medianDb, 0.3);

    ModedEffectInSlot polynomial ("Polynomial", { { "A2", "0.1" } });
    ASSERT_TRUE (polynomial.loaded);
    const auto curved = VhHarmonicsAnalyzer::run (polynomial.slot, params, nullptr, {});
    ASSERT_TRUE (resultOk (curved)) << curved.error;
    EXPECT_FALSE (curved.harmonicBelowFloor (2));
    EXPECT_NEAR (curved.spectrumDb[(size_t) (2 * curved.fundamentalBin)], testsupport::amplitudeDb (0.05 * a), 0.01);
    for (int h = 3; h <= 10; ++h)
    {
        EXPECT_TRUE (curved.harmonicBelowFloor (h)) << "H" << h;
        EXPECT_EQ (curved.harmonicFloorDb (h), -140.0) << "H" << h;
    }
    EXPECT_FALSE (curved.otherChannelThdBelowFloor());
    EXPECT_NEAR (curved.otherChannelThdDb, testsupport::amplitudeDb (0.05 * a), 0.01);
}
