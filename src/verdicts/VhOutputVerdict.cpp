#include "verdicts/VhOutputVerdict.h"

#include "signal/VhNumberFormat.h"

VhVerdict outputVerdict (const VhWaveformResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    VhVerdict v;
    if (result.outputPeakDbfs > -0.1)
    {
        v.grade = vhgrade::warn;
        v.headline = "Output touches the digital ceiling - flattened tops = clipping";
        return v;
    }
    v.headline = "Output is " + formatDb (result.outputPeakDbfs - result.inputPeakDbfs, 1)
               + " vs input - watch the wave shape while you tweak";
    return v;
}
