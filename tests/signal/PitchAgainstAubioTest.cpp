#include "signal/VhPercentile.h"
#include "signal/VhPitchTracker.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>

// The tracker against aubio's YIN (aubiopitch from aubio-tools, an independent implementation)
// on a sentence spoken by espeak-ng: both tools are installed by scripts/setup, so a missing
// tool fails the test rather than skipping it.
namespace
{
constexpr const char* sentence = "Measuring a plug-in starts with a question, and every answer is a number "
                                 "that an engineer can trust, hear and repeat tomorrow.";

// aubio's YIN reads the first half of a buffer of B samples that ends with the block it was
// just given: with hop H, line n of its output covers the window centred at (n + 1) H - 3 B / 4.
// At 22050 Hz our hop is 110 samples; with B = 880 that centre is (n - 5) x 110, our frame n - 5.
constexpr int aubioBuffer = 880;
constexpr int aubioLinesAhead = 5;

int runTool (const juce::StringArray& command, juce::String& output)
{
    juce::ChildProcess tool;
    if (! tool.start (command, juce::ChildProcess::wantStdOut))
        return -1;
    output = tool.readAllProcessOutput();
    if (! tool.waitForProcessToFinish (120000))
        return -1;
    return (int) tool.getExitCode();
}

bool readMono (const juce::File& file, std::vector<float>& samples, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return false;
    juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
    if (! reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false))
        return false;
    rate = reader->sampleRate;
    samples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    return true;
}

TEST (PitchAgainstAubio, SpokenSentenceAgreesWhereBothAreConfident)
{
    const juce::TemporaryFile speech (".wav");
    juce::String ignored;
    ASSERT_EQ (runTool ({ "espeak-ng", "-w", speech.getFile().getFullPathName(), sentence }, ignored), 0)
        << "espeak-ng is missing: run scripts/setup";

    std::vector<float> samples;
    double rate = 0.0;
    ASSERT_TRUE (readMono (speech.getFile(), samples, rate));
    ASSERT_EQ (rate, 22050.0);
    ASSERT_GT (samples.size(), (size_t) (3.0 * rate));

    const auto ours = trackPitch (samples, rate);
    ASSERT_DOUBLE_EQ (ours.hop, 110.0 / 22050.0);

    juce::String aubioText;
    ASSERT_EQ (runTool ({ "aubiopitch", "-i", speech.getFile().getFullPathName(), "-p", "yin", "-B",
                          juce::String (aubioBuffer), "-H", "110", "-l", "0.15", "-s", "-50" },
                        aubioText),
               0)
        << "aubiopitch is missing: run scripts/setup";
    juce::StringArray lines;
    lines.addLines (aubioText);

    std::vector<double> differences;
    for (int n = aubioLinesAhead; n < lines.size(); ++n)
    {
        const auto frame = (size_t) (n - aubioLinesAhead);
        const auto fields = juce::StringArray::fromTokens (lines[n], " ", "");
        if (fields.size() < 2 || frame >= ours.frames())
            continue;
        const double theirs = fields[1].getDoubleValue();
        // aubio prints 0 for the frames below its silence gate, and our confident frames are
        // the clearly voiced ones.
        if (theirs < 60.0 || theirs > 1300.0 || ours.confidence[frame] <= 0.9f)
            continue;
        differences.push_back (std::abs (1200.0 * std::log2 (ours.frequency[frame] / theirs)));
    }
    ASSERT_GT (differences.size(), 100u);
    EXPECT_LT (percentile (differences, 0.5), 25.0) << differences.size() << " frames compared";
}
} // namespace
