/*
 * Warns once the output peak is above -0.1 dBFS, and otherwise only reports output peak minus
 * input peak: -12 dBFS in and -6 dBFS out is a change of 6 dB.
 */
#include "verdicts/VhOutputVerdict.h"

#include "signal/VhNumberFormat.h"

VhVerdict outputVerdict (const VhWaveformResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    if (result.outputPeakDbfs > -0.1)
        return gradedVerdict (vhgrade::warn, "Output touches the digital ceiling - flattened tops = clipping");
    return gradedVerdict (vhgrade::info, "Output is " + formatDb (result.outputPeakDbfs - result.inputPeakDbfs, 1)
                                             + " vs input - watch the wave shape while you tweak");
}
