/*
 * These tests play notes on the fixture synth and check what the note test reports: timing error,
 * peak level, notes left sounding, and NaN or infinity. Each behaviour of the synth should change
 * only its own fields, so the table spells out all of them per case. The remaining tests cover a
 * slow attack, too many voices, and an effect, which gets no notes.
 */
#include "softwaretests/SoftwareTestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>

using softwarefixture::SoftwareRun;

namespace
{
constexpr int noteCount = 1 << 6;

/** Peak of n voices struck together: each a cosine of peak 0.1 x 100 / 127 from its first sample. */
double chordPeakDb (int voices)
{
    // Cosines that start together all peak on the first sample, so their peaks add up: 128 voices
    // give 10.08, or 20.07 dB, and 37 give 2.91, or 9.29 dB.
    return 20.0 * std::log10 (voices * 0.1 * 100.0 / 127.0);
}
} // namespace

TEST_F (SoftwareRun, NotesOnTheFixtures)
{
    const juce::StringArray allScenarios { "a held note", "fast repeats", "very short notes", "128 notes at once" };
    const struct
    {
        const char* behaviour;
        bool tested;
        double timingError;
        bool judged;
        double peakDb;
        juce::StringArray stuck;
        bool nonFinite;
    } cases[] = {
        { "", true, 0.0, true, chordPeakDb (128), {}, false },
        { "only-low-notes", true, 0.0, true, chordPeakDb (37), {}, false }, // notes 0 to 36 sound
        { "late-onset", true, 0.0, true, chordPeakDb (128), {}, false },
        { "block-start-notes", true, 511.0, true, chordPeakDb (128), {}, false },
        { "ignore-note-off", true, 0.0, true, chordPeakDb (128), allScenarios, false },
        { "stuck-after-repeats", true, 0.0, true, chordPeakDb (128), { "fast repeats" }, false },
        { "transport-only", true, 0.0, true, chordPeakDb (128), {}, false }, // played with the transport stopped
        { "drone", false, 0.0, false, -999.0, {}, false },
    };
    for (const auto& c : cases)
    {
        slot.clear();
        SCOPED_TRACE (c.behaviour);
        const auto result = run ("KeldaraTestSoftwareSynth", c.behaviour, noteCount);
        EXPECT_EQ (result.testsRun, noteCount);
        EXPECT_EQ (result.notesTested, c.tested);
        EXPECT_FALSE (result.notesSilent);
        EXPECT_EQ (result.noteTimingErrorSamples, c.timingError);
        EXPECT_EQ (result.notesTimingJudged, c.judged);
        // The tolerance is tight enough to notice one lost voice: 127 instead of 128 is 0.068 dB
        // lower.
        EXPECT_NEAR (result.notePeakDb, c.peakDb, 0.05);
        EXPECT_EQ (result.notesStuckAfter, c.stuck);
        EXPECT_EQ (result.noteReleaseSeconds, 0.0); // a 20 ms release ends inside the note-off render
        EXPECT_EQ (result.notesNonFinite, c.nonFinite);
    }
}

TEST_F (SoftwareRun, NotesWithASlowAttackAreNotJudged)
{
    // 40 ms at 48 kHz is 1920 samples, beyond the 30 ms (1440 samples) a note may take to start.
    const auto result = run ("KeldaraTestSoftwareSynth", "slow-attack", noteCount);
    // The test still counts as done; only the timing verdict is withheld.
    EXPECT_TRUE (result.notesTested);
    EXPECT_FALSE (result.notesTimingJudged);
}

TEST_F (SoftwareRun, NotesWithTooManyVoicesBreak)
{
    const auto result = run ("KeldaraTestSoftwareSynth", "nan-over-64", noteCount);
    EXPECT_TRUE (result.notesNonFinite);
}

TEST_F (SoftwareRun, NotesAreNotPlayedOnEffects)
{
    const auto result = run ("KeldaraTestSoftware", "", noteCount);
    // testsRun shows that the test was carried out, notesTested whether it applied to this
    // plug-in.
    EXPECT_EQ (result.testsRun, noteCount);
    EXPECT_FALSE (result.notesTested);
    EXPECT_EQ (result.notePeakDb, -999.0);
}
