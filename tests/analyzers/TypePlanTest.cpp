/*
 * Checks how a type plan turns measurements of a plug-in into test levels, follow-up readings and
 * the sentence that explains them. Most tests feed it made-up curves and results and need no
 * plug-in. A compressor's or limiter's levels are derived from its curve, applyLevels then writes
 * the plan into the tone and checks parameters, runFollowUps reads the finished checks, and
 * checkupPlanText puts the outcome into words. For limiters and clippers applyLevels also stores
 * tone and music levels in the plan, so the sentence is asked for after it. The last tests read
 * notches and phase differences straight from synthetic responses.
 */
#include "analyzers/VhFollowUpReadings.h"
#include "analyzers/VhTypePlan.h"
#include "signal/VhCompressorFit.h"
#include "support/SlotFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A staircase from -60 to +6 dBFS in 1.5 dB steps through an exact hard-knee compressor. */
VhDynamicsResult steadyCurve (double thresholdDb, double ratio, double makeupDb = 0.0)
{
    VhDynamicsResult r;
    r.thresholdDb = thresholdDb;
    r.ratio = ratio;
    r.makeupDb = makeupDb;
    r.lowestInDb = -60.0;
    // Steps of 1.5 are exact in binary, so the loop does reach +6 and yields 45 points.
    for (double in = -60.0; in <= 6.0; in += 1.5)
    {
        r.inDb.push_back ((float) in);
        // With a threshold of -40 dB and a ratio of 4, an input of -20 dB is 20 dB over, is
        // reduced by 15 dB and comes out at -35 dB plus makeup. The last argument, 0, is the knee
        // width.
        r.outDb.push_back ((float) (in + makeupDb - compressorGainReductionDb (in - thresholdDb, ratio, 0.0)));
    }
    return r;
}

VhTypePlan dynamicsPlan (int type, const VhDynamicsResult& curve)
{
    VhTypePlan plan;
    plan.type = type;
    plan.dynamics = curve;
    // Derived from the curve once, here. Changing the plan's curve afterwards would leave the old
    // levels in place.
    plan.levels = compressorLevelsFor (curve);
    return plan;
}

VhTypePlan clipPlan (double clipDbfs)
{
    VhTypePlan plan;
    plan.type = VhPluginType::Clipper;
    plan.onset.measured = true;
    plan.onset.clipFound = true;
    // Distortion starts 6 dB below the clip point, so a clip point of -25 dBFS puts the onset at
    // -31, under the -30 dBFS that the sentence names as the quietest level tried.
    plan.onset.onsetDbfs = clipDbfs - 6.0;
    plan.onset.clipDbfs = clipDbfs;
    plan.onset.clipDistortionDb = -28.4;
    return plan;
}

// The whole sentence for a compressor whose curve gives no valid levels, shared by the cases with
// too small a ratio and the unsteady curve.
const char* const fixedCompressorText = "Compressor - no steady compressor curve at these settings, so the usual "
                                        "levels (quiet pass 20 dB down); its Mix, if it has one, checked at -30 dBFS";

/** A response on a 50 Hz grid from 50 Hz to 16 kHz: flat at 0 dB but for dips of 20 dB at the given
    frequencies. */
VhCurveResult combResponse (std::initializer_list<double> notchesHz)
{
    VhCurveResult r;
    for (double f = 50.0; f <= 16000.0; f += 50.0)
    {
        r.hz.push_back ((float) f);
        bool dip = false;
        // The tolerance of 1 Hz is far below the 50 Hz grid, so each notch dips exactly one point,
        // provided its frequency is a multiple of 50.
        for (const double n : notchesHz)
            dip = dip || std::abs (f - n) < 1.0;
        r.db.push_back (dip ? -20.0f : 0.0f);
        r.deg.push_back (0.0f);
    }
    return r;
}
} // namespace

TEST (TypePlan, CompressorLevelsFromTheCurve)
{
    // The quiet level is 9 dB under the threshold but at most -20: -40 gives -49, while -6 would
    // give -15 and is held at -20. Music that peaks at -1 dBFS then peaks at -50, which is 10 dB
    // under a -40 threshold. The Mix sweep lies 12 dB under the threshold but not below -60: -55
    // would give -67 and stops at -60. With a ratio of 1.05 or less there is no usable compression
    // and the fixed -20 and -30 apply.
    struct Case { double threshold; double ratio; bool valid; double quiet; double mix; const char* sentencePart; };
    const Case cases[] = {
        { -40.0, 4.0, true, -49.0, -52.0, "played 49 dB down (music peaks at -50.0 dBFS, at least 10 dB under that), its Mix checked at 50 % with a -52.0 dBFS sweep" },
        { -6.0, 4.0, true, -20.0, -18.0, "played 20 dB down (music peaks at -21.0 dBFS, at least 10 dB under that), its Mix checked at 50 % with a -18.0 dBFS sweep" },
        { -55.0, 4.0, true, -64.0, -60.0, "played 64 dB down (music peaks at -65.0 dBFS, at least 10 dB under that), its Mix checked at 50 % with a -60.0 dBFS sweep" },
        { -20.0, 1.05, false, -20.0, -30.0, fixedCompressorText },
        { -20.0, 1.0, false, -20.0, -30.0, fixedCompressorText },
    };
    for (const auto& c : cases)
    {
        const auto plan = dynamicsPlan (VhPluginType::Compressor, steadyCurve (c.threshold, c.ratio));
        EXPECT_EQ (plan.levels.valid, c.valid) << c.threshold;
        EXPECT_DOUBLE_EQ (plan.levels.quietLevelDbfs, c.quiet) << c.threshold;
        EXPECT_DOUBLE_EQ (plan.levels.mixLevelDbfs, c.mix) << c.threshold;
        EXPECT_TRUE (checkupPlanText (plan).contains (c.sentencePart)) << checkupPlanText (plan);

        VhChecksAnalyzer::Params checks;
        // Works on a copy, since applyLevels may change the plan it is called on.
        VhTypePlan applied = plan;
        applied.applyLevels (nullptr, checks);
        EXPECT_DOUBLE_EQ (checks.reducedLevelDb, c.quiet);
        EXPECT_TRUE (checks.driveDb.empty()) << "a compressor's music keeps its usual level";
        // NaN marks that the plan set no tone level of its own; no tone parameters were passed in
        // either.
        EXPECT_TRUE (std::isnan (applied.toneLevelDbfs));
    }

    // Makeup is named in the sentence but does not shift the levels: the threshold is an input
    // level, so the quiet pass stays 49 dB down just as without makeup.
    EXPECT_EQ (checkupPlanText (dynamicsPlan (VhPluginType::Compressor, steadyCurve (-40.0, 4.0, 2.0))),
               "Compressor - measured 4.0:1 above -40.0 dBFS, makeup 2.0 dB; the 'does it add gain when it does "
               "nothing' pass played 49 dB down (music peaks at -50.0 dBFS, at least 10 dB under that), its Mix "
               "checked at 50 % with a -52.0 dBFS sweep and put back");
}

TEST (TypePlan, AnUnsteadyCurveKeepsTheUsualLevels)
{
    auto wobbly = steadyCurve (-20.0, 4.0);
    // The error alternates from one point to the next, so no threshold, ratio or makeup can absorb
    // it and it stays as the error of the fit.
    for (size_t i = 0; i < wobbly.outDb.size(); ++i)
        wobbly.outDb[i] += (i % 2 == 0 ? 1.2f : -1.2f); // RMS error 1.2 dB
    EXPECT_FALSE (compressorLevelsFor (wobbly).valid);
    EXPECT_EQ (checkupPlanText (dynamicsPlan (VhPluginType::Compressor, wobbly)), fixedCompressorText);

    auto failed = steadyCurve (-20.0, 4.0);
    // The curve itself is still perfect; the error text alone is enough to reject it.
    failed.error = "aborted";
    EXPECT_FALSE (compressorLevelsFor (failed).valid);

    // Still compressing at the bottom: the quietest level measured stands for the threshold.
    auto deep = steadyCurve (-20.0, 4.0);
    deep.stillCompressing = true;
    // The curve's own threshold of -20 dB is set aside for this level, because the true start of
    // compression may lie lower still.
    deep.lowestInDb = -30.0;
    const auto plan = dynamicsPlan (VhPluginType::Compressor, deep);
    EXPECT_DOUBLE_EQ (plan.levels.thresholdDbfs, -30.0);
    EXPECT_TRUE (checkupPlanText (plan).startsWith (
        "Compressor - measured 4.0:1 above -30.0 dBFS (still compressing at the quietest level measured), makeup"))
        << checkupPlanText (plan);
}

TEST (TypePlan, LimiterToneAndDrives)
{
    // The tone is played 6 dB over the threshold but not above +24 dBFS: -3 gives +3, while 20
    // would give 26 and is held at 24. The drives assume music that peaks at -1 dBFS, so they are
    // the threshold plus 7 and plus 13: a drive of 4 dB puts the peaks at +3, 6 dB past -3. They
    // are not held at 24, as 27 and 33 show.
    struct Case { double threshold; double tone; std::vector<double> drives; const char* toneText; };
    const Case cases[] = {
        { -3.0, 3.0, { 4.0, 10.0 }, "+3.0 dBFS" },
        { 20.0, 24.0, { 27.0, 33.0 }, "+24.0 dBFS" },
    };
    for (const auto& c : cases)
    {
        auto plan = dynamicsPlan (VhPluginType::Limiter, steadyCurve (c.threshold, 20.0));
        VhHarmonicsAnalyzer::Params tone;
        VhChecksAnalyzer::Params checks;
        plan.applyLevels (&tone, checks);
        EXPECT_DOUBLE_EQ (tone.levelDb, c.tone);
        EXPECT_EQ (checks.driveDb, c.drives);
        // The plan keeps its own copy of the drives, which the sentence is written from.
        EXPECT_EQ (plan.musicDriveDb, c.drives);
        EXPECT_DOUBLE_EQ (plan.toneLevelDbfs, c.tone);
        const auto text = checkupPlanText (plan);
        EXPECT_TRUE (text.startsWith ("Limiter - measured 20.0:1 above ")) << text;
        EXPECT_TRUE (text.endsWith (juce::String ("; its tones were measured with 6 dB of limiting (") + c.toneText
                                    + "), music pushed 6 and 12 dB past its threshold"))
            << text;
    }
}

TEST (TypePlan, ClipperDrivesAndSentence)
{
    // The tone is raised to the clip point but not lowered to it: a setting of -6 becomes -3 for a
    // clip point of -3 and stays -6 for one of -25. For the low clip point the usual drives would
    // be -18 and -12 dB; as music is not turned down, a single drive of 0 remains, with peaks at
    // -1 dBFS that are already 24 dB past it.
    struct Case { double clip; double toneBefore; double toneAfter; std::vector<double> drives; const char* text; };
    const Case cases[] = {
        { -3.0, -6.0, -3.0, { 4.0, 10.0 },
          "Clipper - distorts from -9.0 dBFS in (-28.4 dB of distortion at -3.0 dBFS): its tones were measured at "
          "-3.0 dBFS, music at +3.0 dBFS (6 dB past it) and +9.0 dBFS (12 dB past it) peaks; only the input moved, "
          "never its controls" },
        { -25.0, -6.0, -6.0, { 0.0 },
          "Clipper - distorts already at -30.0 dBFS in (the quietest level tried) (-28.4 dB of distortion at -25.0 dBFS): its tones were measured at "
          "-6.0 dBFS (the DISTORTION LEVEL setting, above that point), music at -1.0 dBFS (24 dB past it) peaks; "
          "only the input moved, never its controls" },
    };
    for (const auto& c : cases)
    {
        auto plan = clipPlan (c.clip);
        VhHarmonicsAnalyzer::Params tone;
        // The user's setting has to be in place before applyLevels, which compares it with the
        // clip point.
        tone.levelDb = c.toneBefore;
        VhChecksAnalyzer::Params checks;
        plan.applyLevels (&tone, checks);
        EXPECT_DOUBLE_EQ (tone.levelDb, c.toneAfter);
        EXPECT_EQ (checks.driveDb, c.drives);
        EXPECT_EQ (checkupPlanText (plan), c.text);
    }

    // Without a single-tone record the tones part is left out.
    auto plan = clipPlan (-3.0);
    VhChecksAnalyzer::Params checks;
    plan.applyLevels (nullptr, checks);
    EXPECT_TRUE (checkupPlanText (plan).contains ("dBFS): music at +3.0 dBFS (6 dB past it)")) << checkupPlanText (plan);

    VhTypePlan clean;
    clean.type = VhPluginType::Saturator;
    // Measured, but with no clip point found: that is a result of its own and not a failure.
    clean.onset.measured = true;
    EXPECT_EQ (checkupPlanText (clean), "Saturator - did not distort up to +24.0 dBFS in, so tested as General (a -6 "
                                        "dBFS tone, music at -1 dBFS peaks)");
    // The measured flag is still true here, so the error must take precedence over it.
    clean.onset.error = "aborted";
    EXPECT_EQ (checkupPlanText (clean), "Saturator - the clip point could not be measured, tested as General");
    // Resetting clears the error too; a plan that was not measured at all gives the same sentence
    // as one that failed.
    clean.onset = {};
    EXPECT_EQ (checkupPlanText (clean), "Saturator - the clip point could not be measured, tested as General");
}

TEST (TypePlan, SentencesOfTheOtherTypes)
{
    VhTypePlan plan;
    // A plan left at its default type has nothing to explain and gives an empty text.
    EXPECT_EQ (checkupPlanText (plan), "");

    plan.type = VhPluginType::ReverbDelay;
    // Chosen to show the rounding: 20.04 ms is written as 20.0 and 1.996 s as 2.00.
    plan.decay.preDelayMs = 20.04;
    plan.decay.t30Seconds = 1.996;
    EXPECT_EQ (checkupPlanText (plan), "Reverb / delay - pre-delay 20.0 ms, T30 2.00 s; its Mix is not checked: a "
                                       "delay's Mix combs by design");
    plan.decay.stillDecaying = true;
    plan.decay.tailSeconds = 6.0;
    EXPECT_EQ (checkupPlanText (plan), "Reverb / delay - pre-delay 20.0 ms, T30 2.00 s (still decaying after 6 s: "
                                       "longer than measured); its Mix is not checked: a delay's Mix combs by design");
    // The flag for a tail that is still decaying stays set from above, yet without a T30 the
    // sentence must not mention it.
    plan.decay.t30Seconds = std::numeric_limits<double>::quiet_NaN();
    const juce::String noDecay = "Reverb / delay - no decay could be timed at these settings (dry, or no tail); its "
                                 "Mix is not checked: a delay's Mix combs by design";
    EXPECT_EQ (checkupPlanText (plan), noDecay);
    plan.decay.t30Seconds = 2.0;
    // Now the T30 is a valid number again, so only the error can bring back the sentence about no
    // decay.
    plan.decay.error = "no measurable decay above the noise floor";
    EXPECT_EQ (checkupPlanText (plan), noDecay);

    // Drops the reverb's decay readings before the plan is used for another type.
    plan = {};
    plan.type = VhPluginType::EQ;
    EXPECT_EQ (checkupPlanText (plan), "EQ - a control that claims linear phase is switched off and on for one sweep "
                                       "each and put back (the result is under Honesty; no such control = nothing "
                                       "extra measured)");
    plan.type = VhPluginType::PitchCorrection;
    EXPECT_TRUE (checkupPlanText (plan).startsWith ("Pitch correction - a corrector moves a test tone"));
    EXPECT_TRUE (checkupPlanText (plan).endsWith ("What it does to a voice: YOUR AUDIO, view PITCH"));
}

using TypePlanOnEmptySlot = slotfixture::LoneSlot;

TEST_F (TypePlanOnEmptySlot, SuppressorThatDidNothing)
{
    VhCurveResult curve;
    curve.hz = { 100.0f, 1000.0f, 10000.0f };
    // The largest deviation counts, here 0.05 dB at 1 kHz, and not an average over the curve.
    curve.db = { 0.0f, 0.05f, 0.02f };

    VhChecksResult checks;
    checks.drivenTested = true;
    checks.programInLufs = -14.0;
    // The driven pass moves by 0.04 LU and the quiet pass below by 0.02 LU; the larger of the two
    // is reported.
    checks.programOutLufs = -14.04;
    checks.reducedInLufs = -33.0;
    checks.reducedOutLufs = -32.98;

    VhTypePlan plan;
    plan.type = VhPluginType::ResonanceSuppressor;
    // The slot is empty on purpose: the depth is judged from the readings passed in, so no plug-in
    // is needed for it.
    plan.runFollowUps (slot, 48000.0, checks, &curve, nullptr, {});
    EXPECT_TRUE (plan.depthMeasured);
    EXPECT_FALSE (plan.didSomething);
    // The tolerance is there because 0.05 passes through a float.
    EXPECT_NEAR (plan.curveChangeDb, 0.05, 1e-6);
    EXPECT_NEAR (plan.musicChangeLu, 0.04, 1e-9);
    EXPECT_FALSE (checks.mixTested) << "no plug-in, no Mix control";
    EXPECT_EQ (checkupPlanText (plan),
               "Resonance suppressor - its Mix (if it has one) checked at 50 % with a -18 dBFS sweep and put back; it "
               "DID NOTHING at these settings (curve within 0.05 dB, music within 0.04 LU): switch a band on or raise "
               "its depth, then run the CHECKUP again - a clean result here says nothing about its processing");

    // Loud enough a change counts; nothing measured says nothing.
    checks.programOutLufs = -13.8;
    // Reuses the same plan, so the earlier verdict has to be overwritten. The music now differs by
    // 0.2 LU, which is enough even though the curve is still within 0.05 dB.
    plan.runFollowUps (slot, 48000.0, checks, &curve, nullptr, {});
    EXPECT_TRUE (plan.didSomething);
    EXPECT_EQ (checkupPlanText (plan), "Resonance suppressor - its Mix (if it has one) checked at 50 % with a -18 dBFS "
                                       "sweep and put back");
    VhChecksResult notDriven;
    plan.runFollowUps (slot, 48000.0, notDriven, nullptr, nullptr, {});
    // The flag was true after the previous call, so a run with neither driven music nor a curve
    // must set it back to false.
    EXPECT_FALSE (plan.depthMeasured);

    // A failed trust-checks run skips every follow-up.
    VhTypePlan untouched;
    untouched.type = VhPluginType::ResonanceSuppressor;
    // All the readings are still there, so the error text alone has to stop the follow-ups before
    // they touch the plan.
    checks.error = "aborted";
    untouched.runFollowUps (slot, 48000.0, checks, &curve, nullptr, {});
    EXPECT_FALSE (untouched.depthMeasured);
    EXPECT_DOUBLE_EQ (untouched.curveChangeDb, 0.0);
}

TEST_F (TypePlanOnEmptySlot, GeneralPlanDoesNothing)
{
    VhTypePlan plan;
    // With the default type nothing is measured, so the empty slot is not an error here.
    plan.measureForType (slot, 48000.0, nullptr, {});
    EXPECT_FALSE (plan.onset.measured);
    EXPECT_TRUE (plan.dynamics.inDb.empty());
    VhChecksAnalyzer::Params checks;
    VhHarmonicsAnalyzer::Params tone;
    plan.applyLevels (&tone, checks);
    // These are the parameters' own defaults, which shows that applyLevels left both structures
    // alone.
    EXPECT_DOUBLE_EQ (tone.levelDb, -6.0);
    EXPECT_DOUBLE_EQ (checks.reducedLevelDb, -20.0);
    EXPECT_TRUE (checks.driveDb.empty());
    VhChecksResult result;
    plan.runFollowUps (slot, 48000.0, result, nullptr, nullptr, {});
    EXPECT_FALSE (result.mixTested);
    EXPECT_FALSE (result.linearPhaseTested);
    EXPECT_EQ (checkupPlanText (plan), "");
}

TEST (FollowUpReadings, MixCombFromNotches)
{
    // The flat reference that the dips are measured against.
    const auto wet = combResponse ({});

    const auto three = readMixComb (wet, combResponse ({ 1000.0, 2000.0, 3000.0 }));
    ASSERT_TRUE (three.has_value());
    EXPECT_EQ (three->notches, 3);
    EXPECT_DOUBLE_EQ (three->firstNotchHz, 1000.0);
    // Taken from the spacing between notches: 1000 Hz apart means 1 / 1000 s. Reading the first
    // notch as half a cycle of delay would give 0.5 ms instead.
    EXPECT_DOUBLE_EQ (three->combDelayMs, 1.0);
    EXPECT_DOUBLE_EQ (three->deepestDipDb, -20.0);

    const auto two = readMixComb (wet, combResponse ({ 1000.0, 2000.0 }));
    ASSERT_TRUE (two.has_value());
    EXPECT_EQ (two->notches, 2);
    // Two notches have only one spacing, which cannot show that the dips are regular. They are
    // still counted, but the delay stays 0.
    EXPECT_DOUBLE_EQ (two->combDelayMs, 0.0);

    const auto none = readMixComb (wet, wet);
    // Finding no notch is a valid reading with zeros in it, distinct from the empty result for
    // curves that cannot be compared.
    ASSERT_TRUE (none.has_value());
    EXPECT_EQ (none->notches, 0);
    EXPECT_DOUBLE_EQ (none->firstNotchHz, 0.0);
    EXPECT_DOUBLE_EQ (none->deepestDipDb, 0.0);

    // Curves of different lengths, or too few points in the band, read nothing.
    auto shorter = wet;
    // Level and frequency lists are shortened together, so the curve still agrees with itself and
    // only differs in length from the other one.
    shorter.db.pop_back();
    shorter.hz.pop_back();
    EXPECT_FALSE (readMixComb (wet, shorter).has_value());
    VhCurveResult few;
    few.hz = { 100.0f, 200.0f, 300.0f };
    few.db = { 0.0f, 0.0f, 0.0f };
    EXPECT_FALSE (readMixComb (few, few).has_value());
}

TEST (FollowUpReadings, LinearPhaseRecords)
{
    // The dip is needed so that the response does not count as flat, which would leave the setting
    // unjudged.
    auto shaped = combResponse ({ 1000.0 }); // 20 dB of tone shaping
    shaped.phaseCharacter = "minimum";
    shaped.measuredLatency = 0.0;

    // The same response in both settings: switching changes nothing.
    {
        VhChecksResult r;
        auto on = shaped;
        // One point differs by 1.5 degrees and the latency by 0.6 samples: small enough to count
        // as no change, yet the phase difference is still recorded.
        on.deg[10] = 1.5f;
        on.measuredLatency = 0.6;
        ASSERT_TRUE (recordLinearPhase (shaped, on, "Linear Phase", "On", r));
        EXPECT_TRUE (r.linearPhaseTested);
        EXPECT_FALSE (r.flatEq);
        EXPECT_TRUE (r.linearChangesNothing);
        EXPECT_DOUBLE_EQ (r.linearPhaseDiffDeg, 1.5);
    }
    // Linear with a latency: it changes something.
    {
        VhChecksResult r;
        auto on = shaped;
        // Phase and latency now both differ clearly between the settings, 40 degrees and 1024
        // samples.
        on.deg[10] = -40.0f;
        on.measuredLatency = 1024.0;
        on.phaseCharacter = "linear";
        on.phaseDevLinearDeg = 0.3;
        ASSERT_TRUE (recordLinearPhase (shaped, on, "Linear Phase", "On", r));
        EXPECT_FALSE (r.linearChangesNothing);
        // Comes from the phase character of the curve with the setting on; the curve with it off
        // is still minimum phase.
        EXPECT_TRUE (r.isLinear);
        EXPECT_DOUBLE_EQ (r.linearOnLatency, 1024.0);
        EXPECT_DOUBLE_EQ (r.linearOffLatency, 0.0);
        EXPECT_DOUBLE_EQ (r.linearDeviationDeg, 0.3);
    }
    // Flat in both settings: not judged.
    {
        VhChecksResult r;
        const auto flat = combResponse ({});
        // Still returns true: a flat response is recorded, with a flag that says no verdict is
        // possible.
        ASSERT_TRUE (recordLinearPhase (flat, flat, "Linear Phase", "On", r));
        EXPECT_TRUE (r.flatEq);
        // Both curves are identical, yet this stays false, because a flat response has no phase
        // shift that a linear-phase setting could remove.
        EXPECT_FALSE (r.linearChangesNothing);
    }
    // A failed run, or curves of different lengths, record nothing.
    {
        VhChecksResult r;
        auto failed = shaped;
        failed.error = "aborted";
        EXPECT_FALSE (recordLinearPhase (shaped, failed, "Linear Phase", "On", r));
        auto shorter = shaped;
        // Dropping a single phase value is enough, even though the frequency and level lists still
        // match.
        shorter.deg.pop_back();
        EXPECT_FALSE (recordLinearPhase (shaped, shorter, "Linear Phase", "On", r));
        // Both calls share this record, so neither of them may have marked it as tested.
        EXPECT_FALSE (r.linearPhaseTested);
    }
}
