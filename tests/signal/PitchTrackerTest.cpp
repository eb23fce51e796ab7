/*
 * Runs trackPitch over synthesised tones, a glide, silence and a sung phrase, and holds each frame
 * against the pitch that the signal was built from. Frame i stands for the time i x hop with its
 * window centred there, so windowFits decides which frames have to carry a reading. Errors are
 * measured in cents, which gives one tolerance the same meaning at every pitch. The other tests
 * cover the rounding of the hop, cancelling, the number of workers, the mending of octave errors
 * and the periodicity measure.
 */
#include "signal/VhPitchTracker.h"
#include "signal/VhYinPitch.h"
#include "support/RenderSettings.h"
#include "support/SingerVoice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

// The tracker against signals whose pitch is known in closed form.
namespace
{
// The framing that the tests expect at 48 kHz. windowFits and the frame counts further down are
// worked out from these three values, so a change to the tracker's framing has to be repeated
// here.
constexpr long trackerHop = 240;    // 5 ms at 48 kHz
constexpr long trackerWindow = 1920; // 40 ms
constexpr long longestLag = 800; // 48000 / 60 Hz

// Both partials start at phase 0. With `second` above `fundamental` the strongest partial lies an
// octave above the pitch, yet the waveform still repeats hz times a second.
std::vector<float> harmonicTone (double seconds, double hz, double fundamental, double second)
{
    std::vector<float> s ((size_t) (seconds * testsupport::sampleRate));
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double phase = 2.0 * M_PI * hz * (double) i / testsupport::sampleRate;
        s[i] = (float) (fundamental * std::sin (phase) + second * std::sin (2.0 * phase));
    }
    return s;
}

/** Whether frame i's window starts at sample 1 or later and it and the longest lag end inside
    a signal of `length` samples. */
bool windowFits (size_t i, size_t length)
{
    // Signed, because the first frames start before sample 0. Frame 4 starts at 960 - 960 = 0 and
    // is refused; frame 5, at 240, is the first to fit. In 48000 samples the start has to stay
    // below 45278: frame 192 (45120) fits, frame 193 (45360) does not.
    const long start = (long) i * trackerHop - trackerWindow / 2;
    return start >= 1 && (long) length > trackerWindow + 2 + start + longestLag;
}

// An octave up is +1200, an octave down -1200. A reading of 0 Hz gives minus infinity, so a frame
// without a pitch fails an EXPECT_NEAR on the result.
double centsBetween (double hz, double reference)
{
    return 1200.0 * std::log2 (hz / reference);
}

VhPitchRun workers (int n)
{
    VhPitchRun run;
    run.workers = n;
    return run;
}

TEST (PitchTracker, SteadyTonesReadTheirFundamentalWhereTheWindowFits)
{
    struct Case
    {
        const char* name;
        double hz, fundamental, second;
    };
    // In the second case the strongest partial is at 300 Hz: a reading of it instead of the period
    // would be 1200 cents off, against a tolerance of 1.
    const Case cases[] = {
        { "pure 220 Hz sine", 220.0, 0.5, 0.0 },
        { "150 Hz under a second harmonic three times as strong", 150.0, 0.2, 0.6 },
        { "440 Hz with an equal second harmonic", 440.0, 0.3, 0.3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto signal = harmonicTone (1.0, c.hz, c.fundamental, c.second);
        const auto track = trackPitch (signal, testsupport::sampleRate, workers (3));
        ASSERT_EQ (track.frames(), signal.size() / trackerHop);
        EXPECT_DOUBLE_EQ (track.hop, 0.005);
        int fitting = 0;
        for (size_t i = 0; i < track.frames(); ++i)
        {
            if (! windowFits (i, signal.size()))
            {
                EXPECT_EQ (track.frequency[i], 0.0f) << "frame " << i;
                EXPECT_EQ (track.confidence[i], 0.0f) << "frame " << i;
                continue;
            }
            ++fitting;
            EXPECT_NEAR (centsBetween (track.frequency[i], c.hz), 0.0, 1.0) << "frame " << i;
            EXPECT_GT (track.confidence[i], 0.99f) << "frame " << i;
            // centsAt counts on a scale where 440 Hz is 6900 and a semitone is 100, so 220 Hz has
            // to read 5700.
            EXPECT_NEAR (track.centsAt (i), 6900.0 + centsBetween (c.hz, 440.0), 1.0) << "frame " << i;
        }
        EXPECT_EQ (fitting, 193 - 5); // frames 5 .. 192 of 200
        EXPECT_EQ (track.frequency[4], 0.0f);
        EXPECT_EQ (track.frequency.back(), 0.0f);
    }
}

TEST (PitchTracker, GlideFollowsItsAnalyticFrequency)
{
    // 200 Hz rising by an octave every 2 s: f(t) = 200 x 2^(t / 2), phase its integral.
    const double seconds = 2.0;
    std::vector<float> signal ((size_t) (seconds * testsupport::sampleRate));
    // The exponent grows by 1 in 2 s, which is 600 cents a second, or 24 cents across one 40 ms
    // window.
    const auto frequencyAt = [] (double t) { return 200.0 * std::exp2 (t / 2.0); };
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double t = (double) i / testsupport::sampleRate;
        // The integral of 200 x 2^(t / 2) is 200 x 2 / ln 2 x 2^(t / 2); taking off 1 inside the
        // bracket makes the phase start at 0. Using frequencyAt (t) x t as the phase would give a
        // different, faster glide.
        const double phase = 2.0 * M_PI * 200.0 * 2.0 / std::log (2.0) * (std::exp2 (t / 2.0) - 1.0);
        signal[i] = (float) (0.5 * std::sin (phase));
    }

    const auto track = trackPitch (signal, testsupport::sampleRate);
    int read = 0;
    for (size_t i = 0; i < track.frames(); ++i)
    {
        if (! windowFits (i, signal.size()))
            continue;
        ++read;
        // The reference is the frequency at the window's centre. At 600 cents a second, 5 cents of
        // tolerance allow a timing error of about 8 ms.
        EXPECT_NEAR (centsBetween (track.frequency[i], frequencyAt ((double) i * 0.005)), 0.0, 5.0) << "frame " << i;
    }
    // Frames 5 to 392 of the 400 fit, 388 in all; the bound keeps the loop from passing with
    // hardly any frame compared.
    EXPECT_GT (read, 380);
}

TEST (PitchTracker, SilenceReadsNoPitch)
{
    const std::vector<float> silence ((size_t) testsupport::sampleRate, 0.0f);
    const auto track = trackPitch (silence, testsupport::sampleRate);
    ASSERT_EQ (track.frames(), 200u);
    for (size_t i = 0; i < track.frames(); ++i)
    {
        EXPECT_EQ (track.frequency[i], 0.0f);
        EXPECT_EQ (track.confidence[i], 0.0f);
        EXPECT_TRUE (std::isnan (track.centsAt (i)));
    }
}

TEST (PitchTracker, HopIsTheNearestWholeSampleToFiveMilliseconds)
{
    struct Case
    {
        double rate;
        size_t length;
        double hopSeconds;
        size_t frames;
    };
    // At 44.1 kHz, 5 ms are 220.5 samples, which round up to 221, and 1000 / 221 leaves 4 whole
    // hops. The hop is reported even when there are no frames.
    const Case cases[] = {
        { 48000.0, 239, 240.0 / 48000.0, 0 }, // shorter than one hop: no frames
        { 48000.0, 0, 240.0 / 48000.0, 0 },
        { 44100.0, 1000, 221.0 / 44100.0, 4 },
        { 96000.0, 4800, 480.0 / 96000.0, 10 },
    };
    for (const auto& c : cases)
    {
        const auto track = trackPitch (std::vector<float> (c.length, 0.1f), c.rate);
        EXPECT_DOUBLE_EQ (track.hop, c.hopSeconds) << c.rate;
        EXPECT_EQ (track.frames(), c.frames) << c.rate << " " << c.length;
        EXPECT_EQ (track.confidence.size(), c.frames);
    }
}

TEST (PitchTracker, CancelGivesAnEmptyTrackFromAnyNumberOfWorkers)
{
    const auto signal = singer::singerVoice (testsupport::sampleRate, 3.0);
    for (int n : { 1, 8 })
    {
        std::atomic<int> asked { 0 };
        VhPitchRun run = workers (n);
        // Answers true from the third call on. The counter is atomic because several workers may
        // ask at once.
        run.cancel = [&asked] { return ++asked >= 3; };
        const auto track = trackPitch (signal, testsupport::sampleRate, run);
        EXPECT_EQ (track.frames(), 0u) << n;
        EXPECT_TRUE (track.confidence.empty());
        EXPECT_DOUBLE_EQ (track.hop, 0.005);
        EXPECT_GE (asked.load(), 3);
    }
}

TEST (PitchTracker, OneOrEightWorkersGiveTheSameTrack)
{
    const auto signal = singer::singerVoice (testsupport::sampleRate, 3.0);
    std::atomic<float> progress { 0.0f };
    VhPitchRun alone = workers (1);
    alone.progress = &progress;
    // The run reports into the part of the bar from 0.25 to 0.25 + 0.5, hence the 0.75 expected at
    // its end.
    alone.progressFrom = 0.25f;
    alone.progressSpan = 0.5f;
    const auto one = trackPitch (signal, testsupport::sampleRate, alone);
    const auto eight = trackPitch (signal, testsupport::sampleRate, workers (8));

    ASSERT_EQ (one.frames(), signal.size() / trackerHop);
    // Compared bit for bit: how the frames are shared out among workers must not change any value.
    EXPECT_EQ (one.frequency, eight.frequency);
    EXPECT_EQ (one.confidence, eight.confidence);
    EXPECT_FLOAT_EQ (progress.load(), 0.75f);

    // And the track follows the singer: held notes within a few cents away from the slides.
    int checked = 0;
    for (size_t i = 0; i < one.frames(); ++i)
    {
        const double t = (double) i * one.hop;
        const auto [note, into] = singer::noteAt (t);
        const double left = singer::phrase()[note].seconds - into;
        // Skips the slide at the start of a note and the last 30 ms before the next one. The
        // window reaches 20 ms to each side of the frame, so it stays within the held part.
        if (! windowFits (i, signal.size()) || into < singer::glideSeconds + 0.03 || left < 0.03)
            continue;
        ++checked;
        EXPECT_NEAR (one.centsAt (i), singer::singerCentsAt (t), 5.0) << "frame " << i;
    }
    EXPECT_GT (checked, 400);
}

TEST (PitchTracker, WorkersFollowTheMachinesHardwareThreads)
{
    // One thread is left free, with at least 1 worker and at most 8. A count of 0 is what the
    // standard library reports when it cannot tell.
    const std::pair<unsigned, int> cases[] = { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 4, 3 }, { 9, 8 }, { 16, 8 } };
    for (auto [threads, expected] : cases)
        EXPECT_EQ (pitchWorkersFor (threads), expected) << threads;
}

TEST (PitchTracker, OctaveErrorsAreReReadNearTheReference)
{
    // Half a second of 220 Hz, then half a second of silence; the reference reads 220 Hz
    // everywhere, the track to mend has planted errors.
    auto signal = harmonicTone (0.5, 220.0, 0.5, 0.0);
    signal.resize ((size_t) testsupport::sampleRate, 0.0f);
    // The reference claims 220 Hz with full confidence in the silent half too, so frame 150 shows
    // that agreement with the reference is not enough: the signal itself has to support the new
    // reading.
    VhPitchTrack reference;
    reference.frequency.assign (200, 220.0f);
    reference.confidence.assign (200, 1.0f);

    auto track = reference;
    struct Planted
    {
        size_t frame;
        float hz;
        bool mended;
    };
    const Planted planted[] = {
        { 20, 440.0f, true },   // an octave high
        { 40, 110.0f, true },   // an octave low
        { 50, 450.0f, true },   // an octave and 39 cents
        { 60, 880.0f, false },  // two octaves: not an octave error
        { 70, 330.0f, false },  // a fifth
        { 150, 440.0f, false }, // in the silence: no confident re-reading
    };
    for (const auto& p : planted)
        track.frequency[p.frame] = p.hz;

    fixOctaveErrors (track, signal, reference, testsupport::sampleRate);
    for (const auto& p : planted)
    {
        if (p.mended)
            EXPECT_NEAR (centsBetween (track.frequency[p.frame], 220.0), 0.0, 1.0) << p.frame;
        else
            EXPECT_EQ (track.frequency[p.frame], p.hz) << p.frame;
    }
    EXPECT_EQ (track.frequency[30], 220.0f); // frames that agreed are left alone
}

TEST (PitchTracker, PeriodicityOfASineFollowsTheCosineOfItsLag)
{
    const auto signal = harmonicTone (0.2, 200.0, 0.5, 0.0); // period 240 samples
    const struct
    {
        // A sine's periodicity is cos (2 pi x lag / 240): a lag of 80 is a third of a period and
        // gives -0.5. The lag may be fractional, as in 239.5.
        double lag, expected;
    } cases[] = { { 240.0, 1.0 }, { 120.0, -1.0 }, { 60.0, 0.0 }, { 80.0, -0.5 }, { 239.5, std::cos (2.0 * M_PI * 0.5 / 240.0) } };
    for (const auto& c : cases)
        EXPECT_NEAR (periodicityAt (signal, 1000, 1920, c.lag), c.expected, 1e-3) << c.lag;
    // Silence has no energy to divide by; the result has to be exactly 0, not NaN.
    EXPECT_EQ (periodicityAt (std::vector<float> (4000, 0.0f), 100, 1920, 240.0), 0.0);
}
} // namespace
