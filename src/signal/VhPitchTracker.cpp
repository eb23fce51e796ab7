/*
 * Reads a signal's pitch frame by frame on several threads and corrects octave slips against a
 * second track. trackPitch sizes the track, starts the extra workers, takes a share itself and
 * joins them before it looks at the result; the workers share one SharedRun, whose two atomics
 * carry the progress count and the stop. fixOctaveErrors works on one thread, on a finished track
 * and the signal it was read from.
 */
#include "signal/VhPitchTracker.h"

#include "core/VhUsableCores.h"
#include "signal/VhYinPitch.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace
{
constexpr double hopSeconds = 0.005;
constexpr int maxWorkers = 8;
constexpr std::size_t cancelPollFrames = 32;

/** What the workers of one run share: the signal read-only, the track's frames (each written by
    one worker), the count of frames done and the cancelled flag. */
struct SharedRun
{
    const std::vector<float>& signal;
    double sampleRate;
    std::size_t hop;
    const VhPitchRun& run;
    VhPitchTrack& track;
    std::atomic<std::size_t> done { 0 };
    std::atomic<bool> cancelled { false };

    // The stride keeps the workers on separate elements of the track, so its vectors need no lock
    // as long as nobody resizes them during the run.
    void work (std::size_t first, std::size_t stride, bool reportsProgress)
    {
        const std::size_t frames = track.frames();
        for (std::size_t i = first; i < frames; i += stride)
        {
            if (cancelled.load())
                return;
            // Which workers poll depends on the stride: with 8, only worker 0 meets multiples of
            // 32, while with 3 each worker meets some in a long track. A worker that does not poll
            // stops at the flag above.
            if (i % cancelPollFrames == 0 && run.cancel && run.cancel())
            {
                cancelled.store (true);
                return;
            }
            const auto e = yinPitch (signal, sampleRate, (long) (i * hop));
            track.frequency[i] = (float) e.frequency;
            track.confidence[i] = (float) e.confidence;
            const std::size_t count = ++done;
            if (reportsProgress && run.progress != nullptr)
                run.progress->store (run.progressFrom + run.progressSpan * (float) ((double) count / (double) frames));
        }
    }
};
} // namespace

int pitchWorkersFor (unsigned hardwareThreads) noexcept
{
    // Without this test, 0 - 1 would wrap to a huge unsigned number and give 8 workers.
    if (hardwareThreads < 2)
        return 1;
    return (int) std::min<unsigned> (hardwareThreads - 1, maxWorkers);
}

VhPitchTrack trackPitch (const std::vector<float>& signal, double sampleRate, const VhPitchRun& run)
{
    // Rounding can move the real hop a little off 5 ms: at 22050 Hz, 110.25 becomes 110 samples,
    // and track.hop stores 110 / 22050 s.
    const auto hop = (std::size_t) std::max (1L, std::lround (hopSeconds * sampleRate));
    VhPitchTrack track;
    track.hop = (double) hop / sampleRate;
    const std::size_t frames = signal.size() / hop;
    track.frequency.assign (frames, 0.0f);
    track.confidence.assign (frames, 0.0f);
    if (frames == 0)
        return track;

    const int workers = std::clamp (run.workers > 0 ? run.workers : pitchWorkersFor ((unsigned) vhUsableCores()),
                                    1, maxWorkers);
    SharedRun shared { signal, sampleRate, hop, run, track };
    std::vector<std::thread> threads;
    std::vector<std::size_t> notStarted;
    for (int k = 1; k < workers; ++k)
    {
        try
        {
            threads.emplace_back ([&shared, k, workers] { shared.work ((std::size_t) k, (std::size_t) workers, false); });
        }
        catch (const std::system_error&)
        {
            // Without a thread of its own, this worker's frames are read by the calling thread.
            notStarted.push_back ((std::size_t) k);
        }
    }
    shared.work (0, (std::size_t) workers, true);
    for (auto k : notStarted)
        shared.work (k, (std::size_t) workers, true);
    // The threads hold references to shared and track, which live in this function, so they must
    // end before it returns.
    for (auto& t : threads)
        t.join();

    if (shared.cancelled.load())
        return {};
    return track;
}

void fixOctaveErrors (VhPitchTrack& track, const std::vector<float>& signal, const VhPitchTrack& reference,
                      double sampleRate)
{
    const long hop = std::max (1L, std::lround (sampleRate * track.hop));
    const std::size_t frames = std::min (track.frames(), reference.frames());
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double a = track.centsAt (i), b = reference.centsAt (i);
        // An octave slip is a difference of more than 1100 and less than 1300 cents either way:
        // 1250 is read again, 1300 is not.
        if (std::isnan (a) || std::isnan (b) || std::abs (std::abs (a - b) - 1200.0) >= 100.0)
            continue;
        // The range ends 600 cents from b, so the pitch an octave away lies outside it.
        const VhPitchRange nearReference { frequencyOfCents (b - 600.0), frequencyOfCents (b + 600.0) };
        const auto e = yinPitch (signal, sampleRate, hop * (long) i, nearReference);
        if (e.frequency > 0.0 && e.confidence > 0.5)
        {
            track.frequency[i] = (float) e.frequency;
            track.confidence[i] = (float) e.confidence;
        }
    }
}
