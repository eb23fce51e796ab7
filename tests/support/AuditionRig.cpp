/*
 * Sets up the audition engine against a private JACK server and reads levels out of what it plays.
 * The constructor stores the device in the settings and starts the engine, listen connects a
 * recorder to the program's outputs, and record then fills it, so listen has to succeed before
 * record is called. The free functions reduce recorded samples to a peak, an RMS level or a
 * median.
 */
#include <gtest/gtest.h>

#include "support/AuditionRig.h"

#include <algorithm>
#include <cmath>

namespace testsupport
{
AuditionRig::AuditionRig()
{
    settings = std::make_unique<VhSettings>();
    // Stored before the engine is built, since the engine is handed these settings on
    // construction.
    settings->file->setValue ("audio.device", jackDeviceState());
    engine = std::make_unique<VhAuditionEngine> (&slots, settings.get());
}

AuditionRig::~AuditionRig()
{
    // The recorder and then the engine go while the server, slots and settings they work with
    // still exist.
    recorder.reset();
    engine.reset();
}

::testing::AssertionResult AuditionRig::listen()
{
    if (! server.isRunning())
        return ::testing::AssertionFailure() << "the JACK server did not start";
    recorder = std::make_unique<JackRecorder> (480000);
    if (! recorder->isOpen())
        return ::testing::AssertionFailure() << "the recorder could not join the server";
    if (! recorder->listenToProgram())
        return ::testing::AssertionFailure() << "KELDARA:out_1/out_2 are missing";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AuditionRig::record (int frames)
{
    recorder->record (frames);
    return recorder->waitForRecording() ? ::testing::AssertionSuccess()
                                        : ::testing::AssertionFailure() << "the recording did not fill";
}

float peakFrom (const std::vector<float>& samples, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

double rmsOf (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) samples[i] * samples[i];
    // An empty stretch divides by 1 and reads 0 rather than NaN.
    return std::sqrt (sum / (double) std::max<size_t> (1, to - from));
}
double typicalRms (const std::vector<float>& samples, size_t from)
{
    std::vector<double> levels;
    // A tail shorter than 2400 frames is left out: 12000 samples from 2400 give four levels, and
    // index 2 picks the upper middle one.
    for (size_t at = from; at + 2400 <= samples.size(); at += 2400)
        levels.push_back (rmsOf (samples, at, at + 2400));
    std::sort (levels.begin(), levels.end());
    return levels.empty() ? 0.0 : levels[levels.size() / 2];
}

float typicalSample (std::vector<float> samples, size_t from)
{
    if (from >= samples.size())
        return 0.0f;
    // With 7 samples and from = 2 this is index 4, the third of the five left; the reordering
    // touches only the by-value copy.
    const auto middle = samples.begin() + (std::ptrdiff_t) (from + (samples.size() - from) / 2);
    std::nth_element (samples.begin() + (std::ptrdiff_t) from, middle, samples.end());
    return *middle;
}
} // namespace testsupport
