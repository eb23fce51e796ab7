/*
 * Renders the test effect block by block, with behaviour chosen by the mode parameter.
 * renderBlock() takes one snapshot of the settings, runs the synth in the instrument flavour,
 * reports latency, lets runBlockEvents() do what happens once per block, then sends each sample
 * through processSample() into a wet delay line and its input into a dry one. The output comes
 * from the wet line, or from the dry one when bypassed. The sample and block counters drive
 * time-dependent modes and triggers, and restart() sets them back together with the lines, noise
 * and synth. prepare() must run before the first block, because it gives the lines their storage.
 */
#include "effect/TestEffectProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <thread>

namespace
{
#if KELDARA_TEST_FLAVOUR_INSTRUMENT
constexpr bool isInstrument = true;
#else
constexpr bool isInstrument = false;
#endif

// Used both to declare the buses and to check a proposed layout, so the two agree. The quad
// flavour has no branch here and takes stereo in.
juce::AudioChannelSet flavourInputs()
{
#if KELDARA_TEST_FLAVOUR_MONO
    return juce::AudioChannelSet::mono();
#elif KELDARA_TEST_FLAVOUR_INSTRUMENT
    return juce::AudioChannelSet::disabled();
#else
    return juce::AudioChannelSet::stereo();
#endif
}

// The instrument flavour falls through to stereo.
juce::AudioChannelSet flavourOutputs()
{
#if KELDARA_TEST_FLAVOUR_MONO
    return juce::AudioChannelSet::mono();
#elif KELDARA_TEST_FLAVOUR_QUAD
    return juce::AudioChannelSet::quadraphonic();
#else
    return juce::AudioChannelSet::stereo();
#endif
}

} // namespace

// Static because it runs as an argument to the base class constructor, before any member exists.
// With a disabled input set no input bus is added at all.
juce::AudioProcessor::BusesProperties TestEffectProcessor::flavourBuses()
{
    BusesProperties buses;
    if (! flavourInputs().isDisabled())
        buses = buses.withInput ("Input", flavourInputs(), true);
    return buses.withOutput ("Output", flavourOutputs(), true);
}

namespace
{
// An amplitude ratio: -6 dB gives about 0.501, and -20 dB gives 0.1.
double decibelsToGain (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

/** The unsteady mode's wobble: +-3 dB at 0.3 Hz, so windows of a second or two never agree. */
constexpr double unsteadyDepthDb = 3.0;
// One cycle takes about 3.3 seconds.
constexpr double unsteadyRateHz = 0.3;

/** The dirty bypass's level change. */
constexpr double dirtyBypassDb = -1.0;

/** A real invalid memory access, which the kernel answers with SIGSEGV. The address is read from
    a volatile so that the compiler cannot see it is null and replace the access with a trap. */
void crashWithSegmentationFault()
{
    static volatile std::uintptr_t invalidAddress = 8;
    *reinterpret_cast<volatile int*> (invalidAddress) = 1;
}

// Spins instead of sleeping, so the time is spent as processor load on the calling thread. A cost
// of 0 gives 0 ticks and returns at once.
void busyWait (double microseconds)
{
    const auto ticksPerSecond = (double) juce::Time::getHighResolutionTicksPerSecond();
    const auto ticks = (juce::int64) (microseconds * 1.0e-6 * ticksPerSecond);
    const auto start = juce::Time::getHighResolutionTicks();
    while (juce::Time::getHighResolutionTicks() - start < ticks)
    {
    }
}

// Only exact zeros count as silence, so the faintest noise, or a NaN, makes the block non-silent.
// A block without samples is silent.
template <typename Sample>
bool isSilent (const juce::AudioBuffer<Sample>& buffer, int channels)
{
    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* data = buffer.getReadPointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (data[i] != Sample (0))
                return false;
    }
    return true;
}
} // namespace

TestEffectProcessor::TestEffectProcessor()
    : TestPluginBase (flavourBuses())
{
    // Lets a test see how a host copes with a plug-in that dies while it is being created (a
    // scan, for instance), without a separate crashing build.
    if (std::getenv ("KELDARA_TEST_CRASH_IN_CONSTRUCTOR") != nullptr)
        crashWithSegmentationFault();

    // Catches latency changes made while no blocks are running; renderBlock() reports the latency
    // as well.
    parameters.latencyParameter()->addListener (this);
}

TestEffectProcessor::~TestEffectProcessor()
{
    // The parameter belongs to the base class and outlives this object's own part, so it must not
    // keep a pointer to it.
    parameters.latencyParameter()->removeListener (this);
}

void TestEffectProcessor::parameterValueChanged (int, float)
{
    // The listener is attached to the latency parameter alone, so the index needs no check. The
    // float argument is the normalised 0 to 1 value, hence the read in samples from the parameter.
    reportLatency (parameters.latencyParameter()->get());
}

bool TestEffectProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Accepts just the layout this flavour was built with. Without an input bus the main input set
    // is empty, which equals the instrument flavour's disabled set.
    return layouts.getMainInputChannelSet() == flavourInputs()
           && layouts.getMainOutputChannelSet() == flavourOutputs();
}

bool TestEffectProcessor::supportsDoublePrecisionProcessing() const
{
#if KELDARA_TEST_FLAVOUR_SINGLE
    return false;
#else
    return true;
#endif
}

double TestEffectProcessor::getTailLengthSeconds() const
{
    const auto settings = parameters.read();
    // Zero feedback has to leave here, because its logarithm is not finite.
    if (settings.mode != TestEffectMode::echo || settings.echoFeedback <= 0.0)
        return 0.0;

    // Until the echoes are 120 dB down.
    const double repeats = std::log (1.0e-6) / std::log (settings.echoFeedback);
    // With feedback 0.8, log(1e-6) / log(0.8) is about 61.9 repeats; at 4800 samples and 48 kHz
    // each lasts 0.1 s, so the tail is about 6.2 s.
    return repeats * settings.echoDelaySamples / sampleRate;
}

juce::AudioProcessorParameter* TestEffectProcessor::getBypassParameter() const
{
    return parameters.bypassParameter();
}

// Wet and dry lines get the same length, since the delay and the latency share one upper limit.
template <typename Line>
void TestEffectProcessor::ChannelLines<Line>::prepare()
{
    for (auto* lines : { &wet, &dry })
        for (auto& line : *lines)
            line.prepare (TestEffectParameters::maximumDelaySamples);
}

template <typename Line>
void TestEffectProcessor::ChannelLines<Line>::release()
{
    for (auto* lines : { &wet, &dry })
        for (auto& line : *lines)
            line.release();
}

// restart() calls this on both precisions, also on the set that prepare() has just released, so
// clearing has to work on lines without storage.
template <typename Line>
void TestEffectProcessor::ChannelLines<Line>::clear() noexcept
{
    for (auto* lines : { &wet, &dry })
        for (auto& line : *lines)
            line.clear();
}

void TestEffectProcessor::prepare (double newSampleRate, int)
{
    // Set first, because the reports and renders that follow convert samples to seconds with it.
    sampleRate = newSampleRate;
    // The lines every block writes side by side, in the precision prepared; the echo's, written
    // only in its mode, lie apart in pages of their own, touched only when written.
    if (isUsingDoublePrecision())
    {
        // Releasing the other precision keeps a host that switches between the two from holding
        // both sets.
        floatLines.release();
        doubleLines.prepare();
    }
    else
    {
        doubleLines.release();
        floatLines.prepare();
    }
    for (auto& line : echoLines)
        line.prepare (TestEffectParameters::maximumEchoDelaySamples);
    synth.prepare (sampleRate);
    // Comes after the lines are prepared, so that playback starts from cleared lines and zeroed
    // counters.
    restart();
    reportLatency (parameters.read().latencySamples);
}

void TestEffectProcessor::reset()
{
    restart();
}

// Puts all running state back to the start, so that blocks after a reset repeat those after
// prepare(), apart from the random noise mode. Parameters and storage are left alone.
void TestEffectProcessor::restart()
{
    floatLines.clear();
    doubleLines.clear();
    for (auto& line : echoLines)
        line.clear();

    for (int channel = 0; channel < maximumChannels; ++channel)
    {
        // A fixed seed makes the noise the same after each restart, and adding the channel makes
        // left and right differ.
        seededNoise[(size_t) channel].seed (0x4b454c44u + (std::uint64_t) channel);
        // Two 32-bit draws fill the 64-bit seed, so this noise differs from one restart to the
        // next.
        randomNoise[(size_t) channel].seed (((std::uint64_t) entropy() << 32) ^ entropy());
    }

    synth.reset();
    samplesDone = 0;
    blocksDone = 0;
    // Lets the hang mode trigger again after a reset.
    hangDone = false;
}

void TestEffectProcessor::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi);
}

void TestEffectProcessor::render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi);
}

void TestEffectProcessor::reportLatency (int samples)
{
    // Skips the call when nothing changed, as this runs in each block and setLatencySamples() can
    // notify the host.
    if (getLatencySamples() != samples)
        setLatencySamples (samples);
}

template <typename Sample>
void TestEffectProcessor::renderBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    const auto settings = parameters.read();
    const int numSamples = buffer.getNumSamples();
    // At most two channels are processed; any others in the buffer are filled by copying
    // afterwards.
    const int channels = juce::jmin (maximumChannels, getTotalNumOutputChannels(), buffer.getNumChannels());

    if constexpr (isInstrument)
        synth.render (buffer, midi, channels);
    // Input events are used up here, so none are passed on as MIDI output.
    midi.clear();

    // Keeps the changed latency in place from the second block on. With Latency 0 and a later
    // value of 256, the first block starts at 0, reports 256 at its end, and the next blocks
    // repeat 256.
    const bool latencyChanged = blocksDone > 0 && settings.latencyAfterFirstBlock >= 0;
    reportLatency (latencyChanged ? settings.latencyAfterFirstBlock : settings.latencySamples);

    // Has to come before the sample loop, which overwrites the buffer: the silence check needs the
    // input, and the left channel's copy must be in place before it is processed. Bypass does not
    // hold these events back.
    runBlockEvents (settings, buffer, channels);

    BlockConstants constants;
    constants.gain = decibelsToGain (settings.gainDb);
    constants.rightGain = decibelsToGain (settings.rightGainDb);
    constants.clipLevel = decibelsToGain (settings.clipLevelDb);
    // The square root of 3 is the peak-to-RMS ratio of uniform noise. At -60 dB the amplitude is
    // 1.732 x 0.001 = 0.001732.
    constants.noiseAmplitude = std::sqrt (3.0) * decibelsToGain (settings.noiseLevelDb);
    constants.offlineGain = isNonRealtime() ? constants.gain : 1.0;

    // Blocks count from 0, so a trigger of 0 acts in the first block and a trigger of 3 from the
    // fourth on.
    const bool nanOutput = settings.mode == TestEffectMode::nanOutput && blocksDone >= settings.triggerBlock;

    auto& lines = linesFor<Sample>();
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* data = buffer.getWritePointer (channel);
        auto& wet = lines.wet[(size_t) channel];
        auto& dry = lines.dry[(size_t) channel];

        for (int i = 0; i < numSamples; ++i)
        {
            // Taken before the output replaces it in the same buffer.
            const double input = (double) data[i];
            // Counted from the last restart, so slow modes run on smoothly across blocks of any
            // size.
            const double seconds = (double) (samplesDone + i) / sampleRate;
            // Both lines are written even when bypassed or putting out NaN, so their history is
            // complete when either is switched off.
            wet.push (processSample (settings, constants, channel, input, seconds));
            dry.push (input);

            // The delay applies in each mode, not only in "Delay", which is why processSample()
            // has nothing to do for that one. NaN replaces the output after this read and never
            // enters the line.
            double output = wet.read (settings.delaySamples);
            if (settings.bypass)
                output = bypassedSample (settings, dry);
            else if (nanOutput)
                output = std::numeric_limits<double>::quiet_NaN();

            data[i] = (Sample) output;
        }
    }

    // The 2 in / 4 out flavour repeats the processed pair on its second pair of outputs.
    for (int channel = channels; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, 0, buffer, channel % channels, 0, numSamples);

    samplesDone += numSamples;
    ++blocksDone;

    // Reports the change at the end of the first block rather than at the start of the second, so
    // the host can see it between the two.
    if (blocksDone == 1 && settings.latencyAfterFirstBlock >= 0)
        reportLatency (settings.latencyAfterFirstBlock);
}

template <typename Sample>
void TestEffectProcessor::runBlockEvents (const TestEffectSettings& settings, juce::AudioBuffer<Sample>& buffer,
                                          int channels)
{
    const bool triggered = blocksDone >= settings.triggerBlock;

    // Only a few modes act once per block; the rest act per sample.
    const auto mode = settings.mode;
    if (mode == TestEffectMode::crash)
    {
        if (triggered)
            crashWithSegmentationFault();
    }
    else if (mode == TestEffectMode::hang)
    {
        // Sleeps once per restart; without the flag each later block would hang as well.
        if (triggered && ! hangDone)
        {
            hangDone = true;
            std::this_thread::sleep_for (std::chrono::seconds (settings.hangSeconds));
        }
    }
    else if (mode == TestEffectMode::fixedCost)
    {
        busyWait (settings.blockCostMicroseconds);
    }
    else if (mode == TestEffectMode::expensiveSilence)
    {
        // The cost grows with the block: 2000 ns per sample over 512 samples is 1024 microseconds.
        if (isSilent (buffer, channels))
            busyWait (settings.silenceCostNanoseconds * 1.0e-3 * buffer.getNumSamples());
    }
    else if (mode == TestEffectMode::leftToBoth)
    {
        // Starts at channel 1, so a mono buffer is left as it is.
        for (int channel = 1; channel < channels; ++channel)
            buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
    }
}

// Computes one sample before the delay is applied. The noise and echo modes advance state kept per
// channel, so this must be called exactly once per sample and channel, in order.
double TestEffectProcessor::processSample (const TestEffectSettings& settings, const BlockConstants& constants,
                                           int channel, double x, double seconds)
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    const auto index = (size_t) channel;

    switch (settings.mode)
    {
        case TestEffectMode::gain:          return x * constants.gain;
        case TestEffectMode::invert:        return -x;
        case TestEffectMode::invertRight:   return channel == 1 ? -x : x;
        // With a1 = 1, a2 = 0.5 and a3 = 0, an input of 0.5 gives 0.5 + 0.125 = 0.625.
        case TestEffectMode::polynomial:    return settings.a1 * x + settings.a2 * x * x + settings.a3 * x * x * x;
        case TestEffectMode::hardClip:      return juce::jlimit (-constants.clipLevel, constants.clipLevel, x);
        case TestEffectMode::noise:         return x + constants.noiseAmplitude * seededNoise[index].next();
        case TestEffectMode::randomNoise:   return x + constants.noiseAmplitude * randomNoise[index].next();
        case TestEffectMode::dcOffset:      return x + settings.dcOffset;
        case TestEffectMode::offlineGain:   return x * constants.offlineGain;
        // Channel 0 uses Gain, so a mono flavour never uses Right Gain.
        case TestEffectMode::rightGain:     return x * (channel == 1 ? constants.rightGain : constants.gain);
        case TestEffectMode::silence:       return 0.0;

        case TestEffectMode::unsteady:
            return x * decibelsToGain (unsteadyDepthDb * std::sin (twoPi * unsteadyRateHz * seconds));

        case TestEffectMode::lfoGain:
            return x * decibelsToGain (settings.lfoDepthDb * std::sin (twoPi * settings.lfoRateHz * seconds));

        case TestEffectMode::fadeIn:
            // Rises linearly and then stays at 1: with a fade of 2 s the gain is 0.5 after 1 s.
            return x * juce::jmin (1.0, seconds / settings.fadeSeconds);

        case TestEffectMode::echo:
        {
            auto& line = echoLines[index];
            // The read comes before this sample's push, so the newest entry is already one sample
            // old and the index is one less than the delay. A single 1.0 with feedback 0.8 returns
            // as 0.8, then 0.64.
            const double output = x + settings.echoFeedback * line.read (settings.echoDelaySamples - 1);
            line.push (output);
            return output;
        }

        // These pass the sample through, since their effect happens per block or after this call.
        // There is no default label, so a compiler that checks enum switches can point out a mode
        // that is not listed.
        case TestEffectMode::wire:
        case TestEffectMode::delay:
        case TestEffectMode::nanOutput:
        case TestEffectMode::crash:
        case TestEffectMode::hang:
        case TestEffectMode::leftToBoth:
        case TestEffectMode::fixedCost:
        case TestEffectMode::expensiveSilence:
            break;
    }
    return x;
}

// Expects this sample's input to have been pushed already, so that index 0 is the current one. The
// delay is the latency reported at this moment, not the parameter, which keeps it right after a
// change.
template <typename Line>
double TestEffectProcessor::bypassedSample (const TestEffectSettings& settings, const Line& dry) const
{
    switch (settings.bypassMode)
    {
        case TestBypassMode::uncompensated: return dry.read (0);
        case TestBypassMode::dirty:         return dry.read (getLatencySamples()) * decibelsToGain (dirtyBypassDb);
        case TestBypassMode::clean:         break;
    }
    return dry.read (getLatencySamples());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestEffectProcessor();
}

#if KELDARA_TEST_FLAVOUR_PROGRAMS
// Program p sets Gain to -6 p dB, so a chosen program shows in the state.
void TestEffectProcessor::setCurrentProgram (int index)
{
    // Out-of-range indices go to the nearest program, so the gain set below is 0, -6, -12 or -18
    // dB.
    currentProgram = juce::jlimit (0, getNumPrograms() - 1, index);
    for (auto* parameter : getParameters())
        if (parameter->getName (64) == "Gain")
            parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (-6 * currentProgram)));
}

const juce::String TestEffectProcessor::getProgramName (int index)
{
    static const char* const names[] = { "Clean", "Quieter", "   ", "Quietest" };
    // The limit must match both the table and getNumPrograms(); other indices give an empty name.
    return juce::isPositiveAndBelow (index, 4) ? juce::String (names[index]) : juce::String();
}
#endif
