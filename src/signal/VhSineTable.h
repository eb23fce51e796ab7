#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class VhPeriodicSine;

/** sin (n x step) for n = 0, 1, 2 ..., worked out as far as it has been asked for and kept up to
    keptLength: the renders of one measurement that play the same tone from sample 0 on share one
    table instead of working out every sample of every render again. Values beyond are worked out
    afresh for each ask: a render that long is played once, and first touches of fresh memory cost
    more than its sines. */
class VhSineTable
{
public:
    /** Values by std::sin. */
    explicit VhSineTable (double stepRadians) : step (stepRadians) {}

    /** The source's values, which stand in for std::sin at a fraction of its cost. The source
        must outlive the table. */
    explicit VhSineTable (VhPeriodicSine& source);

    double stepRadians() const noexcept { return step; }

    /** Values start .. start + count - 1; valid until the next call. */
    const double* values (std::int64_t start, int count);

private:
    /** Values from .. from + count - 1, worked out afresh into out. */
    void workOut (std::int64_t from, int count, double* out);

    // Kept in chunks that never move: a long render's table grows without zeroing or copying
    // what it holds (a growing vector did both, and cost more than the sines). Short chunks: the
    // last one's values beyond the furthest ask are sines nobody reads.
    static constexpr std::int64_t chunkLength = 16384;
    static constexpr std::int64_t keptLength = 16 * chunkLength;

    double step;
    VhPeriodicSine* source = nullptr;
    std::vector<std::unique_ptr<double[]>> chunks;
    std::vector<double> assembled; // an ask that crosses chunks or goes beyond the kept values
};
