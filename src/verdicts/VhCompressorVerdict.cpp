/*
 * Describes a measured level staircase in words, after checking that a compressor curve describes
 * it at all. The verdict first rebuilds the output levels the fit refers to, then takes the RMS
 * distance between them and the fitted curve; a large distance ends in a refusal instead of a
 * threshold and ratio. Past that check it separates no compression, limiting and ordinary
 * compression, and adds the burst times as detail.
 */
#include "verdicts/VhCompressorVerdict.h"

#include "signal/VhNumberFormat.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

double compressorFitRmsError (const std::vector<float>& inDb, const std::vector<float>& outDb,
                              const VhCompressorFit& curve)
{
    // Guards the division by the step count and the paired indexing below.
    if (inDb.empty() || inDb.size() != outDb.size())
        return 0.0;

    double sum = 0.0;
    for (size_t i = 0; i < inDb.size(); ++i)
    {
        // With an input of -8 dB, 3 dB makeup and 9 dB of gain reduction the curve predicts -14
        // dB; a measured -13 dB adds 1 to the sum.
        const double x = inDb[i];
        const double predicted = x + curve.makeupDb
                               - compressorGainReductionDb (x - curve.thresholdDb, curve.ratio, curve.kneeDb);
        sum += (outDb[i] - predicted) * (outDb[i] - predicted);
    }
    return std::sqrt (sum / (double) inDb.size());
}

std::vector<float> curveOutputLevels (const VhDynamicsResult& result)
{
    auto levels = result.outDb;
    // Reads result.outDb, not levels, because levels[0] is overwritten on the first pass and is
    // the reference for the later steps. A main tone falling from -20 to -26 dB at a -10 dB step
    // with 2 dB makeup gives -6 - 10 + 2 = -14 dB.
    if (result.viaSidechain && ! levels.empty() && levels.size() == result.inDb.size())
        for (size_t i = 0; i < levels.size(); ++i)
            levels[i] = (float) (result.outDb[i] - result.outDb[0] + result.inDb[i] + result.makeupDb);
    return levels;
}

juce::String burstTimeText (double milliseconds, const juce::String& unmeasured)
{
    // A negative time marks a reading the burst did not give; 0 ms is a valid one.
    if (milliseconds >= 0.0)
        return formatFixed (milliseconds, 1) + " ms";
    return unmeasured.isEmpty() ? juce::String ("not measured") : "not measured (" + unmeasured + ")";
}

juce::String attackReleaseText (const VhDynamicsResult& result)
{
    juce::String text;
    if (result.attackMs >= 0.0 || result.attackUnmeasured.isNotEmpty())
        text << "attack " << burstTimeText (result.attackMs, result.attackUnmeasured);
    if (result.releaseMs >= 0.0)
        text << (text.isNotEmpty() ? ", " : "") << "release " << generalText (result.releaseMs) << " ms";
    else if (result.releaseUnmeasured.isNotEmpty())
        text << (text.isNotEmpty() ? ", " : "") << "release " << burstTimeText (result.releaseMs, result.releaseUnmeasured);
    return text;
}

VhVerdict compressorVerdict (const VhDynamicsResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    // A ratio of 0 or less means no curve has been fitted yet, so this must return before the fit
    // is used.
    if (result.ratio <= 0.0)
        return gradedVerdict (vhgrade::info, "Measuring - the level staircase is still climbing");

    // The braces fill VhCompressorFit by position, so their order must follow its fields.
    const double fitError = compressorFitRmsError (result.inDb, curveOutputLevels (result),
                                                   { result.makeupDb, result.thresholdDb, result.ratio, result.kneeDb });
    // Checked before threshold or ratio is quoted, since both mean little when the steps miss the
    // curve by more than 1 dB RMS.
    if (fitError > 1.0)
        return gradedVerdict (vhgrade::info, "No steady level curve - the output level does not follow the input level",
                              "the steps sit " + formatFixed (fitError, 1)
                                  + " dB from any compressor curve: the plugin moves by itself (modulation, a rhythm) or "
                                    "its gain depends on more than the level, so threshold and ratio do not describe it");

    if (! result.compressionFound())
    {
        // Without compression the gain is the same at every level; one that reads 0.0 dB at the
        // verdict's decimal is none.
        if (std::abs (result.makeupDb) < 0.05)
            return gradedVerdict (vhgrade::info, "No compression at these levels - level in equals level out");
        return gradedVerdict (vhgrade::info, "No compression at these levels - a fixed gain of "
                                                 + formatSignedFixed (result.makeupDb, 1) + " dB");
    }

    // Above this ratio the headline names no figure, just the threshold.
    if (result.ratio > steepestResolvedRatio)
        return gradedVerdict (vhgrade::info,
                              "Brick-wall limiting above " + formatDb (result.thresholdDb, 1) + " - nothing gets past",
                              attackReleaseText (result));

    auto detail = attackReleaseText (result);
    detail << (detail.isNotEmpty() ? ", " : "") << "makeup " << formatDb (result.makeupDb, 1);
    // Compression at the lowest step means no uncompressed level was seen to anchor the threshold
    // and makeup.
    if (result.stillCompressing)
        detail << "; still compressing at " << wholeText (result.lowestInDb)
               << " dBFS, the quietest level measurable - threshold and makeup are approximate";
    return gradedVerdict (vhgrade::info,
                          "Compresses above " + formatDb (result.thresholdDb, 1) + " at " + formatFixed (result.ratio, 1) + ":1",
                          detail);
}
