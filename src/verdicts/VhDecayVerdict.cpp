/*
 * Words a reverb's decay time as an info verdict, with the pre-delay as detail even when no tail
 * could be timed.
 */
#include "verdicts/VhDecayVerdict.h"

#include "verdicts/VhVerdictText.h"

#include <cmath>

VhVerdict decayVerdict (const VhDecayResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    const auto preDelay = "pre-delay " + decimalsText (result.preDelayMs, 1) + " ms";
    // A non-finite time means not measured; T20 stands in for T30, and the detail names which was
    // used.
    const bool fromT30 = std::isfinite (result.t30Seconds);
    const double seconds = fromT30 ? result.t30Seconds : result.t20Seconds;
    if (! std::isfinite (seconds))
        return gradedVerdict (vhgrade::info, "No reverb tail long enough to time", preDelay);

    return gradedVerdict (vhgrade::info, "Decays 60 dB in " + decimalsText (seconds, 2) + " s",
                          juce::String (fromT30 ? "T30" : "T20") + ", " + preDelay);
}
