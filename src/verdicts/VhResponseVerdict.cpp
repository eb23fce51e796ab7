/*
 * Turns a measured response curve into one graded sentence with remarks. responseVerdict works
 * down an ordered list of findings that rule out a tone judgement, and the first hit returns
 * alone. A curve that passes them all gets its headline from toneShapingVerdict, after which
 * appendRemarks adds to the detail of that same verdict. The offline-against-real-time sentence is
 * one of those remarks and can also be called for by itself. isNeutralSetting stands apart: it
 * reads the records directly and yields no text.
 */
#include "verdicts/VhResponseVerdict.h"

#include "signal/VhNumberFormat.h"
#include "signal/VhSilentOutput.h"
#include "verdicts/VhVerdictText.h"

#include <algorithm>
#include <cmath>

namespace
{
// The branches run from flat to strong and the first match wins, so each limit can assume that the
// ones above it failed. Limits are inclusive: exactly 1.5 dB is still "barely" and graded good,
// exactly 6.0 dB is still ordinary shaping.
VhVerdict toneShapingVerdict (const VhCurveResult& r)
{
    const double shaping = r.toneShapingDb();
    const auto level = generalText (r.levelDb);
    // A flat curve earns the good grade only if it also holds across channels, levels, music and
    // bounces. The headline names the first exception; further ones can still appear as remarks.
    if (shaping <= 0.25)
    {
        if (r.leftRightDiffer())
            return gradedVerdict (vhgrade::ok, "Flat on the " + r.channel + ", but left and right differ");
        if (r.changesWithLevel())
            return gradedVerdict (vhgrade::ok, "Flat at " + level + " dBFS, but not at every level");
        if (r.reactsToMusic())
            return gradedVerdict (vhgrade::ok, "Flat on the test signal, but it reacts to music-like audio");
        if (r.bounceDiffers())
            return gradedVerdict (vhgrade::ok, "Flat while mixing, but a bounce differs");
        return gradedVerdict (vhgrade::good, "Does not change the tone - flat response", "overall gain " + formatDb (r.gainAt1kDb, 1));
    }
    // When the curve moves with level by at least as much as its whole shape, the shape cannot be
    // called a fixed EQ. With 0.9 dB of shaping, a level dependence of 1.2 dB ends here, while 0.5
    // dB falls through to "Barely touches the tone". This must precede the 1.5 dB test, or the
    // first case would be graded good.
    if (r.levelDependenceDb > 0.2 && shaping <= r.levelDependenceDb)
        return gradedVerdict (vhgrade::ok, "Its tone moves with level: " + formatDb (shaping, 1) + " of shape at " + level
                                           + " dBFS, not a fixed EQ");
    if (shaping <= 1.5)
        return gradedVerdict (vhgrade::good, "Barely touches the tone", formatDb (shaping, 1) + " of shaping");
    if (shaping <= 6.0)
        return gradedVerdict (vhgrade::ok, "Shapes the tone: " + formatDb (shaping, 1) + " of EQ-style coloring");
    return gradedVerdict (vhgrade::ok, "Strong tone shaping: " + formatDb (shaping, 1) + " across the range");
}

// The remarks are independent, so several can pile up on one verdict; none of them changes the
// grade or headline.
void appendRemarks (VhVerdict& v, const VhCurveResult& r)
{
    if (r.groupDelaySpread > 16.0)
        appendDetail (v.detail, "lows trail the highs by ~" + wholeText (r.groupDelaySpread)
                                    + " smp (phase character, delay honestly reported)");
    if (r.leftRightDb > 0.2)
        appendDetail (v.detail, "the other channel reads up to " + formatDb (r.leftRightDb, 1)
                                    + " different - set CHANNEL to stereo to see both");
    if (r.bounceDiffers())
        appendDetail (v.detail, offlineRealtimeText (r));
    if (r.levelDependenceDb > 0.2)
        appendDetail (v.detail, "reads " + formatDb (r.levelDependenceDb, 1) + " different at " + generalText (r.levelCheckDb)
                                    + " dBFS - this curve is the plugin at " + generalText (r.levelDb) + " dBFS only");
    if (r.reactsToMusic())
        appendDetail (v.detail, "on a music-like signal the output differs from what this curve predicts by "
                                    + formatDb (r.musicDifferenceDb, 1)
                                    + " re the signal - run YOUR AUDIO to see what it does to your material");
    if (r.adaptivityDb > 2.0)
        appendDetail (v.detail, "adapts to the signal: a swept tone reads " + formatDb (r.adaptivityDb, 1)
                                    + " different from real, music-like audio");
}
} // namespace

// Failure and silence come first because the fields read further down mean nothing without a
// usable response. Each early return skips the remarks, so their findings do not appear beside a
// polarity, movement or latency verdict.
VhVerdict responseVerdict (const VhCurveResult& r)
{
    if (! resultOk (r))
        return failedVerdict ("Measurement failed", r.error);
    // A response of silence has no shape, gain or delay to judge.
    if (isSilentOutput (r))
        return gradedVerdict (vhgrade::info, "Not measured (silent output)",
                              "every point of the response lies more than 100 dB below the stimulus");
    // The inversion flag counts only when there is a direct path; without one the judgement moves
    // on to the next finding.
    if (r.inverted && ! r.noDirectPath)
        return gradedVerdict (vhgrade::bad, "Flips the waveform upside-down - cancels the dry signal in parallel chains");
    // Must stay ahead of the latency and tone tests, which would otherwise pass a fixed judgement
    // on one snapshot of a moving response.
    if (r.timeVariant)
        return gradedVerdict (vhgrade::info, "Moves while it plays or reacts to the signal (modulation, dynamics) - a snapshot, not a fixed EQ");
    // The mismatch alone is not enough: a delay that could not be read must not accuse the plug-in
    // of misreporting.
    if (latencyMismatch (r.measuredLatency, r.reportedLatency) && r.latencyReadable())
        return gradedVerdict (vhgrade::warn, "Reports its delay wrong - tracks can slip out of time",
                          "says " + juce::String (r.reportedLatency) + ", really " + decimalsText (r.measuredLatency, 1) + " smp");

    auto v = toneShapingVerdict (r);
    appendRemarks (v, r);
    return v;
}

// Latency, level and residual are tested separately, so the text holds from none to three parts
// and is empty when no limit is crossed.
juce::String offlineRealtimeText (const VhCurveResult& r)
{
    juce::String text;
    if (r.realtimeLatencyDiffers())
        appendDetail (text, "reports " + juce::String (r.offlineLatency) + " smp latency offline, "
                                + juce::String (r.reportedLatency) + " in real time");
    if (r.offlineLevelDb > 0.2)
        appendDetail (text, "offline render reads up to " + formatFixed (r.offlineLevelDb, 1) + " dB different from real time");
    // The residual must clear both -40 dB and the measurement floor by 12 dB. With a floor of -70
    // dB the limit is -40, so -38 is reported; with a floor of -45 dB the limit rises to -33 and
    // the same -38 stays unmentioned.
    if (vhIsMeasured (r.offlineDifferenceDb) && r.offlineDifferenceDb > std::max (r.floorDb + 12.0, -40.0))
        appendDetail (text, "offline and real-time renders differ by " + formatFixed (r.offlineDifferenceDb, 1)
                                + " dB re the signal, phase included");
    return text;
}

// The curve is required, and a null or failed one means not neutral. The other two records can
// only veto: when null or failed they are not held against the setting.
bool isNeutralSetting (const VhCurveResult* curve, const VhHarmonicsResult* harmonics, const VhDynamicsResult* dynamics)
{
    if (curve == nullptr || ! resultOk (*curve) || curve->toneShapingDb() > 0.1 || std::abs (curve->gainAt1kDb) > 0.05
        || curve->changesWithLevel() || curve->leftRightDiffer() || curve->bounceDiffers() || curve->reactsToMusic())
        return false;
    if (dynamics != nullptr && resultOk (*dynamics) && dynamics->compressionFound())
        return false;
    // A distortion reading that is not finite counts as no distortion found, so the flat curve
    // decides.
    if (harmonics == nullptr || ! resultOk (*harmonics) || ! std::isfinite (harmonics->thdDb))
        return true;
    return harmonics->thdDb < -120.0;
}
