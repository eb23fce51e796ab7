#include "analyzers/VhNullSignal.h"

#include "signal/VhAudioFileReader.h"
#include "signal/VhLcg48.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
constexpr double secondsRead = 30.0;
} // namespace

// The noise's three filters run a lane each of one register, every lane taking the steps a filter
// of its own takes; four samples' states are then summed and scaled side by side, each sample by
// the same products and sums in the same order. The filters' recursion sets the pace: the work
// around it no longer takes instructions of its own for every filter and every sample. AVX2's
// wider registers (where the processor has them) take the three filters and the four samples at
// once, none of the products fused into its sum.
__attribute__ ((target_clones ("avx2", "default")))
std::vector<float> makeNullPinkNoise (double sampleRate, double seconds, double levelDb)
{
    using Quad = double __attribute__ ((vector_size (32)));
    using FloatQuad = float __attribute__ ((vector_size (16)));

    const double total = sampleRate * seconds;
    const auto n = total > 0.0 ? (size_t) (uint64_t) total : 0;
    std::vector<float> noise (n);

    VhLcg48 random (VhLcg48::seedFromLetters ("VHAB"));
    const double amplitude = std::pow (10.0, levelDb / 20.0) * 2.5;
    const Quad pole { 0.99765, 0.963, 0.57, 0.0 };
    const Quad weight { 0.099046, 0.2965164, 1.0526913, 0.0 };
    Quad filters {}; // the three filters' states, the fourth lane unused

    // Four samples from start on, or count of them at the end: a whole group's count is a
    // constant, which keeps its states in registers.
    const auto group = [&] (size_t start, auto count)
    {
        Quad u {};
        std::array<Quad, 4> states {};
        for (size_t k = 0; k < count; ++k)
        {
            u[k] = random.nextUniform() * 2.0 - 1.0;
            filters = pole * filters + weight * u[k];
            states[k] = filters;
        }
        const Quad b0 { states[0][0], states[1][0], states[2][0], states[3][0] };
        const Quad b1 { states[0][1], states[1][1], states[2][1], states[3][1] };
        const Quad b2 { states[0][2], states[1][2], states[2][2], states[3][2] };
        const Quad samples = (b0 + b1 + b2 + 0.1848 * u) * 0.18 * amplitude;
        const FloatQuad narrowed { (float) samples[0], (float) samples[1], (float) samples[2], (float) samples[3] };
        std::memcpy (noise.data() + start, &narrowed, count * sizeof (float));
    };
    size_t start = 0;
    for (; start + 4 <= n; start += 4)
        group (start, std::integral_constant<size_t, 4>());
    if (start < n)
        group (start, n - start);
    return noise;
}

bool readNullSignalFile (const juce::File& file, double sampleRate, std::vector<float>& signal,
                         juce::String& source, juce::String& error)
{
    VhAudioFileReader reader (file);
    const double fileRate = reader.getHeader().sampleRate;
    VhAudioFileChannels channels;

    // One channel is all the test plays.
    if (! reader.readStart ((juce::int64) (secondsRead * fileRate), false, channels))
    {
        error = reader.getError();
        return false;
    }

    signal = std::move (channels.left);
    source = reader.getFileName();

    if (std::abs (fileRate - sampleRate) > 1.0)
    {
        signal = vhResampleLagrange (signal, fileRate / sampleRate);
        source << " (resampled from " << (int) fileRate << " Hz)";
    }
    return true;
}
