/*
 * Plays synthetic sets through a rig's engine and judges what its recorder captured. In each test
 * `play` comes first and must return an empty string, then `listen` must succeed, and then frames
 * are recorded and measured. The signal is chosen so that the recording tells what happened: a
 * sine shows the pitch, constant channels show which source and gain were heard, and a ramp shows
 * the position.
 */
#include <gtest/gtest.h>

#include "support/AuditionRig.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <cmath>

using testsupport::AuditionRig;

namespace
{
constexpr double radiansPerCycle = 6.283185307179586;

std::vector<float> auditionSine (double hz, double rate, int length, double amplitude)
{
    std::vector<float> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = (float) (amplitude * std::sin (radiansPerCycle * hz * i / rate));
    return samples;
}

/** Rising zero crossings, interpolated between the samples around each. */
double frequencyByCrossings (const float* x, size_t length, double rate)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = 1; i < length; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // The two samples differ in sign, or the second is 0, so the divisor is never 0. With
            // -0.25 then 0.75 the fraction is -0.25 / -1 = 0.25 of a frame after the first.
            const double at = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++count;
        }
    // Crossings enclose one period fewer than their count: 85 of them spanning 4032 frames at
    // 48000 Hz give 84 * 48000 / 4032 = 1000 Hz. Fewer than two enclose none and read as 0.
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

/** The median of the frequencies read in stretches of 4096 frames: a period the server dropped
    on a busy machine spoils one stretch, not the reading. */
double medianFrequency (const std::vector<float>& x, double rate)
{
    std::vector<double> readings;
    // A tail shorter than 4096 is left out: 48000 frames give 11 readings, and the sixth in order
    // is the median.
    for (size_t from = 0; from + 4096 <= x.size(); from += 4096)
        readings.push_back (frequencyByCrossings (x.data() + from, 4096, rate));
    std::sort (readings.begin(), readings.end());
    return readings.empty() ? 0.0 : readings[readings.size() / 2];
}

VhPlaybackSet constantSet (float dryL, float dryR, float aL, float aR, float bL, float bR, double gainA, double gainB)
{
    VhPlaybackSet set;
    const size_t n = 480000;
    set.dryLeft.assign (n, dryL);
    set.dryRight.assign (n, dryR);
    set.aLeft.assign (n, aL);
    set.aRight.assign (n, aR);
    set.bLeft.assign (n, bL);
    set.bRight.assign (n, bR);
    set.gainA = gainA;
    set.gainB = gainB;
    return set;
}
} // namespace

TEST (AuditionPlayback, RenderAt44100PlaysAtItsOwnPitchOnA48kHzServer)
{
    AuditionRig rig;
    VhPlaybackSet set;
    set.sampleRate = 44100.0;
    // Ten seconds, so the one second recorded ends well before the set does. Played unconverted at
    // 48 kHz, this tone would read about 1088 Hz, far outside the 0.1 Hz allowed.
    set.dryLeft = auditionSine (1000.0, 44100.0, 441000, 0.5);
    set.dryRight = set.dryLeft;
    rig.engine->setSource (0);
    ASSERT_EQ (rig.engine->play (set, 0.0), "");
    ASSERT_TRUE (rig.listen());
    ASSERT_TRUE (rig.record (48000));
    const auto left = rig.recorder->left();
    EXPECT_NEAR (medianFrequency (left, 48000.0), 1000.0, 0.1);
    EXPECT_NEAR (testsupport::peakFrom (left), 0.5f, 0.01f);
    EXPECT_TRUE (rig.engine->isPlayingRender());
}

TEST (AuditionPlayback, SourcesPickDryAOrBWithTheirGainsAndOutputGainScalesAll)
{
    AuditionRig rig;
    ASSERT_EQ (rig.engine->play (constantSet (0.1f, 0.2f, 0.3f, 0.4f, 0.05f, 0.15f, 0.5, 2.0), 0.0), "");
    ASSERT_TRUE (rig.listen());

    struct Case
    {
        int source;
        double outputGainDb;
        double left, right;
    };
    const Case cases[] = {
        { 0, 0.0, 0.1, 0.2 },           // dry, gain 1
        { 1, 0.0, 0.15, 0.2 },          // A x 0.5
        { 2, 0.0, 0.1, 0.3 },           // B x 2
        { 0, -6.02, 0.05, 0.1 },        // -6.02 dB halves everything
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("source " + std::to_string (c.source) + ", output gain " + std::to_string (c.outputGainDb));
        rig.engine->setSource (c.source);
        rig.engine->setOutputGainDb (c.outputGainDb);
        // Blocks computed before the change may still be on their way: judge the second half.
        ASSERT_TRUE (rig.record (8192));
        // Dividing by the expected level makes the tolerance relative, 0.1 % for loud and quiet
        // cases alike.
        EXPECT_NEAR (testsupport::typicalSample (rig.recorder->left(), 4096) / c.left, 1.0, 0.001);
        EXPECT_NEAR (testsupport::typicalSample (rig.recorder->right(), 4096) / c.right, 1.0, 0.001);
    }
}

TEST (AuditionPlayback, SeekMovesThePositionToTheRequestedTime)
{
    AuditionRig rig;
    VhPlaybackSet set; // a ramp: every sample tells its own position
    // Neighbours differ by 1e-6, so sample 96000 holds 0.096. Multiplying the index keeps rounding
    // errors from adding up along the ramp.
    for (int i = 0; i < 480000; ++i)
        set.dryLeft.push_back ((float) i * 1.0e-6f);
    set.dryRight = set.dryLeft;
    rig.engine->setSource (0);
    ASSERT_EQ (rig.engine->play (set, 0.0), "");
    ASSERT_TRUE (rig.listen());
    ASSERT_TRUE (rig.record (4096));
    // Without this, playback could have passed 2 s by itself and the later position check would
    // prove nothing.
    ASSERT_LT (rig.engine->playPosition(), 2.0);

    rig.recorder->record (48000);
    // The seek has to fall inside the running recording, with frames from before it captured
    // first.
    ASSERT_TRUE (testsupport::waitUntil ("a few blocks before the seek", [&] { return rig.recorder->framesRecorded() >= 1024; }));
    rig.engine->seek (2.0);
    ASSERT_TRUE (rig.recorder->waitForRecording());
    EXPECT_GE (rig.engine->playPosition(), 2.0);
    const auto left = rig.recorder->left();
    // The jump lands exactly on sample 96000; after it the ramp goes on one sample per frame.
    size_t landing = 0; // frame 0 is before the seek
    // The tolerance is half a ramp step, so only sample 96000 can match.
    for (size_t i = 0; i < left.size(); ++i)
        if (std::abs (left[i] - 0.096f) < 0.5e-6f)
            landing = i;
    ASSERT_GT (landing, 0u) << "sample 96000 was never played";
    ASSERT_LT (left[landing - 1], 0.096f - 0.5e-6f);
    ASSERT_LT (landing + 100, left.size());
    EXPECT_NEAR (left[landing + 100], 0.0961f, 0.5e-6f);
}

TEST (AuditionPlayback, AnEmptySetPlaysSilenceAtPositionZero)
{
    AuditionRig rig;
    rig.engine->setSource (0);
    ASSERT_EQ (rig.engine->play ({}, 0.0), "");
    ASSERT_TRUE (rig.listen());
    ASSERT_TRUE (rig.record (8192));
    EXPECT_EQ (testsupport::peakFrom (rig.recorder->left()), 0.0f);
    EXPECT_EQ (testsupport::peakFrom (rig.recorder->right()), 0.0f);
    // The position stays at 0 even after 8192 frames of silence were recorded.
    EXPECT_EQ (rig.engine->playPosition(), 0.0);
}
