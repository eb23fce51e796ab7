/*
 * Finds the key of a sung pitch track, converts keys to and from text, and tests notes against a
 * key's scale. Detection counts the clear frames by pitch class, then correlates that histogram
 * with a major and a minor profile at each of the twelve tonics and keeps the best score. Pitch
 * classes go through one wrapping helper, so negative notes and differences still index 0 to 11.
 */
#include "signal/VhKey.h"

#include <cmath>

const VhPitchClassHistogram vhMajorKeyProfile { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
const VhPitchClassHistogram vhMinorKeyProfile { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

namespace
{
constexpr double shortestVoiceSeconds = 2.0;

int pitchClassOf (int value) noexcept
{
    // C++'s remainder keeps the sign: -1 % 12 is -1, which the added 12 turns into 11.
    return ((value % 12) + 12) % 12;
}

double centredSumOfSquares (const VhPitchClassHistogram& v, double mean)
{
    double sum = 0.0;
    for (double x : v)
        sum += (x - mean) * (x - mean);
    return sum;
}

double meanOf (const VhPitchClassHistogram& v)
{
    double sum = 0.0;
    for (double x : v)
        sum += x;
    return sum / 12.0;
}
} // namespace

juce::String noteName (int pitchClass)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names[pitchClassOf (pitchClass)];
}

juce::String keyName (const VhKey& key)
{
    if (key.mode == 2)
        return "Chromatic";
    return noteName (key.tonic) + (key.mode == 0 ? " Major" : " Minor");
}

int scaleMask (int mode) noexcept
{
    if (mode == 0)
        return 2741;
    if (mode == 1)
        return 1453;
    return 4095;
}

bool isInScale (const VhKey& key, int note) noexcept
{
    // For A minor (tonic 9), note 60 gives 51, step 3, whose bit is set in 1453.
    return ((scaleMask (key.mode) >> pitchClassOf (note - key.tonic)) & 1) != 0;
}

bool isClearVoice (const VhPitchTrack& track, std::size_t frame) noexcept
{
    if (frame >= track.frequency.size() || frame >= track.confidence.size())
        return false;
    const float f = track.frequency[frame];
    return f > 75.0f && f < 950.0f && track.confidence[frame] > 0.93f;
}

VhKey detectKey (const VhPitchTrack& track)
{
    VhPitchClassHistogram histogram {};
    std::size_t voiced = 0;
    for (std::size_t i = 0; i < track.frames(); ++i)
    {
        if (! isClearVoice (track, i))
            continue;
        const auto note = (int) std::lround (centsOfFrequency (track.frequency[i]) / 100.0);
        // Each frame adds one, so a note weighs by how long it is held.
        histogram[(size_t) pitchClassOf (note)] += 1.0;
        ++voiced;
    }

    VhKey key { 0, 2, true };
    if ((double) voiced * track.hop < shortestVoiceSeconds)
        return key;

    // Below the lowest score, -1, so the first candidate is always taken: a perfectly even
    // histogram ends as C major.
    double best = -2.0;
    const VhPitchClassHistogram* profiles[] = { &vhMajorKeyProfile, &vhMinorKeyProfile };
    for (int mode = 0; mode < 2; ++mode)
        for (int tonic = 0; tonic < 12; ++tonic)
        {
            const double score = keyProfileScore (histogram, *profiles[mode], tonic);
            if (score > best)
            {
                best = score;
                key.tonic = tonic;
                key.mode = mode;
            }
        }
    return key;
}

double keyProfileScore (const VhPitchClassHistogram& histogram, const VhPitchClassHistogram& profile, int tonic)
{
    VhPitchClassHistogram rotated {};
    // With tonic 9, step 3 reads class 0: C is the minor third of A.
    for (int k = 0; k < 12; ++k)
        rotated[(size_t) k] = histogram[(size_t) pitchClassOf (tonic + k)];

    const double hMean = meanOf (rotated), pMean = meanOf (profile);
    const double hVar = centredSumOfSquares (rotated, hMean), pVar = centredSumOfSquares (profile, pMean);
    if (hVar <= 0.0 || pVar <= 0.0)
        return -1.0;
    double covariance = 0.0;
    for (size_t k = 0; k < 12; ++k)
        covariance += (rotated[k] - hMean) * (profile[k] - pMean);
    return covariance / std::sqrt (hVar * pVar);
}

VhKey parseKey (const juce::String& text)
{
    const auto t = text.trim();
    const auto s = t.toLowerCase();

    VhKey key;
    if (s.contains ("chrom"))
        key.mode = 2;
    else if (s.contains ("min") || s.startsWith ("m ") || s == "m")
        key.mode = 1;
    else if (s.contains ("maj"))
        key.mode = 0;

    if (t.isEmpty())
        return key;
    const auto first = juce::CharacterFunctions::toUpperCase (t[0]);
    if (first < 'A' || first > 'G')
        return key;
    const juce::juce_wchar second = t.length() >= 2 ? t[1] : 0;
    // Keeps words from being read as notes: "chromatic" starts with C, but its h leaves the tonic
    // at -1 while the mode stays 2.
    if (second != 0 && juce::CharacterFunctions::isLetter (second) && second != 'b' && second != 'm')
        return key;

    static const int baseClass[] = { 9, 11, 0, 2, 4, 5, 7 }; // A .. G
    int tonic = baseClass[first - 'A'];
    if (second == '#' || second == 0x266F)
        tonic += 1;
    else if (second == 'b' || second == 0x266D)
        tonic -= 1;
    // Wraps "Cb" from -1 to 11 and "B#" from 12 to 0.
    key.tonic = pitchClassOf (tonic);
    return key;
}
