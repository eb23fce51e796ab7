#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

/** A symmetric FIR of `order` + 1 taps: zero phase around its centre, so it delays everything by
    exactly order / 2 samples. It is designed from a magnitude response by frequency sampling on a
    grid four times its length, tapered over its outer quarters only so the middle stays exact. */
class LinearPhaseFir
{
public:
    explicit LinearPhaseFir (int firOrder) : order (firOrder) {}

    int latency() const noexcept { return order / 2; }

    /** magnitudeAt(omega) for omega in 0..pi radians per sample. */
    void design (const std::function<double (double)>& magnitudeAt)
    {
        const int grid = 4 * order;
        const int half = grid / 2;
        const int centre = latency();
        std::vector<double> magnitude ((size_t) half + 1), cosine ((size_t) grid);
        for (int k = 0; k <= half; ++k)
            magnitude[(size_t) k] = magnitudeAt (2.0 * std::numbers::pi * k / grid);
        for (int i = 0; i < grid; ++i)
            cosine[(size_t) i] = std::cos (2.0 * std::numbers::pi * i / grid);

        taps.assign ((size_t) order + 1, 0.0);
        const int taper = order / 4;
        for (int m = 0; m <= centre; ++m)
        {
            double sum = magnitude[0] + magnitude[(size_t) half] * (m % 2 == 0 ? 1.0 : -1.0);
            for (int k = 1; k < half; ++k)
                sum += 2.0 * magnitude[(size_t) k] * cosine[(size_t) ((k * m) % grid)];

            const int fromEnd = centre - m;
            const double window = fromEnd < taper ? 0.5 * (1.0 - std::cos (std::numbers::pi * fromEnd / taper)) : 1.0;
            taps[(size_t) (centre + m)] = taps[(size_t) (centre - m)] = window * sum / grid;
        }
    }

    void clear()
    {
        for (auto& h : history)
            std::fill (h.begin(), h.end(), 0.0);
        writeIndex = 0;
    }

    /** Filters every channel in place by direct convolution. */
    template <typename Sample>
    void run (Sample* const* channels, int numChannels, int frames)
    {
        const int length = order + 1;
        if ((int) history.size() < numChannels)
            history.resize ((size_t) numChannels);
        const int startIndex = writeIndex;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& h = history[(size_t) ch];
            if ((int) h.size() != 2 * length)
                h.assign ((size_t) (2 * length), 0.0);

            // Every input is stored twice, so the newest `length` inputs always lie in one
            // contiguous stretch, oldest first.
            int w = startIndex;
            for (int i = 0; i < frames; ++i)
            {
                h[(size_t) w] = h[(size_t) (w + length)] = (double) channels[ch][i];
                const double* window = h.data() + w + 1;
                double sum = 0.0;
                for (int t = 0; t < length; ++t)
                    sum += taps[(size_t) t] * window[t];
                channels[ch][i] = (Sample) sum;
                w = (w + 1) % length;
            }
            writeIndex = w;
        }
    }

private:
    int order;
    std::vector<double> taps;
    std::vector<std::vector<double>> history;
    int writeIndex = 0;
};
