// The decay analysis on energies whose decay times are known by construction: an exponential
// that falls 60 dB per T seconds has T as its EDT, T20 and T30.
#include "analyzers/VhDecayMaths.h"
#include "support/RenderSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
/** 10^(-6 t / t60) plus a constant noise energy, for `seconds`. */
std::vector<double> decayUnderNoise (double t60, double noise, double seconds)
{
    std::vector<double> e ((size_t) (seconds * testsupport::sampleRate));
    // The exponent is 6 rather than 3 because these are energies, not amplitudes: at t = t60 the
    // value is 1e-6, and 10 log10 of that is -60 dB.
    for (size_t k = 0; k < e.size(); ++k)
        e[k] = std::pow (10.0, -6.0 * (double) k / testsupport::sampleRate / t60) + noise;
    return e;
}
} // namespace

TEST (DecayMaths, ExponentialDecaysUnderNoise)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        double t60, noiseDb, seconds;
        double t30;            // NaN: the curve does not fall 35 dB
        double truncation;     // where 60 dB/T60 meets the noise; NaN: the end of the energy
        bool stillDecaying;
    };
    // Each truncation is t60 x |noiseDb| / 60, capped at the length of the energy: 0.5 x 45 / 60 =
    // 0.375 s and 1.0 x 33 / 60 = 0.55 s. At -400 dB the line would meet the noise only after 53
    // s, so the 6 s of energy end first, 45 dB down, and only that case counts as still decaying.
    const Case cases[] = {
        { "noise 60 dB down: the line meets it after T60", 1.0, -60.0, 3.0, 1.0, 1.0, false },
        { "noise 45 dB down", 0.5, -45.0, 2.0, 0.5, 0.375, false },
        { "noise 33 dB down: a fall of 30 dB but not 35", 1.0, -33.0, 2.0, nan, 0.55, false },
        { "no noise and still falling at the end", 8.0, -400.0, 6.0, 8.0, 6.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Energy decibels divide by 10. The -400 dB case adds 1e-40, which vanishes in a double
        // beside energies that stay above 1e-5.
        const auto a = analyseDecay (decayUnderNoise (c.t60, std::pow (10.0, c.noiseDb / 10.0), c.seconds), testsupport::sampleRate);
        ASSERT_TRUE (a.ok);
        EXPECT_EQ (a.stillDecaying, c.stillDecaying);
        EXPECT_NEAR (a.edtSeconds, c.t60, 0.03 * c.t60);
        EXPECT_NEAR (a.t20Seconds, c.t60, 0.03 * c.t60);
        // NaN compares unequal to everything, so a missing T30 needs its own branch; EXPECT_NEAR
        // would fail even when both sides are NaN.
        if (std::isnan (c.t30))
        {
            EXPECT_TRUE (std::isnan (a.t30Seconds)) << a.t30Seconds;
            // The curve's lowest point shows why T30 is missing while T20 is still read: it gets
            // down to -30 dB but stops short of -35 dB.
            const float lowest = *std::min_element (a.curve.begin(), a.curve.end());
            EXPECT_LE (lowest, -30.0f);
            EXPECT_GT (lowest, -35.0f);
        }
        else
            EXPECT_NEAR (a.t30Seconds, c.t30, 0.03 * c.t30);
        EXPECT_NEAR (a.truncationSeconds, c.truncation, 0.02 * c.truncation);

        // The stored curve: 1 ms steps from 0 dB, falling, up to the truncation.
        ASSERT_FALSE (a.curve.empty());
        EXPECT_FLOAT_EQ (a.curve[0], 0.0f);
        EXPECT_NEAR ((double) a.curve.size(), a.truncationSeconds * 1000.0, 1.0);
        // Point 100 lies 0.1 s in, where the line has fallen 6 dB for a T60 of 1 s, 12 dB for 0.5
        // s and 0.75 dB for 8 s; the tolerance is 3 % of that fall.
        EXPECT_NEAR (a.curve[100], -60.0 * 0.1 / c.t60, 0.03 * 60.0 * 0.1 / c.t60) << "the energy beyond the cut is counted";
    }
}

TEST (DecayMaths, NoDecayToMeasure)
{
    struct Case { const char* what; std::vector<double> energy; };
    std::vector<double> spike ((size_t) testsupport::sampleRate, 0.0);
    spike[0] = 1.0;
    std::vector<double> rising ((size_t) testsupport::sampleRate);
    for (size_t k = 0; k < rising.size(); ++k)
        rising[k] = 1.0 + (double) k;
    // The first case falls 234 dB in its 0.39 s, so only its length can rule it out. Rising and
    // steady energies matter because a sum taken backwards from the end falls even for them, so a
    // falling curve alone does not prove a decay.
    const Case cases[] = {
        { "shorter than 400 ms", decayUnderNoise (0.1, 0.0, 0.39) },
        { "silence", std::vector<double> ((size_t) testsupport::sampleRate, 0.0) },
        { "a lone spike is gone within the first block", spike },
        { "rising", rising },
        { "steady noise", std::vector<double> ((size_t) testsupport::sampleRate, 1e-3) },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (analyseDecay (c.energy, testsupport::sampleRate).ok) << c.what;
}

TEST (DecayMaths, DecaySlopeBetweenTwoLevels)
{
    // -1 dB per point at 1 ms per point: -1000 dB/s.
    std::vector<float> line (50);
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = -(float) i;
    EXPECT_NEAR (decaySlope (line, 0.001, -5.0, -25.0), -1000.0, 1e-6);
    // Both end levels count as part of the range: 0, -1 and -2 dB make the three points.
    EXPECT_NEAR (decaySlope (line, 0.001, 0.0, -2.0), -1000.0, 1e-6) << "three points are enough";
    EXPECT_TRUE (std::isnan (decaySlope (line, 0.001, 0.0, -1.0))) << "two points are not";
    // The line ends at -49 dB, and the slope is not extrapolated to -60 dB.
    EXPECT_TRUE (std::isnan (decaySlope (line, 0.001, -5.0, -60.0))) << "never reaches the lower level";
    EXPECT_TRUE (std::isnan (decaySlope ({}, 0.001, -5.0, -25.0)));
}

TEST (DecayMaths, OctaveBands)
{
    using Centres = std::vector<double>;
    // A band is kept while its upper edge, centre x sqrt 2, stays within 0.45 of the rate, and the
    // list ends at 8 kHz however high the rate is.
    EXPECT_EQ (octaveBandCentres (48000.0), (Centres { 125, 250, 500, 1000, 2000, 4000, 8000 }));
    EXPECT_EQ (octaveBandCentres (192000.0), (Centres { 125, 250, 500, 1000, 2000, 4000, 8000 }));
    EXPECT_EQ (octaveBandCentres (22050.0), (Centres { 125, 250, 500, 1000, 2000, 4000 }))
        << "8000 x sqrt 2 lies above 0.45 x 22050";
    // The limit is 3600 Hz here: 2000 x sqrt 2 = 2828 Hz fits, 4000 x sqrt 2 = 5657 Hz does not.
    EXPECT_EQ (octaveBandCentres (8000.0), (Centres { 125, 250, 500, 1000, 2000 }));
    EXPECT_TRUE (octaveBandCentres (300.0).empty()) << "125 x sqrt 2 lies above 135 Hz";

    // The weight is 1 up to 0.35 octave from the centre, one half at the band edge and 0 from 0.65
    // octave on. Neighbouring centres lie one octave apart, so at these points their weights add
    // up to 1: at 1414 Hz the 1000 and 2000 Hz bands take half each.
    EXPECT_DOUBLE_EQ (octaveBandWeight (1000.0, 1000.0), 1.0);
    EXPECT_DOUBLE_EQ (octaveBandWeight (1000.0 * std::pow (2.0, 0.35), 1000.0), 1.0);
    EXPECT_NEAR (octaveBandWeight (1000.0 * std::pow (2.0, 0.5), 1000.0), 0.5, 1e-12);
    EXPECT_NEAR (octaveBandWeight (1000.0 / std::pow (2.0, 0.5), 1000.0), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ (octaveBandWeight (1000.0 * std::pow (2.0, 0.65), 1000.0), 0.0);
    // 0 Hz is infinitely many octaves below any centre, so it must come out as a plain 0 and not
    // as NaN.
    EXPECT_DOUBLE_EQ (octaveBandWeight (0.0, 1000.0), 0.0);
}
