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

TEST (ImdProducts, ProductsCountOnlyWhereTheyStandClearOfTheNoiseAroundThem)
{
    // N = 4096. Noise of one magnitude c fills every bin that is no tone or product, so the
    // median of the bins around a product is c and a product counts only above 10^(12/20) c
    // (3.98 c): one at 3 c is noise, one at 10 c a reading. A total sums the products that count;
    // with none, all it can be said to lie under is every product just at 3.98 c. SMPTE's 20
    // products relate to the high tone (1000), CCIF's three to the sum of the tones (2000).
    // In the CCIF rows the noise from bin 1650 up is 10 c: 2 k2 - k1 (1700) at 30 c stands far
    // above the spectrum's median but not above the noise around it.
    const int n = 4096, half = n / 2;
    const double c = 1e-3, line = c * std::pow (10.0, 12.0 / 20.0);
    const auto db = [] (double ratio) { return testsupport::amplitudeDb (ratio); };
    constexpr double none = vhNotMeasured;
    struct Total { bool below; double db; };  // db: the reading, or the floor when below
    struct Case
    {
        const char* what;
        bool ccif;
        int k1, k2;
        std::vector<std::pair<int, double>> products; // bin, magnitude in units of c
        Total imd, second, third;
    };
    std::vector<Case> cases {
        { "SMPTE, all in the noise", false, 20, 600, {}, { true, db (std::sqrt (20.0) * line / 1000.0) }, { false, none }, { false, none } },
        { "SMPTE, the first order clear", false, 20, 600, { { 580, 10.0 }, { 620, 10.0 } },
          { false, db (std::sqrt (2.0) * 10.0 * c / 1000.0) }, { false, none }, { false, none } },
        { "CCIF, one third-order tone clear", true, 1500, 1600, { { 100, 3.0 }, { 1400, 10.0 }, { 1700, 30.0 } },
          { false, db (10.0 * c / 2000.0) }, { true, db (line / 2000.0) }, { false, db (10.0 * c / 2000.0) } },
        { "CCIF, all in the noise", true, 1500, 1600, { { 100, 3.0 }, { 1400, 3.0 }, { 1700, 30.0 } },
          { true, db (std::sqrt (2.0 + 100.0) * line / 2000.0) }, { true, db (line / 2000.0) },
          { true, db (std::sqrt (1.0 + 100.0) * line / 2000.0) } },
    };
    for (auto& smpte : cases)
        if (! smpte.ccif)
            for (int m = 1; m <= 10; ++m)
                for (int b : { 600 - 20 * m, 600 + 20 * m })
                    if (std::none_of (smpte.products.begin(), smpte.products.end(), [b] (const auto& p) { return p.first == b; }))
                        smpte.products.emplace_back (b, 3.0);

    for (const auto& cs : cases)
    {
        SCOPED_TRACE (cs.what);
        VhImdTones tones { .k1 = cs.k1, .k2 = cs.k2, .a1 = 0.5, .a2 = 0.5 };
        std::vector<double> x ((size_t) half + 1);
        for (int b = 0; b <= half; ++b)
            x[(size_t) b] = cs.ccif && b >= 1650 ? 10.0 * c : c;
        for (const auto& [b, units] : cs.products)
            x[(size_t) b] = units * c;
        x[(size_t) cs.k1] = cs.ccif ? 1000.0 : 4000.0;
        x[(size_t) cs.k2] = 1000.0;

        VhImdResult r;
        readImdProducts (x, tones, cs.ccif, n, r);
        ASSERT_TRUE (r.error.isEmpty()) << r.error;
        const auto check = [] (const VhImdTotal& got, const Total& expected, const char* name)
        {
            EXPECT_EQ (got.belowFloor, expected.below) << name;
            if (expected.below)
                EXPECT_NEAR (got.floorDb, expected.db, 1e-9) << name;
            else if (vhIsMeasured (expected.db))
                EXPECT_NEAR (got.db, expected.db, 1e-9) << name;
            else
                EXPECT_EQ (got.db, vhNotMeasured) << name;
        };
        check (r.imd(), cs.imd, "IMD");
        check (r.secondOrder(), cs.second, "d2");
        check (r.thirdOrder(), cs.third, "d3");
        if (! cs.imd.below)
        {
            EXPECT_NEAR (r.imdPercent, 100.0 * std::pow (10.0, cs.imd.db / 20.0), 1e-9);
        }

        // Each product's bin and the height it had to pass, against the stronger tone as the
        // spectrum reads; only those that passed it are marked as standing clear.
        ASSERT_EQ (r.products.size(), cs.products.size());
        const double strongest = cs.ccif ? 1000.0 : 4000.0;
        for (const auto& product : r.products)
        {
            const auto listed = std::find_if (cs.products.begin(), cs.products.end(), [&product] (const auto& p) { return p.first == product.bin; });
            ASSERT_NE (listed, cs.products.end()) << product.bin;
            const double noise = cs.ccif && product.bin >= 1650 ? 10.0 * line : line;
            EXPECT_NEAR (product.lineDb, db (noise / strongest), 1e-9) << product.bin;
            EXPECT_EQ (r.productStandsClear (product.bin), listed->second * c > noise) << product.bin;
        }
        EXPECT_FALSE (r.productStandsClear (cs.k2)) << "a tone is no product";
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
        EXPECT_FALSE (smpte.imd().belowFloor);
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
        EXPECT_FALSE (ccif.secondOrder().belowFloor || ccif.thirdOrder().belowFloor || ccif.imd().belowFloor);
        EXPECT_NEAR (ccif.secondOrderDb, testsupport::amplitudeDb (d2), 0.05);
        EXPECT_NEAR (ccif.thirdOrderDb, testsupport::amplitudeDb (d3), 0.05);
        EXPECT_NEAR (ccif.imdDb, testsupport::amplitudeDb (std::hypot (d2, d3)), 0.05);
        // Relative to the stronger tone, the difference tone at 1 kHz reads a2 b^2 / tone.
        EXPECT_NEAR (ccif.spectrumDb[1366], testsupport::amplitudeDb (a2 * b * b / tone), 0.05);
        EXPECT_LT (ccif.floorDb, -120.0);
    }
}

TEST_F (ImdFixture, NoiseIsNoIntermodulation)
{
    // Our effect adds white noise of RMS s to the tones. A bin of it reads s sqrt (N ln 2) at the
    // median (Rayleigh, mean square N s^2), a tone of amplitude a reads a N / 2, so the products
    // stand in noise whose median is m = s sqrt (N ln 2) / (a N / 2) re a tone of amplitude a, and
    // none passes the 12 dB above it that would count. All a total can be said to lie under is its
    // products just at that height: 10 log10 (count) + 12 dB + m, with m re the high tone
    // (0.2 A, 20 products) for SMPTE and re the sum of the tones (A) for CCIF (d2 one product,
    // d3 two). A wire leaves the float tones' rounding: nothing to tell from it, and below the
    // tones' own floor of -140 dB.
    const double n = 65536.0, amplitude = std::pow (10.0, -6.0 / 20.0);
    const auto lineDb = [&] (double noiseDbfs, double toneAmplitude, int count)
    {
        const double s = std::pow (10.0, noiseDbfs / 20.0);
        return 10.0 * std::log10 ((double) count) + 12.0
               + testsupport::amplitudeDb (s * std::sqrt (n * std::log (2.0)) / (toneAmplitude * n / 2.0));
    };
    struct Case { const char* noise; bool ccif; double imd, second, third; };
    const Case cases[] = {
        { nullptr, false, -140.0, vhNotMeasured, vhNotMeasured },
        { nullptr, true, -140.0, -140.0, -140.0 },
        { "-60", false, lineDb (-60.0, 0.2 * amplitude, 20), vhNotMeasured, vhNotMeasured },
        { "-60", true, lineDb (-60.0, amplitude, 3), lineDb (-60.0, amplitude, 1), lineDb (-60.0, amplitude, 2) },
        { "-110", false, lineDb (-110.0, 0.2 * amplitude, 20), vhNotMeasured, vhNotMeasured },
        { "-110", true, lineDb (-110.0, amplitude, 3), lineDb (-110.0, amplitude, 1), lineDb (-110.0, amplitude, 2) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.noise != nullptr ? c.noise : "wire") + (c.ccif ? " CCIF" : " SMPTE"));
        slot.clear();
        if (c.noise == nullptr)
            addFakeToSlot (slot);
        else
        {
            load (testplugins::ours ("KeldaraTestEffect"));
            ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Mode", "Noise"));
            ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Noise Level", c.noise));
        }
        const auto r = measure (c.ccif);
        ASSERT_TRUE (r.error.isEmpty()) << r.error;
        // One product's floor rests on the median of some 180 bins of noise: within 2 dB.
        const double tolerance = c.noise == nullptr ? 0.0 : 2.0;
        const auto check = [tolerance] (const VhImdTotal& total, double expected, const char* name)
        {
            if (! vhIsMeasured (expected))
            {
                EXPECT_EQ (total.db, vhNotMeasured) << name;
                return;
            }
            EXPECT_TRUE (total.belowFloor) << name << " " << total.db;
            EXPECT_NEAR (total.floorDb, expected, tolerance) << name;
        };
        check (r.imd(), c.imd, "IMD");
        check (r.secondOrder(), c.second, "d2");
        check (r.thirdOrder(), c.third, "d3");
        for (const auto& product : r.products)
            EXPECT_FALSE (r.productStandsClear (product.bin)) << product.bin;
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
    EXPECT_TRUE (r.imd().belowFloor) << r.imdDb;
    EXPECT_EQ (r.imd().floorDb, -140.0);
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
