#include <gtest/gtest.h>

#include "analyzers/VhHarmonicsAnalyzer.h"
#include "analyzers/VhImdProducts.h"
#include "support/Decibels.h"
#include "support/FakePluginInstance.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <algorithm>
#include <cmath>
#include <vector>

using testfakes::addFakeToSlot;

namespace
{
struct ImdFixture : slotfixture::LoneSlot
{
    VhImdResult measure (bool ccif, double sampleRate = 48000.0)
    {
        VhHarmonicsAnalyzer::ImdParams p;
        p.ccif = ccif;
        p.sampleRate = sampleRate;
        return VhHarmonicsAnalyzer::runImd (slot, p, nullptr, {});
    }
};
} // namespace

TEST (ImdTones, BinsOfBothStandards)
{
    const auto smpte = imdTones (false, 65536, 48000.0, 1.0);
    EXPECT_EQ (smpte.k1, 82);     // 60.05859375 Hz
    EXPECT_EQ (smpte.k2, 9557);   // 6999.755859375 Hz
    EXPECT_DOUBLE_EQ (smpte.a1, 0.8);
    EXPECT_DOUBLE_EQ (smpte.a2, 0.2);

    const auto ccif = imdTones (true, 65536, 48000.0, 0.5);
    EXPECT_EQ (ccif.k1, 25941);   // 18999.755859375 Hz
    EXPECT_EQ (ccif.k2, 27307);   // 20000.244140625 Hz
    EXPECT_DOUBLE_EQ (ccif.a1, 0.25);
    EXPECT_DOUBLE_EQ (ccif.a2, 0.25);
    EXPECT_EQ (ccif.k2 - ccif.k1, 1366);
    EXPECT_EQ (2 * ccif.k1 - ccif.k2, 24575);
    EXPECT_EQ (2 * ccif.k2 - ccif.k1, 28673);

    // A tone above half the rate is held on the last bin but one.
    const auto low = imdTones (false, 65536, 8000.0, 1.0);
    EXPECT_EQ (low.k2, 32767);
}

TEST (ImdProducts, FloorIsTheMedianOfTheBinsNoToneOrProductHolds)
{
    // 129 bins. Every bin from 1 up that is neither a tone nor a product reads a small value of its
    // own, falling with the bin; DC, the tones and the products read far more, so a floor that took
    // any of them in would move, and so would one that left out a bin too many. SMPTE's products:
    // k2 -+ k1 m for m = 1 .. 10; CCIF's: k2 - k1, 2 k1 - k2 (none below bin 1) and 2 k2 - k1.
    const int n = 256, half = n / 2;
    struct Case
    {
        bool ccif;
        int k1, k2;
        std::vector<int> products;
    };
    std::vector<Case> cases {
        { true, 3, 40, { 37, 77 } },
        { true, 40, 80, { 40, 120 } },  // k2 - k1 is the first tone again
        { true, 40, 84, { 44, 128 } },  // 2 k2 - k1 is the last bin
        { false, 3, 40, {} },
    };
    for (int m = 1; m <= 10; ++m)
        cases.back().products.insert (cases.back().products.end(), { 40 - 3 * m, 40 + 3 * m });

    for (const auto& c : cases)
    {
        VhImdTones tones;
        tones.k1 = c.k1;
        tones.k2 = c.k2;
        tones.a1 = tones.a2 = 0.5;
        std::vector<double> x ((size_t) half + 1);
        std::vector<double> floor;
        for (int b = 0; b <= half; ++b)
        {
            const bool product = std::find (c.products.begin(), c.products.end(), b) != c.products.end();
            x[(size_t) b] = b == 0 || product ? 1e-2 : 1e-9 * (130 - b);
            if (b > 0 && ! product && b != c.k1 && b != c.k2)
                floor.push_back (x[(size_t) b]);
        }
        x[(size_t) c.k1] = x[(size_t) c.k2] = 50.0;
        std::sort (floor.begin(), floor.end());

        VhImdResult result;
        readImdProducts (x, tones, c.ccif, n, result);
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        EXPECT_NEAR (result.floorDb, testsupport::amplitudeDb (floor[floor.size() / 2] / 50.0), 1e-9)
            << (c.ccif ? "CCIF " : "SMPTE ") << c.k1 << " and " << c.k2;
    }
}

TEST_F (ImdFixture, PolynomialAgainstItsSidebands)
{
    // y = x + a2 x^2 + a3 x^3. Two tones of amplitudes p and q give difference and sum tones of
    // a2 p q each, and third-order tones at f2 +- 2 f1 of 3/4 a3 p^2 q each; the tone at f2
    // itself becomes q + a3 (3/4 q^3 + 3/2 p^2 q).
    load (testplugins::ours ("KeldaraTestEffect"));
    auto& effect = *slot.firstPlugin();
    ASSERT_TRUE (testplugins::setByText (effect, "Mode", "Polynomial"));
    ASSERT_TRUE (testplugins::setByText (effect, "A2", "0.01"));
    ASSERT_TRUE (testplugins::setByText (effect, "A3", "0.02"));
    const double a2 = 0.01, a3 = 0.02;
    const double amplitude = std::pow (10.0, -6.0 / 20.0);

    const auto smpte = measure (false);
    ASSERT_TRUE (smpte.error.isEmpty()) << smpte.error;
    EXPECT_EQ (smpte.standard, "SMPTE");
    EXPECT_DOUBLE_EQ (smpte.firstToneHz, 60.05859375);
    EXPECT_DOUBLE_EQ (smpte.secondToneHz, 6999.755859375);
    {
        const double p = 0.8 * amplitude, q = 0.2 * amplitude;
        const double second = a2 * p * q, third = 0.75 * a3 * p * p * q;
        const double tone = q + a3 * (0.75 * q * q * q + 1.5 * p * p * q);
        const double imd = std::sqrt (2 * second * second + 2 * third * third) / tone;
        EXPECT_NEAR (smpte.imdDb, testsupport::amplitudeDb (imd), 0.05);
        EXPECT_NEAR (smpte.imdPercent, 100.0 * imd, 100.0 * imd * 0.01);
        EXPECT_EQ (smpte.secondOrderDb, vhNotMeasured);
    }

    const auto ccif = measure (true);
    ASSERT_TRUE (ccif.error.isEmpty()) << ccif.error;
    EXPECT_EQ (ccif.standard, "CCIF");
    {
        const double b = 0.5 * amplitude;
        const double tone = b + a3 * 2.25 * b * b * b;   // each tone
        const double d2 = a2 * b * b / (2 * tone);
        const double d3 = std::sqrt (2.0) * 0.75 * a3 * b * b * b / (2 * tone);
        EXPECT_NEAR (ccif.secondOrderDb, testsupport::amplitudeDb (d2), 0.05);
        EXPECT_NEAR (ccif.thirdOrderDb, testsupport::amplitudeDb (d3), 0.05);
        EXPECT_NEAR (ccif.imdDb, testsupport::amplitudeDb (std::hypot (d2, d3)), 0.05);
        // Relative to the stronger tone, the difference tone at 1 kHz reads a2 b^2 / tone.
        EXPECT_NEAR (ccif.spectrumDb[1366], testsupport::amplitudeDb (a2 * b * b / tone), 0.05);
        EXPECT_LT (ccif.floorDb, -120.0);
    }
}

TEST_F (ImdFixture, AWireReadsAtTheFloor)
{
    addFakeToSlot (slot);
    for (bool ccif : { false, true })
    {
        const auto r = measure (ccif);
        ASSERT_TRUE (r.error.isEmpty()) << r.error;
        EXPECT_LT (r.imdDb, -120.0) << r.standard;
        EXPECT_LT (r.floorDb, -120.0) << r.standard;
        EXPECT_EQ (r.spectrumDb.size(), 32769u);
    }
}

TEST_F (ImdFixture, ZaMaximAtDefaultsIsClean)
{
    load (testplugins::zam ("ZaMaximX2"));
    const auto r = measure (false);
    ASSERT_TRUE (r.error.isEmpty()) << r.error;
    EXPECT_LT (r.imdDb, -110.0);
    EXPECT_EQ (r.latencySamples, 480);
}

TEST_F (ImdFixture, MissingTones)
{
    EXPECT_EQ (measure (false).error, "no plugin loaded");

    // A plug-in that keeps only the low tone (as a steep low-pass would) leaves no
    // intermodulation to measure: the error names the tone that is gone.
    juce::int64 position = 0;
    addFakeToSlot (slot, [&position] (juce::AudioBuffer<float>& b) {
        for (int i = 0; i < b.getNumSamples(); ++i, ++position)
        {
            const float low = (float) (0.8 * 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * ((82 * position) % 65536) / 65536.0));
            b.setSample (0, i, low);
            b.setSample (1, i, low);
        }
    });
    const auto lowOnly = measure (false);
    EXPECT_EQ (lowOnly.error, "output tone at 6999.8 Hz below -100 dB re stimulus (the plugin removes it)"
                              " - intermodulation cannot be measured");
    EXPECT_EQ (lowOnly.imdDb, vhNotMeasured);
    EXPECT_DOUBLE_EQ (lowOnly.binHz, 48000.0 / 65536.0);

    slot.clear();
    addFakeToSlot (slot, [] (juce::AudioBuffer<float>& b) { b.clear(); });
    EXPECT_EQ (measure (true).error, "output tones below -100 dB re stimulus (silent or gated output?)");

    slot.prepare (32000.0, 512);
    EXPECT_EQ (measure (true, 32000.0).error, "the CCIF test tones do not fit below half the sample rate (16000 Hz)");
}
