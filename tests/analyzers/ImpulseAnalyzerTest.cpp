/*
 * Checks the swept-sine measurement against results worked out by hand, from the sweep generator
 * up to the full analysis. The sweep is compared with its textbook formula. After that, test
 * effects with a known curve, gain or delay are loaded into a slot and measured, and the harmonic
 * levels, THD and model branches that come back are held against closed forms. Other cases cover
 * clamping, precision, sample rate, wrong latency reports and failed runs. A plug-in must be
 * loaded and its parameters set before a run; loops over several plug-ins clear the slot first.
 */
#include <gtest/gtest.h>

#include "analyzers/VhImpulseAnalyzer.h"
#include "analyzers/VhSynchronizedSweep.h"
#include "support/Decibels.h"
#include "support/RenderSettings.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace
{
struct ImpulseFixture : slotfixture::LoneSlot
{
    // Needs the load to have succeeded, since the plug-in pointer is dereferenced at once. The
    // mode is checked with EXPECT because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns a reference.
    juce::AudioPluginInstance& loadOurs (const juce::String& name, const juce::String& mode = "Wire")
    {
        load (testplugins::ours (name));
        auto& plugin = *slot.firstPlugin();
        EXPECT_TRUE (testplugins::setByText (plugin, "Mode", mode));
        return plugin;
    }

    static VhImpulseAnalyzer::Params params (double levelDbfs, double sweepSeconds, int orders = 7)
    {
        VhImpulseAnalyzer::Params p;
        p.levelDbfs = levelDbfs;
        p.sweepSeconds = sweepSeconds;
        p.orders = orders;
        return p;
    }

    // The last argument is the cancel callback, left empty here; the failure test calls the
    // analyzer directly to pass its own.
    VhImpulseResult run (const VhImpulseAnalyzer::Params& p) { return VhImpulseAnalyzer::run (slot, p, nullptr, {}); }
};

/** Largest distance of a model branch from a level over the model grid between two frequencies. */
double branchError (const VhImpulseResult& r, int branch, double levelDb, double fromHz, double toHz)
{
    // Branches count from 1, so branch 1 sits at index 0. With no grid point in the range the
    // result stays 0, and a NaN point leaves it unchanged because std::max keeps its first
    // argument then.
    double worst = 0.0;
    for (size_t i = 0; i < r.modelFrequencies.size(); ++i)
        if (r.modelFrequencies[i] >= fromHz && r.modelFrequencies[i] <= toHz)
            worst = std::max (worst, std::abs ((double) r.modelResponseDb[(size_t) branch - 1][i] - levelDb));
    return worst;
}

/** The largest finite THD reading. */
double worstThd (const VhImpulseResult& r)
{
    // Starts far below the levels tested, so a list without a finite value gives -1000.
    double worst = -1000.0;
    for (auto thd : r.thdDb)
        if (std::isfinite (thd))
            worst = std::max (worst, (double) thd);
    return worst;
}
} // namespace

TEST (SynchronizedSweep, WholeCyclesOfTheStartFrequencyKeepItsHarmonicsInPhase)
{
    // K = round(5 Hz x T / ln(f2 / 5 Hz)) at least 1, L = K / 5 Hz, length ln(f2 / 5 Hz) x L.
    struct Case { double sampleRate, wanted; int cycles; double eFold, seconds; };
    // First row: 5 x 24 / 8.4764 = 14.16 rounds to 14 cycles, L = 14 / 5 = 2.8 s, and 8.4764 x 2.8
    // = 23.7338 s. The sweep ends at half the sample rate, hence ln(24000 / 5) = ln(4800). In the
    // last row 0.06 cycles would round to 0 and is raised to 1.
    const Case cases[] = {
        { 48000.0, 24.0, 14, 2.8, 23.7338 },  // ln(4800) = 8.4764
        { 44100.0, 24.0, 14, 2.8, 23.4966 },  // ln(4410) = 8.3916
        { 96000.0, 10.0, 5, 1.0, 9.1695 },    // ln(9600) = 9.1695
        { 48000.0, 0.1, 1, 0.2, 1.6953 },     // never less than one cycle
    };
    for (const auto& c : cases)
    {
        const double amplitude = 0.5;
        const auto sweep = synchronizedSweep (c.sampleRate, c.wanted, amplitude);
        EXPECT_EQ (sweep.cycles, c.cycles) << c.sampleRate << " " << c.wanted;
        EXPECT_DOUBLE_EQ (sweep.eFoldSeconds, c.eFold);
        EXPECT_NEAR ((double) sweep.samples.size() / c.sampleRate, c.seconds, 1e-4);

        // The sweep as written the usual way, 2 pi 5 Hz L (e^(t / L) - 1), evaluated in long
        // double: the same samples (it starts at phase 0) until the last 5 ms, which fade to 0.
        const auto fade = (size_t) (0.005 * c.sampleRate);
        const auto n = sweep.samples.size();
        // A stride of 997 spreads the checks over the whole sweep, about 1,100 of its 1.14 million
        // samples in the first case, and stops before the fade, where the formula no longer
        // applies.
        for (size_t i = 0; i < n - fade; i += 997)
        {
            const long double t = (long double) i / c.sampleRate;
            // The phase climbs to about 2 pi x 14 x 4799 = 422,000 rad in the first case, so its
            // relative rounding error must be tiny for the sine to agree to 1e-9.
            const long double phase = 2.0L * std::numbers::pi_v<long double> * 5.0L * c.eFold * (std::exp (t / c.eFold) - 1.0L);
            ASSERT_NEAR (sweep.samples[i], (double) (amplitude * std::sin (phase)), 1e-9) << i;
        }
        EXPECT_EQ (sweep.samples[0], 0.0);
        EXPECT_NEAR (sweep.samples[n - 1], 0.0, 1e-12);
        // Inside the fade only the bound is checked, so the shape of the fade is free as long as
        // it does not overshoot the amplitude.
        for (size_t i = n - fade; i < n; ++i)
            ASSERT_LE (std::abs (sweep.samples[i]), amplitude);
    }
}

TEST_F (ImpulseFixture, PolynomialEffectComesBackAsItsHarmonicsAndBranches)
{
    // y = x + a2 x^2 + a3 x^3 driven by A sin: fundamental A (1 + 3 a3 A^2 / 4), second harmonic
    // a2 A^2 / 2, third a3 A^3 / 4; the model's branches are the coefficients themselves.
    auto& effect = loadOurs ("KeldaraTestEffect", "Polynomial");
    // The texts set here must stay equal to a2 and a3 below, from which the expected levels are
    // computed.
    ASSERT_TRUE (testplugins::setByText (effect, "A2", "0.01"));
    ASSERT_TRUE (testplugins::setByText (effect, "A3", "0.01"));
    const double a2 = 0.01, a3 = 0.01, A = 0.5;
    // Written as a gain, already divided by A: 1 + 0.75 x 0.01 x 0.25 = 1.001875. The harmonics
    // are divided by A as well, which gives h2 = -52.06 dB and h3 = -64.10 dB relative to the
    // fundamental.
    const double fundamental = 1.0 + 0.75 * a3 * A * A;
    const double h2 = testsupport::amplitudeDb (a2 * A / 2.0 / fundamental);
    const double h3 = testsupport::amplitudeDb (a3 * A * A / 4.0 / fundamental);

    auto p = params (testsupport::amplitudeDb (A), 24.0); // -6.02 dBFS
    p.doublePrecision = true;
    const auto r = run (p);
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.precisionBits, 64);
    EXPECT_EQ (r.peakIndex, 0);
    ASSERT_EQ (r.frequencies.size(), 240u);

    // The effect computes at the sample rate without oversampling, so its third harmonic folds
    // back to rate - 3f once 3f passes Nyquist and meets the second harmonic at 2f = 0.4 x rate;
    // the second harmonic is read clean while the fold keeps more than 4 kHz away.
    for (size_t i = 0; i < r.frequencies.size(); ++i)
    {
        const double f = r.frequencies[i];
        if (f < 100.0)
            continue;
        // At the limit f = 0.18 x rate the second harmonic lies at 0.36 x rate, while the third,
        // at 0.54 x rate, folds to 0.46 x rate, still 0.1 x rate away.
        if (2.0 * f < 0.36 * testsupport::sampleRate)
        {
            EXPECT_NEAR (r.harmonicDb[0][i], h2, 0.3) << f;
        }
        // Here the third harmonic itself is below Nyquist, so THD can be checked too: the powers
        // of both harmonics add up to -51.80 dB.
        if (3.0 * f < 0.4 * testsupport::sampleRate)
        {
            EXPECT_NEAR (r.harmonicDb[1][i], h3, 0.3) << f;
            EXPECT_NEAR (r.thdDb[i], 10.0 * std::log10 (std::pow (10.0, h2 / 10.0) + std::pow (10.0, h3 / 10.0)), 0.3) << f;
        }
        // Indices 2 and 3 hold H4 and H5, which a cubic does not produce. Limiting 5f keeps both
        // below Nyquist.
        if (5.0 * f < 0.4 * testsupport::sampleRate)
        {
            EXPECT_LT (r.harmonicDb[2][i], -120.0f) << f;
            EXPECT_LT (r.harmonicDb[3][i], -120.0f) << f;
        }
    }

    // A branch is a coefficient of the curve and not a harmonic level: branch 2 reads a2 = 0.01 as
    // -40 dB, although H2 at this drive reads -52 dB.
    EXPECT_LE (branchError (r, 1, 0.0, 100.0, 0.2 * testsupport::sampleRate), 0.05);
    EXPECT_LE (branchError (r, 2, testsupport::amplitudeDb (a2), 100.0, 0.2 * testsupport::sampleRate), 0.5);
    EXPECT_LE (branchError (r, 3, testsupport::amplitudeDb (a3), 100.0, 0.2 * testsupport::sampleRate), 0.5);
    for (size_t i = 0; i < r.modelFrequencies.size(); ++i)
    {
        if (r.modelFrequencies[i] >= 100.0f && r.modelFrequencies[i] <= 0.2 * testsupport::sampleRate)
        {
            EXPECT_LT (r.modelResponseDb[3][i], -80.0f) << r.modelFrequencies[i];
            EXPECT_LT (r.modelResponseDb[4][i], -80.0f) << r.modelFrequencies[i];
        }
    }
}

TEST_F (ImpulseFixture, GainIsOneFlatBranchWithoutDistortion)
{
    auto& effect = loadOurs ("KeldaraTestEffect", "Gain");
    ASSERT_TRUE (testplugins::setByText (effect, "Gain", "-6.02"));

    const auto r = run (params (-6.0, 24.0));
    ASSERT_EQ (r.error, "");
    // The size is asserted first because branchError returns 0 for an empty grid and would pass.
    ASSERT_EQ (r.modelFrequencies.size(), 240u);
    // Bounds of 0 and the sample rate take in the whole grid, so the gain must be flat at every
    // point.
    EXPECT_LE (branchError (r, 1, -6.02, 0.0, testsupport::sampleRate), 0.01);
    EXPECT_LT (worstThd (r), -100.0);
    for (size_t i = 0; i < r.modelFrequencies.size(); ++i)
        for (int branch = 2; branch <= 5; ++branch)
            ASSERT_LT (r.modelResponseDb[(size_t) branch - 1][i], -80.0f) << branch << " " << r.modelFrequencies[i];
}

TEST_F (ImpulseFixture, OrdersAreClampedAndOrdersAboveTheLastStayEmpty)
{
    loadOurs ("KeldaraTestEffect");
    struct Case { int asked, used; };
    // Requests are held to 2 .. 10: 1 becomes 2, 12 becomes 10, and values in between are kept.
    for (const auto c : { Case { 1, 2 }, Case { 12, 10 }, Case { 3, 3 }, Case { 7, 7 } })
    {
        const auto r = run (params (-12.0, 2.0, c.asked));
        ASSERT_EQ (r.error, "") << c.asked;
        EXPECT_EQ (r.orders, c.used) << c.asked;
        ASSERT_EQ (r.frequencies.size(), 240u);
        ASSERT_EQ (r.thdDb.size(), 240u);
        // Index 0 is H2. With three orders used, H2 and H3 have 240 points each, while H4 and H5
        // are empty vectors.
        for (int m = 2; m <= 5; ++m)
            EXPECT_EQ (r.harmonicDb[(size_t) m - 2].size(), m <= c.used ? 240u : 0u) << c.asked << " H" << m;
        for (int n = 1; n <= 5; ++n)
        {
            // Unlike the harmonics, unused branches keep their full 240 points and are filled with
            // NaN, so code reading them must test the values and not the size.
            const auto& branch = r.modelResponseDb[(size_t) n - 1];
            ASSERT_EQ (branch.size(), 240u) << c.asked << " branch " << n;
            for (auto v : branch)
                ASSERT_EQ (std::isnan (v), n > c.used) << c.asked << " branch " << n;
        }
        EXPECT_LE (branchError (r, 1, 0.0, 100.0, 0.2 * testsupport::sampleRate), 0.01) << c.asked;
    }
}

TEST_F (ImpulseFixture, ReportedLatencyAboveTheRealDelayStillFindsThePeak)
{
    auto& effect = loadOurs ("KeldaraTestEffect");
    ASSERT_TRUE (testplugins::setByText (effect, "Delay", "500"));
    ASSERT_TRUE (testplugins::setByText (effect, "Latency", "1000"));
    // The claimed latency has to be in place before the run, or the case of a claim larger than
    // the delay would not be tested.
    ASSERT_TRUE (testplugins::waitForClaimedLatency (effect));

    const auto r = run (params (-12.0, 4.0));
    ASSERT_EQ (r.error, "");
    // The peak index is the delay really found, 500 samples, and not the 1000 the plug-in claims.
    EXPECT_EQ (r.peakIndex, 500);
    EXPECT_LE (branchError (r, 1, 0.0, 100.0, 0.2 * testsupport::sampleRate), 0.01);
    EXPECT_LT (worstThd (r), -100.0);
}

TEST_F (ImpulseFixture, FailuresKeepTheHeadAndTheSettingsMadeSoFar)
{
    struct Case
    {
        const char* what;
        std::function<void (ImpulseFixture&)> setUp;
        std::function<bool()> cancel;
        const char* error;
        // True for each case with a plug-in loaded, even the one cancelled on the first query: by
        // then its name, the sweep length and the precision are already in the result.
        bool rendered;
    };
    const Case cases[] = {
        { "empty slot", [] (ImpulseFixture&) {}, {}, "no plugin loaded", false },
        { "silent output", [] (ImpulseFixture& f) { f.loadOurs ("KeldaraTestEffect", "Silence"); }, {},
          "no impulse response found (silent or gated output?)", true },
        { "cancelled", [] (ImpulseFixture& f) { f.loadOurs ("KeldaraTestEffect"); }, [] { return true; }, "aborted", true },
        { "NaN", [] (ImpulseFixture& f) { f.loadOurs ("KeldaraTestEffect", "NaN"); }, {},
          "plugin produced non-finite output (NaN/inf)", true },
    };
    for (const auto& c : cases)
    {
        // Removes the plug-in of the case before, so the empty-slot case does not depend on its
        // place in the table.
        slot.clear();
        c.setUp (*this);
        auto p = params (-12.0, 2.0, 12);
        p.doublePrecision = true;
        p.channelMode = 3;
        const auto r = VhImpulseAnalyzer::run (slot, p, nullptr, c.cancel);
        EXPECT_EQ (r.error, c.error) << c.what;
        EXPECT_EQ (r.channel, "side") << c.what;
        // The 12 orders asked for are reported as 10, so clamping happens before even the
        // empty-slot check ends the run.
        EXPECT_EQ (r.orders, 10) << c.what;
        EXPECT_EQ (r.levelDbfs, -12.0) << c.what;
        EXPECT_EQ (r.pluginName, c.rendered ? "KeldaraTestEffect" : "") << c.what;
        // The 2 s asked for give 5 x 2 / 8.4764 = 1.18, one cycle, and so a sweep of 0.2 x 8.4764
        // = 1.6953 s. Without a plug-in the length stays 0.
        EXPECT_NEAR (r.sweepSeconds, c.rendered ? 1.6953 : 0.0, 1e-4) << c.what;
        EXPECT_EQ (r.precisionBits, c.rendered ? 64 : 32) << c.what;
        EXPECT_TRUE (r.frequencies.empty() && r.thdDb.empty() && r.modelFrequencies.empty()) << c.what;
        for (const auto& h : r.harmonicDb)
            EXPECT_TRUE (h.empty()) << c.what;
        for (const auto& branch : r.modelResponseDb)
            EXPECT_TRUE (branch.empty()) << c.what;
    }
}

// Asking for double precision from a plug-in that only handles single is no error: the run falls
// back to 32 bits, and the result tells which was used.
TEST_F (ImpulseFixture, PrecisionBitsFollowWhatThePluginCanDo)
{
    struct Case { const char* bundle; bool wanted; int bits; };
    const Case cases[] = {
        { "KeldaraTestEffect", true, 64 },
        { "KeldaraTestEffect", false, 32 },
        { "KeldaraTestSingle", true, 32 },
    };
    for (const auto& c : cases)
    {
        slot.clear();
        loadOurs (c.bundle);
        auto p = params (-12.0, 2.0);
        p.doublePrecision = c.wanted;
        const auto r = run (p);
        ASSERT_EQ (r.error, "") << c.bundle;
        EXPECT_EQ (r.precisionBits, c.bits) << c.bundle << " " << c.wanted;
        EXPECT_LE (branchError (r, 1, 0.0, 100.0, 0.2 * testsupport::sampleRate), 0.01) << c.bundle << " " << c.wanted;
    }
}

TEST_F (ImpulseFixture, GridsFollowTheSampleRate)
{
    // At 44.1 kHz the harmonic grid ends at 0.245 x the rate and the model grid at 0.98 x
    // Nyquist; ten seconds with two orders space them further apart than the largest window.
    loadOurs ("KeldaraTestEffect");
    // The slot is prepared again at the new rate, and the parameters below must name the same one.
    slot.prepare (44100.0, 512);
    auto p = params (-12.0, 10.0, 2);
    p.sampleRate = 44100.0;
    const auto r = run (p);
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.sampleRate, 44100.0);
    // Ten seconds give 6 cycles and L = 1.2 s. Orders 1 and 2 then lie L ln 2 = 0.83 s apart,
    // about 36,700 samples, so the window is held at its upper limit of 16384.
    EXPECT_EQ (r.windowLength, 16384);
    ASSERT_EQ (r.frequencies.size(), 240u);
    EXPECT_FLOAT_EQ (r.frequencies.front(), 20.0f);
    EXPECT_FLOAT_EQ (r.frequencies.back(), 10804.5f);
    ASSERT_EQ (r.modelFrequencies.size(), 240u);
    EXPECT_FLOAT_EQ (r.modelFrequencies.front(), 20.0f);
    EXPECT_FLOAT_EQ (r.modelFrequencies.back(), 21609.0f);
    // 240 points make 239 equal ratios, each about 1.0267.
    for (size_t i = 1; i < r.frequencies.size(); ++i)
        EXPECT_NEAR (r.frequencies[i] / r.frequencies[i - 1], std::pow (10804.5 / 20.0, 1.0 / 239.0), 1e-5);
    EXPECT_LE (branchError (r, 1, 0.0, 100.0, 0.2 * 44100.0), 0.01);
}

TEST_F (ImpulseFixture, ZaMaximX2AtMinus12DbfsIsALinearDelay)
{
    load (testplugins::zam ("ZaMaximX2"));
    const auto r = run (params (-12.0, 24.0));
    ASSERT_EQ (r.error, "");
    // The plug-in's delay shows up as the peak position, while the branch below stays at 0 dB over
    // the whole grid.
    EXPECT_EQ (r.peakIndex, 480);
    EXPECT_LT (worstThd (r), -100.0);
    EXPECT_LE (branchError (r, 1, 0.0, 0.0, testsupport::sampleRate), 0.02);
}
