/*
 * Builds the test signals from fixed seeds and closed formulas, so a repeated call returns the
 * same samples and readings from separate runs can be compared.
 */
#include "analyzers/VhChecksSignals.h"

#include <algorithm>
#include <cmath>

namespace
{
// The 65536 silent samples after the noise leave room for a plug-in's delay: noise arriving up to
// that much later is still captured whole.
constexpr int burstLength = 98304;
constexpr uint32_t musicSeed = 0x1B873593u;
} // namespace

std::vector<double> makeNoiseBurst()
{
    std::vector<double> burst ((size_t) burstLength, 0.0);
    VhXorshiftNoise noise (vhBurstSeed);
    for (int i = 0; i < vhBurstNoiseLength; ++i)
        burst[(size_t) i] = burstSample (noise);
    return burst;
}

std::vector<double> makeMusicSignal (double sampleRate, int64_t length)
{
    constexpr double twoPi = 2.0 * M_PI;
    std::vector<double> music ((size_t) std::max<int64_t> (0, length));
    VhXorshiftNoise noise (musicSeed);
    double previousR2 = 0.0;

    for (int64_t n = 0; n < length; ++n)
    {
        const double t = (double) n / sampleRate;

        const double tk = std::fmod (t, 0.5);
        // The bracket is the integral of 50 + 70 exp (-tk / 0.04), so each kick sweeps from 120 Hz
        // down to 50 Hz without a phase jump.
        const double kick = std::sin (twoPi * (2.8 * (1.0 - std::exp (-tk / 0.04)) + 50.0 * tk))
                          * 0.8 * std::exp (-tk / 0.12);

        const double r1 = noise.next();
        const double r2 = noise.next();
        const double snare = 0.5 * std::exp (-std::fmod (t + 0.5, 1.0) / 0.08) * r1;
        // Differencing successive noise values removes the low frequencies, which leaves the hiss
        // of a hat, struck eight times a second.
        const double hat = 0.3 * std::exp (-std::fmod (t, 0.125) / 0.02) * (r2 - previousR2);
        previousR2 = r2;

        const double chord = 0.06 * (std::sin (twoPi * 220.0 * t) + std::sin (twoPi * 277.18 * t)
                                     + std::sin (twoPi * 329.63 * t) + std::sin (twoPi * 440.0 * t));
        const double bass = 0.35 * std::sin (twoPi * 55.0 * t);
        const double tops = 0.04 * std::sin (twoPi * 5500.0 * t) + 0.03 * std::sin (twoPi * 9000.0 * t);

        music[(size_t) n] = bass + (snare + kick + hat) + chord + tops;
    }

    double largest = 0.0;
    for (double x : music)
        largest = std::max (largest, std::abs (x));
    // A largest value of 1.6 gives 0.891 / 1.6 = 0.557; the lower bound avoids a division by zero
    // for an empty signal.
    const double scale = std::pow (10.0, -0.05) / std::max (1.0e-9, largest);
    for (auto& x : music)
        x *= scale;
    return music;
}
