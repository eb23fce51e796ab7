#include "signal/VhKey.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhPercentile.h"
#include "signal/VhPitchScore.h"
#include "signal/VhPitchTracker.h"
#include "support/SingerVoice.h"

#include <gtest/gtest.h>

#include <cmath>

// Key names and detection, the notes the singer meant and the pitch-correction score, on
// hand-made tracks whose answers follow from the definitions and on the synthetic singer.
namespace
{
/** `seconds` of frames every 5 ms, all reading `cents` with full confidence. */
VhPitchTrack steadyTrack (double seconds, double cents)
{
    VhPitchTrack t;
    const auto frames = (size_t) std::lround (seconds / t.hop);
    t.frequency.assign (frames, (float) frequencyOfCents (cents));
    t.confidence.assign (frames, 1.0f);
    return t;
}

TEST (KeyNames, NoteAndKeyNames)
{
    const std::pair<int, const char*> notes[] = { { -1, "B" }, { 12, "C" }, { 0, "C" }, { 9, "A" }, { 13, "C#" }, { -13, "B" }, { 6, "F#" } };
    for (auto [pc, name] : notes)
        EXPECT_EQ (noteName (pc), juce::String (name)) << pc;

    const std::pair<VhKey, const char*> keys[] = {
        { { 9, 1, false }, "A Minor" }, { { 0, 0, true }, "C Major" }, { { 5, 2, false }, "Chromatic" },
        { { 3, 7, false }, "D# Minor" }, // any mode but major and chromatic reads minor
    };
    for (const auto& [key, name] : keys)
        EXPECT_EQ (keyName (key), juce::String (name));
}

TEST (KeyNames, TypedKeysParse)
{
    const struct
    {
        const char* text;
        int tonic, mode;
    } cases[] = {
        { "A minor", 9, 1 }, { "Bb major", 10, 0 }, { "chromatic", -1, 2 }, { "F#", 6, -1 },
        { "auto", -1, -1 }, { "m", -1, 1 }, { "Am", 9, -1 }, { "  c# min ", 1, 1 },
        { "Cb Major", 11, 0 }, { "H major", -1, 0 }, { "", -1, -1 }, { "Cx", -1, -1 }, { "m minor", -1, 1 },
        { "G", 7, -1 }, { "E MAJOR", 4, 0 },
    };
    for (const auto& c : cases)
    {
        const auto key = parseKey (c.text);
        EXPECT_EQ (key.tonic, c.tonic) << c.text;
        EXPECT_EQ (key.mode, c.mode) << c.text;
        EXPECT_FALSE (key.readFromSinger);
    }
    // The music sharp and flat signs count as # and b.
    EXPECT_EQ (parseKey (juce::String::fromUTF8 ("E\xe2\x99\xad major")).tonic, 3);
    EXPECT_EQ (parseKey (juce::String::fromUTF8 ("F\xe2\x99\xaf")).tonic, 6);
}

TEST (KeyNames, FrequencyTexts)
{
    const std::pair<double, const char*> cases[] = {
        { 440.0, "440 Hz" }, { 999.6, "1000 Hz" }, { 59.5, "60 Hz" }, { 1000.0, "1 kHz" }, { 1250.0, "1.25 kHz" },
        { 2500.0, "2.5 kHz" }, { 12500.0, "12.5 kHz" }, { 20000.0, "20 kHz" }, { 1234.0, "1.23 kHz" }, { 3000.0, "3 kHz" },
    };
    for (auto [hz, text] : cases)
        EXPECT_EQ (formatFrequency (hz), juce::String (text)) << hz;
}

TEST (KeyDetection, PercentileReadsBetweenSortedValues)
{
    EXPECT_DOUBLE_EQ (percentile ({ 3, 1, 2 }, 0.5), 2.0);
    EXPECT_DOUBLE_EQ (percentile ({ 3, 1, 2 }, 0.95), 2.9);
    EXPECT_DOUBLE_EQ (percentile ({ 3, 1, 2 }, 0.0), 1.0);
    EXPECT_DOUBLE_EQ (percentile ({ 3, 1, 2 }, 1.0), 3.0);
    EXPECT_DOUBLE_EQ (percentile ({ 5 }, 0.3), 5.0);
    EXPECT_TRUE (std::isnan (percentile ({}, 0.5)));
}

TEST (KeyDetection, ClearVoiceNeedsARangeAndAConfidence)
{
    VhPitchTrack t;
    t.frequency = { 75.0f, 75.5f, 949.0f, 950.0f, 200.0f, 200.0f, 0.0f };
    t.confidence = { 1.0f, 1.0f, 1.0f, 1.0f, 0.93f, 0.94f, 1.0f };
    const bool expected[] = { false, true, true, false, false, true, false };
    for (size_t i = 0; i < t.frames(); ++i)
        EXPECT_EQ (isClearVoice (t, i), expected[i]) << i;
    EXPECT_FALSE (isClearVoice (t, 7));
}

TEST (KeyDetection, ProfilesScoreTheirOwnShapeOne)
{
    VhPitchClassHistogram rotatedMajor {};
    for (int k = 0; k < 12; ++k)
        rotatedMajor[(size_t) ((k + 7) % 12)] = vhMajorKeyProfile[(size_t) k]; // G major's shape
    EXPECT_NEAR (keyProfileScore (rotatedMajor, vhMajorKeyProfile, 7), 1.0, 1e-12);
    EXPECT_LT (keyProfileScore (rotatedMajor, vhMajorKeyProfile, 0), 0.9);
    EXPECT_EQ (keyProfileScore (VhPitchClassHistogram {}, vhMajorKeyProfile, 0), -1.0);
}

TEST (KeyDetection, LessThanTwoSecondsOfClearVoiceReadsChromatic)
{
    const struct
    {
        double seconds;
        float confidence;
        int tonic, mode;
    } cases[] = {
        { 1.9, 1.0f, 0, 2 },  // too short
        { 5.0, 0.9f, 0, 2 },  // long but not clear
        { 2.5, 1.0f, 0, 0 },  // a held C alone reads C major (major is tried first)
    };
    for (const auto& c : cases)
    {
        auto track = steadyTrack (c.seconds, 6000.0);
        track.confidence.assign (track.frames(), c.confidence);
        const auto key = detectKey (track);
        EXPECT_EQ (key.tonic, c.tonic) << c.seconds;
        EXPECT_EQ (key.mode, c.mode) << c.seconds;
        EXPECT_TRUE (key.readFromSinger);
    }
}

TEST (KeyDetection, TheSingerReadsCMajor)
{
    const auto track = trackPitch (singer::singerVoice (48000.0, 10.0), 48000.0);
    const auto key = detectKey (track);
    EXPECT_EQ (keyName (key), "C Major");
    EXPECT_TRUE (key.readFromSinger);
}

TEST (NoteTargets, TheNoteMeantIsTheNearestNoteOfTheKey)
{
    const struct
    {
        double cents;
        VhKey key;
        int note;
    } cases[] = {
        { 6030.0, { 0, 0, true }, 60 },  // a sharp C in C major
        { 6380.0, { 0, 0, true }, 64 },  // E in C major
        { 6380.0, { 0, 1, true }, 63 },  // E flat in C minor
        { 6100.0, { 0, 0, true }, 60 },  // C# lies between C and D: the lower wins
        { 6050.0, { 0, 2, true }, 60 },  // halfway in chromatic: the lower wins
        { 6940.0, { 9, 1, true }, 69 },  // A minor
        { 6640.0, { 2, 0, true }, 66 },  // F# in D major
    };
    for (const auto& c : cases)
    {
        const auto points = segmentNotes (steadyTrack (1.0, c.cents), c.key);
        ASSERT_EQ (points.size(), 100u) << c.cents; // every second frame: a 10 ms grid
        EXPECT_EQ (points[1].frame, 2u);
        for (const auto& p : points)
        {
            EXPECT_EQ (p.note, c.note) << c.cents;
            EXPECT_NEAR (p.cents, c.cents, 1e-3);
        }
    }
}

TEST (PitchScore, AWireScoresTheSingersOwnDistance)
{
    const auto track = trackPitch (singer::singerVoice (48000.0, 10.0), 48000.0);
    const VhKey cMajor { 0, 0, true };
    const auto score = scorePitchCorrection (track, track, cMajor);
    ASSERT_TRUE (score.scored);
    EXPECT_DOUBLE_EQ (score.seconds, (double) track.frames() * 0.005);

    // The singer's own distance from the notes meant, outside the 0.1 s after each change.
    const auto points = segmentNotes (track, cMajor);
    EXPECT_EQ (score.points, (int) points.size());
    std::vector<double> own;
    std::uint64_t changeFrame = 0;
    bool changed = false;
    for (size_t k = 0; k < points.size(); ++k)
    {
        if (k > 0 && points[k].note != points[k - 1].note)
        {
            changeFrame = points[k].frame;
            changed = true;
        }
        if (! changed || (double) (points[k].frame - changeFrame) * 0.005 > 0.1 + 1e-9)
            own.push_back (std::abs (points[k].cents - points[k].note * 100.0));
    }
    EXPECT_NEAR (score.medianCentsOff, percentile (own, 0.5), 1e-9);
    // A +-30 cent vibrato spends half its time within 30 x sin 45 degrees = 21.2 cents.
    EXPECT_GT (score.medianCentsOff, 10.0);
    EXPECT_LT (score.medianCentsOff, 21.5);
    EXPECT_EQ (score.wrongNotePercent, 0.0);
    EXPECT_EQ (score.flickerPerSecond, 0.0);
    EXPECT_GT (score.onScalePercent, 30.0);
    EXPECT_GT (score.landings, 5);
    EXPECT_LT (score.landsInMs, 100.0);
}

TEST (PitchScore, SilenceFromThePluginIsAllWrongNotes)
{
    const auto singerTrack = trackPitch (singer::singerVoice (48000.0, 5.0), 48000.0);
    VhPitchTrack silent;
    silent.frequency.assign (singerTrack.frames(), 0.0f);
    silent.confidence.assign (singerTrack.frames(), 0.0f);
    for (const auto& plugin : { silent, VhPitchTrack {} })
    {
        const auto score = scorePitchCorrection (singerTrack, plugin, { 0, 0, true });
        ASSERT_TRUE (score.scored);
        EXPECT_EQ (score.wrongNotePercent, 100.0);
        EXPECT_EQ (score.medianCentsOff, 1200.0);
        EXPECT_EQ (score.p95CentsOff, 1200.0);
        EXPECT_TRUE (std::isnan (score.onScalePercent));
        EXPECT_EQ (score.flickerPerSecond, 0.0);
        EXPECT_EQ (score.landsInMs, 400.0); // never lands within 0.4 s
    }
}

TEST (PitchScore, AJumpTheSingerDidNotMakeIsAFlickerAndWrongNotes)
{
    // The singer holds C for 2 s; the plug-in jumps to D for 40 ms in the middle.
    const auto singerTrack = steadyTrack (2.0, 6000.0);
    auto plugin = singerTrack;
    for (size_t i = 200; i < 208; ++i)
        plugin.frequency[i] = (float) frequencyOfCents (6200.0);
    const auto score = scorePitchCorrection (singerTrack, plugin, { 0, 0, true });
    ASSERT_TRUE (score.scored);
    ASSERT_EQ (score.points, 200);
    EXPECT_DOUBLE_EQ (score.wrongNotePercent, 4 * 100.0 / 200); // four 10 ms points on D
    EXPECT_DOUBLE_EQ (score.flickerPerSecond, 1.0 / (199 * 0.01)); // only the jump away counts
    EXPECT_DOUBLE_EQ (score.onScalePercent, 100.0);
    EXPECT_NEAR (score.medianCentsOff, 0.0, 1e-3);
    EXPECT_EQ (score.landings, 0);
}

TEST (PitchScore, FewerThanTwentyPointsAreNotScored)
{
    const auto shortTrack = steadyTrack (0.19, 6000.0); // 38 frames: 19 points
    const auto score = scorePitchCorrection (shortTrack, shortTrack, { 0, 0, true });
    EXPECT_FALSE (score.scored);
    EXPECT_EQ (score.points, 19);
    EXPECT_DOUBLE_EQ (score.seconds, 0.19);
    EXPECT_TRUE (std::isnan (score.medianCentsOff));
    EXPECT_TRUE (std::isnan (score.wrongNotePercent));
    EXPECT_EQ (score.landings, 0);
}
} // namespace
