#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// A synthetic singer for the pitch tests and benchmarks: a voice with eight harmonics falling
// off as 1/k that holds C4, E4, G4 and C5 in a 5.2 s phrase repeated for as long as asked,
// sliding 80 ms from note to note and singing a 5.5 Hz vibrato of +-30 cents that fades in over
// the first 0.3 s of each note. Its pitch at any time is known exactly (singerCentsAt), so it is
// the truth the tests compare with; every call returns the same samples.
namespace singer
{
struct Note
{
    double midi;
    double seconds;
};

inline const std::vector<Note>& phrase()
{
    static const std::vector<Note> notes { { 60, 1.2 }, { 64, 0.8 }, { 67, 1.0 }, { 72, 0.6 }, { 64, 0.6 }, { 60, 1.0 } };
    return notes;
}

constexpr double glideSeconds = 0.08;
constexpr double vibratoHz = 5.5;
constexpr double vibratoCents = 30.0;
constexpr double vibratoFadeSeconds = 0.3;
constexpr int harmonics = 8;

inline double phraseSeconds()
{
    double sum = 0.0;
    for (const auto& n : phrase())
        sum += n.seconds;
    return sum;
}

/** The note held at time t (MIDI number) and how far into it t lies. */
inline std::pair<std::size_t, double> noteAt (double t)
{
    double inPhrase = std::fmod (t, phraseSeconds());
    for (std::size_t k = 0; k < phrase().size(); ++k)
    {
        if (inPhrase < phrase()[k].seconds)
            return { k, inPhrase };
        inPhrase -= phrase()[k].seconds;
    }
    return { phrase().size() - 1, phrase().back().seconds };
}

/** The sung pitch at time t in cents on the MIDI scale (A4 = 6900). */
inline double singerCentsAt (double t)
{
    const auto [k, into] = noteAt (t);
    const auto& notes = phrase();
    const double here = notes[k].midi * 100.0;
    if (t >= glideSeconds && into < glideSeconds)
    {
        // Every note but the very first is reached by a straight slide in cents from the last.
        const double previous = notes[(k + notes.size() - 1) % notes.size()].midi * 100.0;
        return previous + (here - previous) * into / glideSeconds;
    }
    const double depth = vibratoCents * std::min (1.0, std::max (0.0, (into - glideSeconds) / vibratoFadeSeconds));
    return here + depth * std::sin (2.0 * M_PI * vibratoHz * (into - glideSeconds));
}

/** `seconds` of the singer at the sample rate, peaking near 0.5. */
inline std::vector<float> singerVoice (double sampleRate, double seconds)
{
    std::vector<float> samples ((std::size_t) (seconds * sampleRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        const double hz = 440.0 * std::exp2 ((singerCentsAt (t) - 6900.0) / 1200.0);
        double y = 0.0;
        for (int h = 1; h <= harmonics && h * hz < 0.45 * sampleRate; ++h)
            y += std::sin (h * phase) / h;
        samples[i] = (float) (0.25 * y);
        phase = std::fmod (phase + 2.0 * M_PI * hz / sampleRate, 2.0 * M_PI);
    }
    return samples;
}
} // namespace singer
