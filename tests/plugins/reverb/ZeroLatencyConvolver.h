#pragma once

#include "common/ComplexFft.h"

#include <algorithm>
#include <array>
#include <complex>
#include <vector>

/** y[n] = sum h[k] x[n - k], one sample in, one out, with no delay, at a cost per sample of some
    B + 4 M / B multiplications (and two transforms of 2B points per B samples) for a response of
    M taps, rather than M.

    The first B taps run directly; the rest are cut into partitions of B taps, each applied as a
    product of spectra: every B inputs, the last 2B of them are transformed, and the sum of each
    partition's spectrum times the input spectrum from that many blocks ago gives, transformed
    back, the partitions' share of the next B outputs (overlap-save). A partition j starts jB taps
    late, so its share is ready a block before it is needed. Once the input has been silent for
    the response's length, every product is exactly zero again. */
class ZeroLatencyConvolver
{
public:
    static constexpr int blockLength = 256;

    /** Takes the response and clears the memory. */
    void setResponse (const std::vector<double>& response)
    {
        const int length = (int) response.size();
        const int headLength = std::min (length, blockLength);
        headReversed.assign (response.rbegin() + (length - headLength), response.rend());
        headHistory.assign (2 * (size_t) headLength, 0.0);

        const int partitions = (length - headLength + blockLength - 1) / blockLength;
        partitionSpectra.assign ((size_t) partitions, {});
        for (int j = 0; j < partitions; ++j)
        {
            std::vector<std::complex<double>> padded ((size_t) frameLength, 0.0);
            for (int m = 0; m < blockLength && (j + 1) * blockLength + m < length; ++m)
                padded[(size_t) m] = response[(size_t) ((j + 1) * blockLength + m)];
            fft.forward (padded.data());
            partitionSpectra[(size_t) j] = SplitSpectrum (padded.data());
        }
        inputSpectra.assign ((size_t) partitions, {});
        clear();
    }

    void clear()
    {
        std::fill (headHistory.begin(), headHistory.end(), 0.0);
        for (auto& spectrum : inputSpectra)
            spectrum = {};
        blockBefore.fill (0.0);
        currentBlock.fill (0.0);
        partitionsOut.fill (0.0);
        headPosition = 0;
        inBlock = 0;
        newestSpectrum = 0;
    }

    double process (double x) noexcept
    {
        double y = partitionsOut[(size_t) inBlock];
        const int headLength = (int) headReversed.size();
        if (headLength > 0)
        {
            headHistory[(size_t) headPosition] = headHistory[(size_t) (headPosition + headLength)] = x;
            // headHistory[headPosition + 1 + j] is the input of tap headLength - 1 - j.
            y += dotProduct (headReversed.data(), headHistory.data() + headPosition + 1, headLength);
            headPosition = headPosition + 1 == headLength ? 0 : headPosition + 1;
        }
        currentBlock[(size_t) inBlock] = x;
        if (++inBlock == blockLength)
        {
            inBlock = 0;
            if (! partitionSpectra.empty())
                runPartitions();
            blockBefore = currentBlock;
        }
        return y;
    }

private:
    static constexpr int frameLength = 2 * blockLength;
    static constexpr int bins = blockLength + 1; // of a real frame's spectrum, the rest mirrors them

    /** Bins 0 .. B of a real frame's spectrum, real and imaginary parts apart so that products of
        spectra run several bins at a time. */
    struct SplitSpectrum
    {
        // One more than the bins, zero, so that a loop over them takes whole pairs.
        std::array<double, bins + 1> re {}, im {};

        SplitSpectrum() = default;
        explicit SplitSpectrum (const std::complex<double>* spectrum)
        {
            for (int k = 0; k < bins; ++k)
            {
                re[(size_t) k] = spectrum[k].real();
                im[(size_t) k] = spectrum[k].imag();
            }
        }
    };

    /** sum of a[i] * b[i]; eight partial sums keep the additions independent of each other. */
    static double dotProduct (const double* a, const double* b, int n) noexcept
    {
        std::array<double, 8> sums {};
        int i = 0;
        for (; i + 8 <= n; i += 8)
            for (int j = 0; j < 8; ++j)
                sums[(size_t) j] += a[i + j] * b[i + j];
        double total = 0.0;
        for (; i < n; ++i)
            total += a[i] * b[i];
        for (const double s : sums)
            total += s;
        return total;
    }

    /** At the end of a block: the partitions' share of the next block's outputs. */
    void runPartitions() noexcept
    {
        const int partitions = (int) partitionSpectra.size();
        newestSpectrum = newestSpectrum == 0 ? partitions - 1 : newestSpectrum - 1;
        for (int i = 0; i < blockLength; ++i)
        {
            frame[(size_t) i] = blockBefore[(size_t) i];
            frame[(size_t) (blockLength + i)] = currentBlock[(size_t) i];
        }
        fft.forward (frame.data());
        inputSpectra[(size_t) newestSpectrum] = SplitSpectrum (frame.data());

        sum = {};
        for (int j = 0; j < partitions; ++j)
        {
            // Partition j pairs with the input spectrum j blocks older than the newest.
            const auto& x = inputSpectra[(size_t) ((newestSpectrum + j) % partitions)];
            const auto& h = partitionSpectra[(size_t) j];
            // None of these overlap, which lets the compiler take several bins at a time.
            const double* __restrict xRe = x.re.data();
            const double* __restrict xIm = x.im.data();
            const double* __restrict hRe = h.re.data();
            const double* __restrict hIm = h.im.data();
            double* __restrict sumRe = sum.re.data();
            double* __restrict sumIm = sum.im.data();
            for (int k = 0; k < bins + 1; ++k)
            {
                sumRe[k] += xRe[k] * hRe[k] - xIm[k] * hIm[k];
                sumIm[k] += xRe[k] * hIm[k] + xIm[k] * hRe[k];
            }
        }
        for (int k = 0; k < bins; ++k)
            frame[(size_t) k] = { sum.re[(size_t) k], sum.im[(size_t) k] };
        for (int k = bins; k < frameLength; ++k)
            frame[(size_t) k] = std::conj (frame[(size_t) (frameLength - k)]);
        fft.inverseUnscaled (frame.data());
        for (int i = 0; i < blockLength; ++i)
            partitionsOut[(size_t) i] = frame[(size_t) (blockLength + i)].real() / frameLength;
    }

    ComplexFft fft { frameLength };
    std::vector<double> headReversed, headHistory; // the history twice over, so the taps' inputs lie in a row
    std::vector<SplitSpectrum> partitionSpectra, inputSpectra;
    SplitSpectrum sum;
    std::array<double, blockLength> blockBefore {}, currentBlock {}, partitionsOut {};
    std::array<std::complex<double>, frameLength> frame {};
    int headPosition = 0;
    int inBlock = 0;
    int newestSpectrum = 0;
};
