/*
 * Checks the wording and grade of the summary line for a rendered file, in the pitch view, the
 * resonance view and neither. No audio is rendered: small builders fill a result by hand with
 * constant pitch tracks or resonance readings, and pitchSummaryVerdict turns it into a headline, a
 * detail and a grade. The expected texts pin the rounding to one decimal as well as the choice of
 * sentence.
 */
#include "tabs/VhPitchSummary.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"
#include "verdicts/VhRenderVerdict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A steady tone read at full confidence for the given seconds (5 ms frames). */
VhPitchTrack steady (double hz, double seconds)
{
    // The frame count follows from the track's default hop and is cut to a whole number: 2 s at 5
    // ms gives about 400 frames.
    VhPitchTrack t;
    const auto frames = (size_t) (seconds / t.hop);
    t.frequency.assign (frames, (float) hz);
    t.confidence.assign (frames, 1.0f);
    return t;
}

VhMaterialResult resonanceRender (double plantedTogetherDb)
{
    VhMaterialResult r;
    r.resonanceScored = true;
    r.resonance.measured = true;
    r.resonance.plantedTogetherDb = plantedTogetherDb;
    // Shown with one decimal, this is the -0.3 dB in the detail text.
    r.resonance.restDb = -0.26;
    return r;
}

const VhKey aMinor { 9, 1, false };
} // namespace

TEST (PitchSummary, ResonanceViewCountsOnlyACutOfOneDecibelOrMore)
{
    const VhPitchSummaryView resonance { false, true };
    const auto small = pitchSummaryVerdict (resonanceRender (-0.5), resonance, aMinor);
    EXPECT_EQ (small.headline, "Leaves the planted resonances in at these settings");
    EXPECT_EQ (small.detail, "the sound between them moves -0.3 dB");
    EXPECT_EQ (small.grade, vhgrade::info);

    const auto cut = pitchSummaryVerdict (resonanceRender (-3.04), resonance, aMinor);
    EXPECT_EQ (cut.headline, "Takes the planted resonances down by 3.0 dB");
    // The limit itself counts as a cut: exactly -1.0 dB is reported, while -0.5 dB above is not.
    EXPECT_EQ (pitchSummaryVerdict (resonanceRender (-1.0), resonance, aMinor).headline,
               "Takes the planted resonances down by 1.0 dB");

    const auto otherView = pitchSummaryVerdict (resonanceRender (-3.0), {}, aMinor);
    EXPECT_EQ (otherView.headline, renderVerdict (resonanceRender (-3.0)).headline) << "other views judge the render";
}

// The verdict is about what the plug-in changed: a sharp singer left sharp is not "held", and a
// sharp singer pulled onto the note is. A cent is 1200 log2 of the frequency ratio.
TEST (PitchSummary, PitchViewJudgesWhatThePlugInChanges)
{
    const VhPitchSummaryView pitch { true, false };
    // For example, 30 cents above 440 Hz is 440 x 2^(30 / 1200), about 447.7 Hz.
    const auto sharp = [] (double c) { return 440.0 * std::pow (2.0, c / 1200.0); };
    struct Case
    {
        double inCents, outCents;
        const char* headline;
    };
    // The two equal pairs show that only the difference between input and output picks the
    // sentence: 30 cents in and out reads as unchanged, not as a fault of the plug-in.
    for (const auto& c : { Case { 0.0, 0.0, "Leaves the voice's pitch as it was: 0.0 cents off the note in and out" },
                           Case { 30.0, 30.0, "Leaves the voice's pitch as it was: 30.0 cents off the note in and out" },
                           Case { 30.0, 0.0, "Brings the voice from 30.0 cents to 0.0 cents of the note" },
                           Case { 0.0, 20.0, "Takes the voice further from the note: 0.0 cents in, 20.0 cents out" } })
    {
        SCOPED_TRACE (c.headline);
        VhMaterialResult r;
        r.pitchRead = true;
        r.dryPitch = steady (sharp (c.inCents), 2.0);
        r.wetPitch = steady (sharp (c.outCents), 2.0);
        const auto v = pitchSummaryVerdict (r, pitch, aMinor);
        EXPECT_EQ (v.grade, vhgrade::info);
        EXPECT_EQ (v.headline, c.headline);
        EXPECT_EQ (v.detail, "0.0 % of the time on a wrong note (0.0 % in the input)") << "no note change: no landing time";
    }
}

TEST (PitchSummary, PitchViewWithoutEnoughVoiceOrARender)
{
    VhMaterialResult r;
    r.pitchRead = true;
    const VhPitchSummaryView pitch { true, false };
    // At 5 ms a frame this is only about ten frames, too few to judge even at full confidence.
    r.dryPitch = steady (440.0, 0.05);
    r.wetPitch = steady (440.0, 0.05);
    EXPECT_EQ (pitchSummaryVerdict (r, pitch, aMinor).headline, "Not enough clear voice in this file to read its pitch");

    // The tracks are still too short here, so the failed render has to win over the message about
    // too little voice.
    r.error = "aborted";
    const auto failed = pitchSummaryVerdict (r, pitch, aMinor);
    EXPECT_EQ (failed.grade, vhgrade::warn);
    EXPECT_EQ (failed.headline, "Render failed");
}
