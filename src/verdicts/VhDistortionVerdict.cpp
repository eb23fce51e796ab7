#include "verdicts/VhDistortionVerdict.h"

#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
/** What the main tone showed of aliasing, beside the high notes' junk: none, or a real spur too
    quiet to be called audible, which is said with its distance. Named by the tone played. */
juce::String mainToneAliasText (const VhHarmonicsResult& r, bool realSpur)
{
    const auto test = "the " + formatFrequency (r.frequency) + " test";
    if (realSpur)
        return test + "'s worst spur is " + dbBelowReferenceText (r.worstSpurDb, "its tone");
    return test + " shows none";
}

// The first branch of the decision tree that applies sets grade, headline and detail. A spur
// within 5 % of the tone is the level or pitch moving, not aliasing: the report says the same.
VhVerdict mainBranch (const VhHarmonicsResult& r)
{
    const bool realSpur = r.spurIsAliasing();
    const auto toneKHz = decimalsText (r.aliasToneHz / 1000.0, 1);
    const auto spurKHz = decimalsText (r.aliasSpurHz / 1000.0, 1);

    if (r.unstable)
        return gradedVerdict (vhgrade::info,
                       "Moves while it plays (modulation or a rhythm) - these readings are a snapshot of one moment",
                       "two runs differ by " + formatDb (r.instabilityDb, 2));
    if (realSpur && r.worstSpurDb > -60.0)
        return gradedVerdict (vhgrade::bad, "Adds audible digital junk (aliasing) unrelated to the note",
                       "worst spur " + dbBelowReferenceText (r.worstSpurDb, "the tone"));
    if (r.aliasSpurDb > -60.0)
        return gradedVerdict (vhgrade::bad, "Adds audible digital junk (aliasing) on high notes",
                       "a " + toneKHz + " kHz tone comes back with junk at " + spurKHz + " kHz, "
                           + dbBelowReferenceText (r.aliasSpurDb, "it") + " - not a harmonic of the note; "
                           + mainToneAliasText (r, realSpur));
    if (realSpur && r.worstSpurDb > -90.0)
        return gradedVerdict (vhgrade::warn, "Some aliasing sneaks in - can get audible on bright sources",
                       "worst spur " + formatDb (r.worstSpurDb, 1));
    if (r.aliasSpurDb > -90.0)
        return gradedVerdict (vhgrade::warn, "Some aliasing on high notes - can get audible on bright sources",
                       "a " + toneKHz + " kHz tone: worst spur " + formatDb (r.aliasSpurDb, 1) + " at "
                           + spurKHz + " kHz");
    if (! std::isfinite (r.thdDb))
        return gradedVerdict (vhgrade::ok, "Tone too high for harmonics - judge this one by aliasing only", {});
    if (r.thdBelowFloor() && r.thdFloorDb() > vhfloor::toneFloorDb (r.precisionBits))
    {
        // No harmonic was told from the plug-in's noise: its limit is all the THD can be said to
        // lie under. (Under the tone's own rounding, "< 0.001 %" below says as much.)
        const auto thd = "THD " + belowFloorText (r.thdFloorDb());
        if (r.thdFloorDb() <= -100.0)
            return gradedVerdict (vhgrade::good, "Transparent: adds practically no distortion", thd + ", junk at the noise floor");
        if (r.thdFloorDb() <= -60.0)
            return gradedVerdict (vhgrade::good, "Clean: distortion stays below audible territory", thd);
        return gradedVerdict (vhgrade::ok, "Its noise hides any harmonics - the distortion cannot be read under it",
                              thd + ", THD+N " + formatDb (r.thdnDb, 1));
    }
    if (r.thdDb <= -100.0)
        return gradedVerdict (vhgrade::good, "Transparent: adds practically no distortion",
                       "THD " + percentOrTiny (r.thdPercent) + ", junk at the noise floor");
    if (r.thdDb <= -60.0)
        return gradedVerdict (vhgrade::good, "Clean: distortion stays below audible territory",
                       "THD " + percentOrTiny (r.thdPercent));
    // Where neither the tone nor the high notes left a spur clear of the noise, aliasing is ruled
    // out only down to that noise.
    const bool spurMeasured = realSpur || vhIsMeasured (r.aliasSpurDb);
    return gradedVerdict (vhgrade::ok, "Colors the sound with harmonics - character, not a flaw",
                   "THD " + percentOrTiny (r.thdPercent)
                       + (spurMeasured ? ", no aliasing on top" : ", no aliasing above the noise floor"));
}
} // namespace

VhVerdict distortionVerdict (const VhHarmonicsResult& r)
{
    if (! resultOk (r))
        return failedVerdict ("Measurement failed", r.error);

    auto verdict = mainBranch (r);

    if (r.spurIsReal() && r.spurNearTone() && ! r.unstable)
        appendDetail (verdict.detail, "worst spur " + formatDb (r.worstSpurDb, 1)
                                          + " within 5 % of the tone: the level or pitch moving, not aliasing");

    if (r.settleSeconds > 0.0 && ! r.unstable)
        appendDetail (verdict.detail, "it adapts to the tone and holds still after "
                                          + decimalsText (r.settleSeconds, 1) + " s - measured from then on");

    // A warning that lowers the grade is named in the headline too: one headline keeps one grade.
    const auto mainHeadline = verdict.headline;
    const bool mainClean = verdict.grade == vhgrade::good;
    juce::String lowered;
    const auto warn = [&verdict, &lowered] (const juce::String& text, const char* inHeadline)
    {
        const int before = verdict.grade;
        addWarning (verdict, text);
        if (verdict.grade != before && lowered.isEmpty())
            lowered = inHeadline;
    };
    if (r.truePeakDb >= 0.005)
        warn ("output peaks " + decimalsText (r.truePeakDb, 2) + " dBTP - will clip converters", "its output peaks over 0 dBTP");
    if (r.dcDb > -60.0)
        warn ("adds DC offset (" + formatDb (r.dcDb, 1) + ")", "it adds DC offset");

    const auto thd = resolvedThd (r);
    const auto otherThd = resolvedOtherChannelThd (r);
    if (otherChannelWorthNoting (thd, otherThd, r.otherChannelLevelDiffDb))
    {
        // Only a clean main channel is called clean; a good grade lowered by a warning is a warn,
        // so this headline is always a warn. A main channel with faults of its own keeps its headline.
        if (mainClean && ! otherThd.belowFloor && otherThd.db > (thd.belowFloor ? thd.floorDb : thd.db) + 3.0)
            verdict.headline = "Clean on the " + r.channel + ", but the other channel distorts";
        warn (otherChannelThdText (otherThd, r.otherChannelLevelDiffDb), "the other channel differs");
    }
    if (lowered.isNotEmpty() && verdict.headline == mainHeadline)
        verdict.headline << " - but " << lowered;
    // The same plug-in reads differently at another level: every reading names the tone it came from.
    appendDetail (verdict.detail, "measured with a " + formatSignedDbfs (r.levelDb) + " tone at " + formatFrequency (r.frequency)
                                      + ", " + kHzText (r.sampleRate));
    return verdict;
}

VhResolvedThd resolvedThd (const VhHarmonicsResult& r)
{
    return { r.thdDb, r.thdBelowFloor(), r.thdFloorDb() };
}

VhResolvedThd resolvedOtherChannelThd (const VhHarmonicsResult& r)
{
    return { r.otherChannelThdDb, r.otherChannelThdBelowFloor(), r.otherChannelThdFloorDb() };
}

bool otherChannelWorthNoting (const VhResolvedThd& thd, const VhResolvedThd& otherThd, double levelDiffDb)
{
    if (levelDiffDb > 0.2)
        return true;
    if (! vhIsMeasured (otherThd.db) || (thd.belowFloor && otherThd.belowFloor))
        return false;
    const double main = std::isfinite (thd.db) ? thd.db : -200.0;
    if (otherThd.belowFloor)
        return main > -100.0 && main > otherThd.floorDb + 3.0;
    if (thd.belowFloor)
        return otherThd.db > -100.0 && otherThd.db > thd.floorDb + 3.0;
    return juce::jmax (otherThd.db, main) > -100.0 && std::abs (otherThd.db - main) > 3.0;
}

juce::String otherChannelThdText (const VhResolvedThd& otherThd, double levelDiffDb)
{
    auto text = "the other channel reads THD "
                + (otherThd.belowFloor ? belowFloorText (otherThd.floorDb) : decimalsText (otherThd.db, 1) + " dB");
    if (levelDiffDb > 0.2)
        text << ", " << decimalsText (levelDiffDb, 1) << " dB apart in level";
    return text + " - set CHANNEL to stereo to see both";
}

void addWarning (VhVerdict& verdict, const juce::String& text)
{
    if (verdict.grade != vhgrade::warn && verdict.grade != vhgrade::bad)
        verdict.grade = vhgrade::warn;
    appendDetail (verdict.detail, text);
}
