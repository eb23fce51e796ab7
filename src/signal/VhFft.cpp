#include "signal/VhFft.h"

#include "core/VhUserCacheFolder.h"
#include "signal/VhFftWisdom.h"

#include <fftw3.h>

#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

namespace
{
enum class Transform { complexForward, realForward, realInverse };

using PlanKey = std::tuple<Transform, int, int, int, bool>;

// How this process plans: by FFTW's estimate (FFTW_ESTIMATE), which chooses among the candidate
// algorithms by their counted operations and never times them. Its choice depends on the
// transform, the arrays' alignment and placement, the library and the processor alone, so every
// process makes the same plans and its sums round the same way to the bit: the same measurement
// gives the same numbers whether the plans came from the wisdom or not, and a first run costs what
// a later one does but for the working out. Timed planning (FFTW_MEASURE) would choose by the
// machine's load at the time, which gives plans that round differently from one cache to the
// next, and costs seconds for long transforms where the estimate takes milliseconds.
//
// The estimate's choices are kept as FFTW's wisdom in the user's cache folder: read before the
// process's first plan, so that a later process makes the same plans without working them out,
// and written again only when a plan the wisdom lacked was added to it. A file that is no regular
// file of sane size is left unread and never written over (with one message); one that does not
// parse adds nothing and is replaced by the next write. Where the wisdom cannot be kept (no private
// cache folder, or a write that failed), every process works its plans out afresh: the same plans.
struct FftPlanning
{
    bool started = false;
    bool keepingWisdom = false;
    juce::File wisdomFile;
    juce::String wisdomWritten; // the file's text as this process read or last wrote it
};

void startFftPlanning (FftPlanning& planning)
{
    planning.started = true;
    planning.wisdomFile = fftWisdomFile();
    planning.keepingWisdom = ensurePrivateFolder (planning.wisdomFile.getParentDirectory());
    if (! planning.keepingWisdom)
        return;
    const auto read = readFftWisdomFile (planning.wisdomFile);
    if (read.problem.isNotEmpty())
    {
        planning.keepingWisdom = false;
        std::cerr << "KELDARA: the FFT plan cache " << planning.wisdomFile.getFullPathName() << " was left unread and is kept as it is: "
                  << read.problem << "\n"
                  << std::flush;
        return;
    }
    if (importFftWisdomText (read.text))
        planning.wisdomWritten = juce::String::fromUTF8 (read.text.data(), (int) read.text.size());
}

// Writes the wisdom again where a plan added to it.
void keepFftWisdom (FftPlanning& planning)
{
    const auto wisdom = fftWisdomText();
    if (wisdom == planning.wisdomWritten)
        return;
    planning.keepingWisdom = exportFftWisdom (planning.wisdomFile, wisdom);
    planning.wisdomWritten = wisdom;
}

fftw_plan makeFftPlan (const PlanKey& key, void* in, void* out, unsigned flags)
{
    const int n = std::get<1> (key);
    switch (std::get<0> (key))
    {
        case Transform::complexForward:
            return fftw_plan_dft_1d (n, static_cast<fftw_complex*> (in), static_cast<fftw_complex*> (out), FFTW_FORWARD, flags);
        case Transform::realForward:
            return fftw_plan_dft_r2c_1d (n, static_cast<double*> (in), static_cast<fftw_complex*> (out), flags);
        case Transform::realInverse:
            return fftw_plan_dft_c2r_1d (n, static_cast<fftw_complex*> (in), static_cast<double*> (out), flags);
    }
    return nullptr;
}

// Makes the plan for a key, once per process. FFTW's planner is one per process, shared with any
// hosted plug-in that links the same library and may plan on a thread of its own: it is made
// thread-safe before the first plan, and the table of plans keeps a lock of its own, which also
// guards the wisdom's reading and writing. An estimated plan never writes to the arrays it is given.
fftw_plan sharedPlan (const PlanKey& key, void* in, void* out)
{
    static std::once_flag plannerSafe;
    std::call_once (plannerSafe, [] { fftw_make_planner_thread_safe(); });

    static std::mutex lock;
    static std::map<PlanKey, fftw_plan> plans;
    static FftPlanning planning;
    const std::lock_guard<std::mutex> guard (lock);
    auto& plan = plans[key];
    if (plan != nullptr)
        return plan;
    if (! planning.started)
        startFftPlanning (planning);
    plan = makeFftPlan (key, in, out, FFTW_ESTIMATE | FFTW_WISDOM_ONLY);
    if (plan != nullptr)
        return plan;
    plan = makeFftPlan (key, in, out, FFTW_ESTIMATE);
    if (plan != nullptr && planning.keepingWisdom)
        keepFftWisdom (planning);
    return plan;
}

// A plan fits every pair of arrays with the alignment of the arrays it was made for, and works
// in place only if it was made in place, so plans are kept by size, alignment and placement.
// Plans live as long as the process, so each thread keeps the ones it has used and takes the
// shared table's lock only on meeting a new key. Executing a plan on new arrays is thread-safe.
fftw_plan planFor (Transform kind, int n, void* in, void* out)
{
    const PlanKey key { kind, n, fftw_alignment_of (static_cast<double*> (in)), fftw_alignment_of (static_cast<double*> (out)),
                        in == out };
    thread_local std::map<PlanKey, fftw_plan> used;
    const auto found = used.find (key);
    if (found != used.end())
        return found->second;
    const auto plan = sharedPlan (key, in, out);
    used.emplace (key, plan);
    return plan;
}

bool isTransformSize (std::size_t n) { return n >= 2 && (n & (n - 1)) == 0; }

fftw_complex* asFftw (std::complex<double>* values) { return reinterpret_cast<fftw_complex*> (values); }

// The first count samples widened to double and zero-padded to size points, in a buffer this
// thread keeps: a transform of a long signal then neither allocates nor clears its input afresh,
// and the buffer's pages stay mapped from one transform to the next. The transform only reads the
// buffer, so the zeros of one padding are still there for the next: only what the last copy
// wrote beyond this one's samples is cleared.
template <typename Sample>
double* paddedCopy (const Sample* samples, std::size_t count, int size)
{
    thread_local std::vector<double> padded;
    thread_local std::size_t zerosFrom = 0; // every value from here to the buffer's end is 0
    if (padded.size() < (size_t) size)
        padded.resize ((size_t) size);
    const auto kept = std::min (count, (size_t) size);
    std::copy_n (samples, kept, padded.begin());
    if (kept < zerosFrom)
        std::fill (padded.begin() + (std::ptrdiff_t) kept, padded.begin() + (std::ptrdiff_t) std::min (zerosFrom, (size_t) size), 0.0);
    if (zerosFrom <= (size_t) size)
        zerosFrom = kept;
    return padded.data();
}

// From this size on, a copy of the samples into the spectrum's own storage and FFTW's in-place
// real transform there take less time than its out-of-place transform: 0.83 to 0.93 of it at
// 16384 and 65536 points, about 0.6 from 262144 on. Below, the copy costs more than it saves.
constexpr int inPlaceFrom = 16384;

bool transformsInPlace (int size) { return size >= inPlaceFrom && isTransformSize ((size_t) size); }

/** Bin i of samples widened two at a time: samples 2i and 2i + 1 as its real and imaginary
    values. A forward iterator, so that a spectrum grows by these bins in one allocation and writes
    each of them once. */
template <typename Sample>
struct WidenedPairs
{
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::complex<double>;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::complex<double>*;
    using reference = std::complex<double>;

    const Sample* samples = nullptr;
    std::size_t bin = 0;

    std::complex<double> operator*() const { return { (double) samples[2 * bin], (double) samples[2 * bin + 1] }; }
    WidenedPairs& operator++()
    {
        ++bin;
        return *this;
    }
    WidenedPairs operator++ (int)
    {
        auto was = *this;
        ++bin;
        return was;
    }
    bool operator== (const WidenedPairs& other) const { return bin == other.bin; }
};

// The first count samples, widened and zero-padded to size points in half's own storage, then
// transformed there. The bins a growing resize adds are zeros already: only the padding that lies
// in the storage half held before is cleared, so that a fresh spectrum's padding is not written
// twice. Storage taken afresh is written once: the samples' pairs, then the padding's zeros.
template <typename Sample>
void transformCopyInPlace (const Sample* samples, std::size_t count, int size, VhComplexSpectrum& half)
{
    const auto bins = (std::size_t) size / 2 + 1;
    if (half.capacity() < bins)
    {
        const auto kept = std::min (count, (std::size_t) size);
        VhComplexSpectrum fresh;
        fresh.reserve (bins);
        fresh.insert (fresh.end(), WidenedPairs<Sample> { samples, 0 }, WidenedPairs<Sample> { samples, kept / 2 });
        fresh.resize (bins);
        if (kept % 2 != 0)
            fresh[kept / 2] = { (double) samples[kept - 1], 0.0 };
        half = std::move (fresh);
        toHalfSpectrumInPlace (half, size);
        return;
    }
    const auto heldBefore = 2 * half.size(); // doubles
    const auto widened = halfSpectrumSamples (half, size);
    const auto kept = std::min (count, widened.size());
    std::copy_n (samples, kept, widened.begin());
    const auto cleared = std::max (kept, std::min (heldBefore, widened.size()));
    std::fill (widened.begin() + (std::ptrdiff_t) kept, widened.begin() + (std::ptrdiff_t) cleared, 0.0);
    toHalfSpectrumInPlace (half, size);
}

// Every sample divided by n. For a transform size the division is a multiplication by the exact
// reciprocal, a power of two: both round the same product, so the samples are the same to the bit
// at a fraction of the cost. Any other size keeps the division.
void divideBySize (std::vector<double>& samples, int n)
{
    if (! isTransformSize ((size_t) n))
    {
        for (auto& s : samples)
            s /= n;
        return;
    }
    const double reciprocal = 1.0 / n;
    for (auto& s : samples)
        s *= reciprocal;
}
} // namespace

void unscaledInverseHalfSpectrum (int n, VhComplexSpectrum& half, std::vector<double>& samples)
{
    samples.resize ((size_t) n);
    if (! isTransformSize ((size_t) n))
    {
        std::fill (samples.begin(), samples.end(), 0.0);
        return;
    }

    // The complex-to-real transform uses its input as scratch.
    half.resize ((size_t) n / 2 + 1);
    auto* in = asFftw (half.data());
    fftw_execute_dft_c2r (planFor (Transform::realInverse, n, in, samples.data()), in, samples.data());
}

void fftInPlace (VhComplexSpectrum& spectrum)
{
    if (! isTransformSize (spectrum.size()))
        return;
    auto* data = asFftw (spectrum.data());
    fftw_execute_dft (planFor (Transform::complexForward, (int) spectrum.size(), data, data), data, data);
}

VhComplexSpectrum realHalfSpectrum (const double* samples, std::size_t count, int size)
{
    VhComplexSpectrum half;
    realHalfSpectrum (samples, count, size, half);
    return half;
}

void realHalfSpectrum (const double* samples, std::size_t count, int size, VhComplexSpectrum& half)
{
    if (transformsInPlace (size))
        return transformCopyInPlace (samples, count, size, half);
    half.resize ((size_t) size / 2 + 1);
    if (! isTransformSize ((size_t) size))
    {
        std::fill (half.begin(), half.end(), std::complex<double>());
        return;
    }

    // The real-to-complex transform leaves its input alone; only a short input needs a padded copy.
    auto* in = const_cast<double*> (samples);
    if (count < (size_t) size)
        in = paddedCopy (samples, count, size);
    auto* out = asFftw (half.data());
    fftw_execute_dft_r2c (planFor (Transform::realForward, size, in, out), in, out);
}

void realHalfSpectrum (const float* samples, std::size_t count, int size, VhComplexSpectrum& half)
{
    if (transformsInPlace (size))
        return transformCopyInPlace (samples, count, size, half);
    half.resize ((size_t) std::max (0, size) / 2 + 1);
    if (! isTransformSize ((size_t) size))
    {
        std::fill (half.begin(), half.end(), std::complex<double>());
        return;
    }
    auto* in = paddedCopy (samples, count, size);
    auto* out = asFftw (half.data());
    fftw_execute_dft_r2c (planFor (Transform::realForward, size, in, out), in, out);
}

void realHalfSpectrumApart (const double* samples, int size, VhComplexSpectrum& half)
{
    half.resize ((size_t) std::max (0, size) / 2 + 1);
    if (! isTransformSize ((size_t) size))
    {
        std::fill (half.begin(), half.end(), std::complex<double>());
        return;
    }
    // The real-to-complex transform leaves its input alone.
    auto* in = const_cast<double*> (samples);
    auto* out = asFftw (half.data());
    fftw_execute_dft_r2c (planFor (Transform::realForward, size, in, out), in, out);
}

std::vector<double> inverseHalfSpectrum (int n, VhComplexSpectrum half)
{
    std::vector<double> samples;
    inverseHalfSpectrum (n, half, samples);
    return samples;
}

void inverseHalfSpectrum (int n, VhComplexSpectrum& half, std::vector<double>& samples)
{
    unscaledInverseHalfSpectrum (n, half, samples);
    divideBySize (samples, n);
}

void toHalfSpectrumInPlace (std::vector<double>& buffer, int n)
{
    buffer.resize ((size_t) n + 2, 0.0);
    if (! isTransformSize ((size_t) n))
        return;
    std::fill (buffer.begin() + n, buffer.end(), 0.0);
    auto* data = buffer.data();
    auto* bins = reinterpret_cast<fftw_complex*> (data);
    fftw_execute_dft_r2c (planFor (Transform::realForward, n, data, bins), data, bins);
}

void fromHalfSpectrumInPlace (std::vector<double>& buffer, int n)
{
    buffer.resize ((size_t) n + 2, 0.0);
    if (isTransformSize ((size_t) n))
    {
        auto* data = buffer.data();
        auto* bins = reinterpret_cast<fftw_complex*> (data);
        fftw_execute_dft_c2r (planFor (Transform::realInverse, n, bins, data), bins, data);
    }
    buffer.resize ((size_t) n);
    divideBySize (buffer, n);
}

std::span<std::complex<double>> halfSpectrumBins (std::vector<double>& buffer)
{
    return { reinterpret_cast<std::complex<double>*> (buffer.data()), buffer.size() / 2 };
}

std::span<double> halfSpectrumSamples (VhComplexSpectrum& half, int n)
{
    half.resize ((size_t) std::max (0, n) / 2 + 1);
    return { reinterpret_cast<double*> (half.data()), (size_t) std::max (0, n) };
}

void toHalfSpectrumInPlace (VhComplexSpectrum& half, int n)
{
    const auto samples = halfSpectrumSamples (half, n);
    if (! isTransformSize ((size_t) n))
    {
        std::fill (half.begin(), half.end(), std::complex<double>());
        return;
    }
    auto* bins = asFftw (half.data());
    fftw_execute_dft_r2c (planFor (Transform::realForward, n, samples.data(), bins), samples.data(), bins);
}

void prepareHalfSpectrumTransforms (int n, bool inverseApart)
{
    if (! isTransformSize ((size_t) n))
        return;
    // Plans are kept by the arrays' alignment, which is the same for every spectrum and every vector
    // of samples here (fftw_alignment_of is 0 for both), and by placement. Planning leaves the arrays
    // it is given alone (the estimate runs no transform), so a stand-in of that alignment serves for
    // arrays that do not exist yet.
    alignas (64) static double standIn[4];
    auto* bins = reinterpret_cast<fftw_complex*> (standIn);
    planFor (Transform::realForward, n, standIn, bins);
    planFor (Transform::realInverse, n, bins, standIn);
    if (inverseApart)
        planFor (Transform::realInverse, n, bins, standIn + 2);
}

void realHalfSpectrumInPlace (const float* samples, std::size_t count, int size, VhComplexSpectrum& half)
{
    transformCopyInPlace (samples, count, size, half);
}

std::span<const double> unscaledInverseHalfSpectrumInPlace (int n, VhComplexSpectrum& half)
{
    const auto samples = halfSpectrumSamples (half, n);
    if (! isTransformSize ((size_t) n))
        std::fill (half.begin(), half.end(), std::complex<double>());
    else
    {
        auto* bins = asFftw (half.data());
        fftw_execute_dft_c2r (planFor (Transform::realInverse, n, bins, samples.data()), bins, samples.data());
    }
    return samples;
}

std::vector<double> circularCorrelation (const VhComplexSpectrum& a, const VhComplexSpectrum& b, int n)
{
    std::vector<double> r;
    circularCorrelation (a, b, n, r);
    return r;
}

void circularCorrelation (const VhComplexSpectrum& a, const VhComplexSpectrum& b, int n, std::vector<double>& r)
{
    // The product serves as the transform's scratch, in storage this thread keeps: every bin is
    // written before the transform reads it.
    thread_local VhComplexSpectrum product;
    product.resize ((size_t) n / 2 + 1);
    for (size_t k = 0; k < product.size(); ++k)
        product[k] = std::conj (a[k]) * b[k];
    unscaledInverseHalfSpectrum (n, product, r);
    // The correlation was once the inverse (divided by n) times n. A power of two divides and
    // multiplies exactly, except where the division sank below the normal numbers and rounded:
    // those few keep that rounding.
    const double roundedBelow = std::numeric_limits<double>::min() * n;
    for (auto& value : r)
        if (std::abs (value) < roundedBelow)
            value = value / n * n;
}

std::vector<double> magnitudeSpectrum (const std::vector<double>& samples)
{
    return magnitudeSpectrum (samples.data(), samples.size());
}

std::vector<double> magnitudeSpectrum (const double* samples, std::size_t n)
{
    std::vector<double> magnitudes;
    if (! isTransformSize (n))
    {
        // No transform for such sizes: the samples themselves, as the complex transform leaves them.
        for (std::size_t k = 0; k < n && k <= n / 2; ++k)
            magnitudes.push_back (std::abs (samples[k]));
        return magnitudes;
    }

    const auto spectrum = realHalfSpectrum (samples, n, (int) n);
    magnitudes.reserve (n / 2 + 1);
    for (const auto& bin : spectrum)
        magnitudes.push_back (std::hypot (bin.real(), bin.imag()));
    return magnitudes;
}
