#pragma once

#include "common/DelayLine.h"
#include "common/TestPluginBase.h"
#include "common/WhiteNoise.h"
#include "effect/TestEffectParameters.h"
#include "effect/TestSynth.h"

#include <array>
#include <random>
#include <type_traits>

/** The test effect and its flavours (mono, instrument, 2 in / 4 out, single precision only),
    chosen at compile time. Every behaviour is exact and stateless unless it says otherwise; the
    modes and parameters are described in README.md. */
class TestEffectProcessor final : public TestPluginBase,
                                  private juce::AudioProcessorParameter::Listener
{
public:
    TestEffectProcessor();
    ~TestEffectProcessor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    void reset() override;

#if KELDARA_TEST_FLAVOUR_PROGRAMS
    int getNumPrograms() override { return 4; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
#endif

private:
#if KELDARA_TEST_FLAVOUR_PROGRAMS
    int currentProgram = 0;
#endif

    static constexpr int maximumChannels = 2;

    static BusesProperties flavourBuses();

    /** Per-block constants derived from the settings. */
    struct BlockConstants
    {
        double gain = 1.0;
        double rightGain = 1.0;
        double clipLevel = 1.0;
        double noiseAmplitude = 0.0;
        double offlineGain = 1.0;
    };

    void prepare (double sampleRate, int maximumBlockSize) override;
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    template <typename Sample>
    void renderBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);

    template <typename Sample>
    void runBlockEvents (const TestEffectSettings& settings, juce::AudioBuffer<Sample>& buffer, int channels);

    double processSample (const TestEffectSettings& settings, const BlockConstants& constants,
                          int channel, double input, double seconds);
    template <typename Line>
    double bypassedSample (const TestEffectSettings& settings, const Line& dry) const;
    void reportLatency (int samples);

    // A new "Latency" is reported at once, as a plug-in with a look-ahead setting would.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void restart();

    TestEffectParameters parameters { *this };
    TestSynth synth;

    /** The lines every block writes, one of each per channel, in the precision the blocks come
        in: a float block's samples, and the float it makes of its output, read back the same
        from floats. Only the precision prepared holds storage. */
    template <typename Line>
    struct ChannelLines
    {
        std::array<Line, maximumChannels> wet, dry;

        void prepare();
        void release();
        void clear() noexcept;
    };
    ChannelLines<FloatDelayLine> floatLines;
    ChannelLines<DelayLine> doubleLines;

    template <typename Sample>
    auto& linesFor() noexcept
    {
        if constexpr (std::is_same_v<Sample, float>)
            return floatLines;
        else
            return doubleLines;
    }

    std::array<SeldomWrittenDelayLine, maximumChannels> echoLines; // written only in the echo mode
    std::array<WhiteNoise, maximumChannels> seededNoise, randomNoise;
    // Made once: making one opens the system's entropy source, and a host resets before every
    // measurement.
    std::random_device entropy;

    double sampleRate = 48000.0;
    juce::int64 samplesDone = 0;
    juce::int64 blocksDone = 0;
    bool hangDone = false;
};
