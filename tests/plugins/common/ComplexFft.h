#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

/** An in-place radix-2 transform of complex doubles, X[k] = sum x[n] e^(-2 pi i k n / N), for one
    power-of-two size N. The inverse leaves out the 1 / N. Every twiddle factor is taken from its
    own cosine and sine, not from repeated products of others, which would gather rounding. */
class ComplexFft
{
public:
    explicit ComplexFft (int powerOfTwoSize) : size (powerOfTwoSize)
    {
        twiddles.resize ((size_t) size / 2);
        for (int k = 0; k < size / 2; ++k)
        {
            const double angle = -2.0 * std::numbers::pi * k / size;
            twiddles[(size_t) k] = { std::cos (angle), std::sin (angle) };
        }
        reversed.resize ((size_t) size);
        int bits = 0;
        while ((1 << bits) < size)
            ++bits;
        for (int i = 0; i < size; ++i)
        {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                r |= ((i >> b) & 1) << (bits - 1 - b);
            reversed[(size_t) i] = r;
        }
    }

    int length() const noexcept { return size; }

    void forward (std::complex<double>* data) const noexcept { transform (data, false); }
    void inverseUnscaled (std::complex<double>* data) const noexcept { transform (data, true); }

private:
    void transform (std::complex<double>* data, bool inverse) const noexcept
    {
        for (int i = 0; i < size; ++i)
            if (i < reversed[(size_t) i])
                std::swap (data[i], data[reversed[(size_t) i]]);
        for (int half = 1; half < size; half *= 2)
        {
            const int stride = size / (2 * half);
            for (int start = 0; start < size; start += 2 * half)
                for (int j = 0; j < half; ++j)
                {
                    const auto w = twiddles[(size_t) (j * stride)];
                    const double wi = inverse ? -w.imag() : w.imag();
                    const auto& b = data[start + j + half];
                    // Written out: the library's product also handles infinities, at many times the cost.
                    const std::complex<double> t { w.real() * b.real() - wi * b.imag(), w.real() * b.imag() + wi * b.real() };
                    data[start + j + half] = data[start + j] - t;
                    data[start + j] += t;
                }
        }
    }

    int size;
    std::vector<std::complex<double>> twiddles;
    std::vector<int> reversed;
};
