#include "tabs/VhPitchSummary.h"

#include "signal/VhMaterialResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhPitchScore.h"
#include "verdicts/VhRenderVerdict.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
// Below this the output's distance from the note is the input's: a difference the tracker reads
// between two tracks of one unchanged voice, not a correction.
constexpr double pitchMovedCents = 1.0;

// The plug-in is judged on what it changes: the voice's distance from the note meant, read on the
// input and on the output by the same tracker.
VhVerdict pitchVerdict (const VhMaterialResult& r, const VhKey& key)
{
    const auto score = scorePitchCorrection (r.dryPitch, r.wetPitch, key);
    if (! score.scored)
        return gradedVerdict (vhgrade::info, "Not enough clear voice in this file to read its pitch");
    const auto input = scorePitchCorrection (r.dryPitch, r.dryPitch, key);

    const auto cents = [] (double c) { return withUnit (formatFixed (c, 1), "cents"); };
    const auto before = input.medianCentsOff, after = score.medianCentsOff;
    const auto headline = std::abs (after - before) < pitchMovedCents
                              ? "Leaves the voice's pitch as it was: " + cents (after) + " off the note in and out"
                          : after < before ? "Brings the voice from " + cents (before) + " to " + cents (after) + " of the note"
                                           : "Takes the voice further from the note: " + cents (before) + " in, " + cents (after) + " out";
    auto detail = withUnit (formatFixed (score.wrongNotePercent, 1), "%") + " of the time on a wrong note ("
                  + withUnit (formatFixed (input.wrongNotePercent, 1), "%") + " in the input)";
    if (std::isfinite (score.landsInMs))
        detail << ", a new note lands in " << wholeText (score.landsInMs) << " ms";
    return gradedVerdict (vhgrade::info, headline, detail);
}

VhVerdict resonanceVerdict (const VhResonanceScore& s)
{
    const auto x = s.plantedTogetherDb;
    const auto headline = x <= -1.0 ? "Takes the planted resonances down by " + formatFixed (-x, 1) + " dB"
                                    : juce::String ("Leaves the planted resonances in at these settings");
    return gradedVerdict (vhgrade::info, headline, "the sound between them moves " + formatFixed (s.restDb, 1) + " dB");
}
} // namespace

VhVerdict pitchSummaryVerdict (const VhMaterialResult& r, VhPitchSummaryView view, const VhKey& key)
{
    if (! resultOk (r))
        return renderVerdict (r);
    if (view.pitchView && r.pitchRead)
        return pitchVerdict (r, key);
    if (view.resonanceView && r.resonanceScored)
        return resonanceVerdict (r.resonance);
    return renderVerdict (r);
}
