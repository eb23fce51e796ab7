/*
 * Writes the null test's residual and the rendered audio as 32-bit float WAV files. The two export
 * functions pick the results, build names that share one base and choose the gain, and the writers
 * below them apply it to copies of the samples. The residual export stops at its first failed
 * write, while the render export goes on and gathers its failures.
 */
#include "charts/exports/VhWavExports.h"

#include "charts/exports/VhExportHost.h"
#include "charts/exports/VhExportNames.h"
#include "core/VhBinaryFileReplace.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
// Below this the added signal is silence for the listener: no file is written for it.
constexpr double addedAudibleDb = -120.0;

// Needs at least one channel, and each must hold as many samples as the first, whose length sets
// the frame count.
VhFileWrite writeFloatWav (const juce::File& file, double sampleRate, const std::vector<std::vector<float>>& channels)
{
    // The whole file is made in memory first, so the header the writer completes when it is
    // destroyed is written to disk with the rest, and a failed disk write names its cause.
    juce::MemoryBlock bytes;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            stream.get(), sampleRate, static_cast<unsigned int> (channels.size()), 32, {}, 0));
        if (writer == nullptr)
            return VhFileWrite::failed ("the WAV format refused the audio");
        stream.release(); // the writer owns it now and completes the header when destroyed
        std::vector<const float*> pointers;
        for (const auto& c : channels)
            pointers.push_back (c.data());
        const auto frames = static_cast<int> (channels.front().size());
        if (! writer->writeFromFloatArrays (pointers.data(), static_cast<int> (pointers.size()), frames))
            return VhFileWrite::failed ("the WAV format refused the audio");
    }
    return writeBinaryFileReplacing (file, bytes);
}

// Copies the samples times the gain, taking those past their end from fallback, which must hold at
// least frames samples. With 4 frames and only 2 samples, the last two come from fallback at the
// same positions.
std::vector<float> gained (const std::vector<float>& samples, size_t frames, const std::vector<float>* fallback, float gain)
{
    std::vector<float> out (frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = (i < samples.size() ? samples[i] : (*fallback)[i]) * gain;
    return out;
}

juce::String slotLetterOf (int slot)
{
    return slot == 1 ? "B" : "A";
}
} // namespace

VhFileWrite writeStereoWav (const juce::File& file, double sampleRate, const std::vector<float>& left,
                            const std::vector<float>& right, float gain)
{
    if (left.empty())
        return VhFileWrite::failed ("there is no audio");
    // Left's length rules both channels, so extra samples in right are cut off.
    return writeFloatWav (file, sampleRate,
                          { gained (left, left.size(), &left, gain), gained (right, left.size(), &left, gain) });
}

VhFileWrite writeMonoWav (const VhNullResult& result, const juce::File& file, float gain)
{
    if (result.residual.empty())
        return VhFileWrite::failed ("there is no audio");
    const auto& residual = result.residual;
    // The residual serves as its own fallback, which is never read because the lengths agree.
    return writeFloatWav (file, result.sampleRate, { gained (residual, residual.size(), &residual, gain) });
}

double boostToMinusOneDb (double peakDb)
{
    // A peak of -40 dB gives 39; a peak of -0.3 dB would give -0.7 and becomes 0, so loud audio is
    // never turned down.
    return std::max (0.0, -1.0 - peakDb);
}

juce::String boostText (double boost)
{
    return juce::String (static_cast<long long> (std::round (boost)));
}

void exportResidualWavs (VhExportHost& host)
{
    const auto* result = host.firstNullResult();
    if (result == nullptr || result->error.isNotEmpty() || result->residual.empty())
        return;
    const auto folder = usableExportsFolder (host);
    if (folder == juce::File())
        return;
    const auto base = exportBaseName (host);
    // Not held at 0, unlike boostToMinusOneDb; a small or negative value only goes into a file
    // name that is then not used.
    const auto boost = -1.0 - result->residualPeakDb;
    const auto raw = folder.getChildFile (base + "_residual_raw.wav");
    const auto boosted = folder.getChildFile (base + "_residual_+" + boostText (boost) + "dB.wav");

    if (const auto written = writeMonoWav (*result, raw, 1.0f); ! written)
        return reportWriteFailure (host, raw, written);
    // A peak of -40 dB gives a boost of 39 and a gain of about 89. Anything above 0.5 rounds to at
    // least 1, so no written name says "+0dB".
    if (boost > 0.5)
        if (const auto written = writeMonoWav (*result, boosted, static_cast<float> (std::pow (10.0, boost / 20.0))); ! written)
            return reportWriteFailure (host, boosted, written);
    host.showWrittenFile (raw);
}

void exportRenderWavs (VhExportHost& host)
{
    const auto folder = usableExportsFolder (host);
    if (folder == juce::File())
        return;
    const auto base = exportBaseName (host);
    juce::File firstWritten;
    // Failures are collected so that one bad file doesn't keep the other renders from being
    // written.
    juce::StringArray failed;

    for (const auto& render : host.materialResults())
    {
        if (render.error.isNotEmpty() || render.wetLeft.empty())
            continue;
        const auto letter = slotLetterOf (render.slot);
        const auto rendered = folder.getChildFile (base + "_" + letter + "_rendered.wav");
        if (const auto written = writeStereoWav (rendered, render.sampleRate, render.wetLeft, render.wetRight, 1.0f); ! written)
            failed.add (written.withCause (rendered.getFullPathName()));
        else if (firstWritten == juce::File())
            firstWritten = rendered;

        // Doesn't depend on the write above, so the added signal is still tried when the rendered
        // file failed.
        if (! render.residualLeft.empty() && render.residualPeakDb > addedAudibleDb)
        {
            const auto boost = boostToMinusOneDb (render.residualPeakDb);
            // Only the name depends on the 0.5 dB limit; the gain below is applied either way, so
            // a boost of 0.3 dB still scales by about 1.035.
            const auto suffix = boost > 0.5 ? "_+" + boostText (boost) + "dB" : juce::String();
            const auto added = folder.getChildFile (base + "_" + letter + "_added" + suffix + ".wav");
            if (const auto written = writeStereoWav (added, render.sampleRate, render.residualLeft, render.residualRight,
                                                     static_cast<float> (std::pow (10.0, boost / 20.0)));
                ! written)
                failed.add (written.withCause (added.getFullPathName()));
        }
    }

    // A partly failed export both shows a file and reports the failures. The last message needs
    // neither a written render nor a failure, which means every render was skipped.
    if (firstWritten != juce::File())
        host.showWrittenFile (firstWritten);
    if (! failed.isEmpty())
        host.showMessage ("Export failed", "Could not write " + failed.joinIntoString (", "), true);
    else if (firstWritten == juce::File())
        host.showMessage ("Export failed", "There is no render to export yet.", true);
}
