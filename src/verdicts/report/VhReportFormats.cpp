/*
 * Turns numbers and foreign texts into the pieces from which the report's sections build their
 * lines, and reads values off measured curves. Values that cannot be shown become words such as
 * "n/a", so callers can print a result without testing it first. The curve readings build on each
 * other: group delay takes two interpolated phases and returns NaN where the curve does not reach.
 * Nothing here keeps state between calls.
 */
#include "verdicts/report/VhReportFormats.h"

#include "signal/VhNumberFormat.h"
#include "verdicts/VhVerdictText.h"

#include <algorithm>
#include <cmath>

juce::String reportDbText (double x)
{
    // This test has to come before the one for -200, which a "not measured" value of -999 would
    // pass as well and then read as numerically exact.
    if (! std::isfinite (x) || x <= -998.0)
        return "n/a";
    if (x <= -200.0)
        return "below -200 dB (numerically exact)";
    return formatFixed (x, 1) + " dB";
}

juce::String noneOrDbText (double x)
{
    // Minus infinity counts as none here, while NaN fails the comparison and comes out of
    // reportDbText as "n/a".
    return x <= -299.0 ? juce::String ("none (exactly 0)") : reportDbText (x);
}

juce::String reportFrequencyText (double hz)
{
    if (hz >= 1000.0)
        return formatFixed (hz / 1000.0, hz < 10000.0 ? 2 : 1) + " kHz";
    return wholeText (hz) + " Hz";
}

juce::String floatCellText (double x)
{
    return std::isfinite (x) ? formatFixed (x, 1) : juce::String ("n/a");
}

juce::String floatCellAt (const std::vector<float>& values, size_t index)
{
    return index < values.size() ? floatCellText (values[index]) : juce::String ("n/a");
}

juce::String verdictLine (const VhVerdict& verdict)
{
    // The line is cleaned after it is put together, so one pass covers both the headline and the
    // detail.
    auto line = "[" + gradeReportWord (verdict.grade) + "] " + verdict.headline;
    if (verdict.detail.isNotEmpty())
        line << " (" << verdict.detail << ")";
    return reportSafeText (line);
}

namespace
{
// C0 and C1 controls, DEL and the Unicode line and paragraph separators all end or break a line
// in some reader of the report.
bool breaksLine (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029;
}
} // namespace

juce::String reportSafeText (const juce::String& text)
{
    bool clean = true;
    for (auto p = text.getCharPointer(); clean && ! p.isEmpty(); ++p)
        clean = ! breaksLine (*p);
    if (clean)
        return text;

    // Each breaking character becomes one blank, so CR LF leaves two. A blank is no longer in
    // UTF-8 than what it replaces, so the source's size is enough.
    juce::String safe;
    safe.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        safe += breaksLine (*p) ? (juce::juce_wchar) ' ' : *p;
    return safe;
}

juce::String reportSafeJoin (const juce::StringArray& texts, const juce::String& separator)
{
    // The texts are cleaned, the separator is not: it goes in as the caller wrote it.
    juce::String joined;
    for (int i = 0; i < texts.size(); ++i)
    {
        if (i > 0)
            joined << separator;
        joined << reportSafeText (texts[i]);
    }
    return joined;
}

const std::array<double, 17> responseTableFrequencies { 10.0,   20.0,   31.5,   50.0,    100.0,   200.0,
                                                        500.0,  1000.0, 2000.0, 4000.0,  8000.0,  10000.0,
                                                        12500.0, 16000.0, 18000.0, 20000.0, 22000.0 };

double interpolateAtFrequency (const std::vector<float>& frequencies, const std::vector<float>& values, double f)
{
    if (frequencies.empty() || values.size() != frequencies.size())
        return std::numeric_limits<double>::quiet_NaN();
    if (f <= frequencies.front())
        return values.front();
    if (f >= frequencies.back())
        return values.back();
    // Needs ascending frequencies. Rounding f to float can land on the last entry and push the
    // result past the end, hence the clamp. Halfway between 100 and 1000 Hz is about 316 Hz, where
    // values 0 and 20 give 10.
    const auto upper = (size_t) (std::upper_bound (frequencies.begin(), frequencies.end(), (float) f) - frequencies.begin());
    const size_t hi = std::clamp (upper, (size_t) 1, frequencies.size() - 1);
    const size_t lo = hi - 1;
    const double logLo = std::log ((double) frequencies[lo]);
    const double span = std::max (1e-12, std::log ((double) frequencies[hi]) - logLo);
    const double t = (std::log (f) - logLo) / span;
    return values[lo] + t * (values[hi] - values[lo]);
}

double groupDelayAt (const std::vector<float>& frequencies, const std::vector<float>& phaseDeg, double f,
                     double sampleRate)
{
    const double lo = f * std::pow (2.0, -1.0 / 12.0);
    const double hi = f * std::pow (2.0, 1.0 / 12.0);
    if (frequencies.empty() || lo < frequencies.front() || hi > frequencies.back())
        return std::numeric_limits<double>::quiet_NaN();
    // The phase must be continuous, as a 360 degree jump would count as delay. Around 1 kHz the
    // span is 115.6 Hz; a fall of 41.6 degrees there is 1 ms, or 48 samples at 48 kHz.
    const double phaseChange = interpolateAtFrequency (frequencies, phaseDeg, hi)
                               - interpolateAtFrequency (frequencies, phaseDeg, lo);
    return -(phaseChange / 360.0) / (hi - lo) * sampleRate;
}

double wrapDegrees (double degrees)
{
    // fmod keeps the sign of its input, so negative results need a full turn added: -190 gives
    // -10, then 350, then 170. 180 itself becomes -180.
    const double wrapped = std::fmod (degrees + 180.0, 360.0);
    return (wrapped < 0.0 ? wrapped + 360.0 : wrapped) - 180.0;
}
