/*
 * Chooses the one verdict that sums up a rendered result. The pitch and resonance verdicts each
 * need their view to be on and their data to be in the result; otherwise the general render
 * verdict stands. Both are graded as info, so they report numbers without judging them.
 */
#include "mainwindow/VhPitchSummary.h"

#include "signal/VhMaterialResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhPitchScore.h"
#include "verdicts/VhRenderVerdict.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
VhVerdict pitchVerdict (const VhMaterialResult& r, const VhKey& key)
{
    const auto score = scorePitchCorrection (r.dryPitch, r.wetPitch, key);
    if (! score.scored)
        return gradedVerdict (vhgrade::info, "Not enough clear voice in this file to read its pitch");

    auto detail = withUnit (formatFixed (score.wrongNotePercent, 1), "%") + " of the time on a wrong note";
    // The landing time is left out when it is not a finite number.
    if (std::isfinite (score.landsInMs))
        detail << ", a new note lands in " << wholeText (score.landsInMs) << " ms";
    return gradedVerdict (vhgrade::info,
                          "Holds the voice within " + withUnit (formatFixed (score.medianCentsOff, 1), "cents") + " of the note",
                          detail);
}

VhVerdict resonanceVerdict (const VhResonanceScore& s)
{
    // A change of -6.4 dB reads "down by 6.4 dB"; -0.4 dB, or a rise, counts as left in.
    const auto x = s.plantedTogetherDb;
    const auto headline = x <= -1.0 ? "Takes the planted resonances down by " + formatFixed (-x, 1) + " dB"
                                    : juce::String ("Leaves the planted resonances in at these settings");
    return gradedVerdict (vhgrade::info, headline, "the sound between them moves " + formatFixed (s.restDb, 1) + " dB");
}
} // namespace

VhVerdict pitchSummaryVerdict (const VhMaterialResult& r, VhPitchSummaryView view, const VhKey& key)
{
    // A failed result goes to the render verdict before its pitch or resonance data is looked at.
    if (! resultOk (r))
        return renderVerdict (r);
    if (view.pitchView && r.pitchRead)
        return pitchVerdict (r, key);
    if (view.resonanceView && r.resonanceScored)
        return resonanceVerdict (r.resonance);
    return renderVerdict (r);
}
