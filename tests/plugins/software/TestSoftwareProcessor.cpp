#include "common/TestPluginBase.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#if KELDARA_TEST_FLAVOUR_SOFTWARE_SYNTH
constexpr bool isSynth = true;
#else
constexpr bool isSynth = false;
#endif

namespace
{
constexpr int maximumChannels = 2;
constexpr double toneCoefficient = 0.2;    // the Tone low-pass: y += 0.2 (x - y) per sample
constexpr double lfoPeriodSeconds = 4.0;   // the level LFO: a saw from 0 dB down to -6 dB
constexpr double lfoDepthDb = 6.0;
constexpr double releaseSeconds = 0.02;    // a voice fades out linearly over 20 ms after its note-off
constexpr double droneHz = 110.0;
constexpr double droneLevel = 0.1;
constexpr float quantiseStep = 0.1f;       // Drive snaps to tenths of its range on load

/** The behaviour chosen by KELDARA_TEST_SOFTWARE, read once per instance at construction. */
enum class Behaviour
{
    clean,
    crashInConstructor, hangInConstructor, crashInSave, hangInSave, crashInFreshLoad, hangInFreshLoad,
    abortBesideSecond, fpeBesideSecond, illegalBesideSecond, exitBesideSecond, recursionBesideSecond,
    printOnLoad,
    emptyState, forgetTone, quantiseDrive, soundAfterPrepare, sharedStatic, sharedBuffer, silence, levelLfo,
    randomPhase, drone, transportOnly
};

struct BehaviourName
{
    const char* word;
    Behaviour behaviour;
    bool childOnly;
};

const BehaviourName behaviourNames[] = {
    { "crash-in-constructor", Behaviour::crashInConstructor, true },
    { "hang-in-constructor", Behaviour::hangInConstructor, true },
    { "crash-in-save", Behaviour::crashInSave, true },
    { "hang-in-save", Behaviour::hangInSave, true },
    { "crash-in-fresh-load", Behaviour::crashInFreshLoad, true },
    { "hang-in-fresh-load", Behaviour::hangInFreshLoad, true },
    { "abort-beside-second", Behaviour::abortBesideSecond, true },
    { "fpe-beside-second", Behaviour::fpeBesideSecond, true },
    { "illegal-beside-second", Behaviour::illegalBesideSecond, true },
    { "exit-beside-second", Behaviour::exitBesideSecond, true },
    { "recursion-beside-second", Behaviour::recursionBesideSecond, true },
    { "print-on-load", Behaviour::printOnLoad, true },
    { "empty-state", Behaviour::emptyState, false },
    { "forget-tone", Behaviour::forgetTone, false },
    { "quantise-drive", Behaviour::quantiseDrive, false },
    { "sound-after-prepare", Behaviour::soundAfterPrepare, false },
    { "shared-static", Behaviour::sharedStatic, false },
    { "shared-buffer", Behaviour::sharedBuffer, false },
    { "silence", Behaviour::silence, false },
    { "level-lfo", Behaviour::levelLfo, false },
    { "random-phase", Behaviour::randomPhase, false },
    { "drone", Behaviour::drone, false },
    { "transport-only", Behaviour::transportOnly, false },
};

bool inSoftwareTestChild()
{
    // The command line's arguments are separated by NULs; a plain byte search finds the word.
    juce::MemoryBlock commandLine;
    if (! juce::File ("/proc/self/cmdline").loadFileAsData (commandLine))
        return false;
    const std::string bytes (static_cast<const char*> (commandLine.getData()), commandLine.getSize());
    return bytes.find ("--bench-software-child") != std::string::npos;
}

Behaviour behaviourFromEnvironment()
{
    const char* value = std::getenv ("KELDARA_TEST_SOFTWARE");
    if (value == nullptr)
        return Behaviour::clean;
    for (const auto& name : behaviourNames)
        if (std::string (value) == name.word)
            return (! name.childOnly || inSoftwareTestChild()) ? name.behaviour : Behaviour::clean;
    return Behaviour::clean;
}

[[noreturn]] void hangForever()
{
    for (;;)
        juce::Thread::sleep (100);
}

void crashWithBadMemoryAccess()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

/** Never reached: depths only grow from 0. Volatile, so the compiler cannot see that. */
volatile int recursionEnd = -1;

/** Recurses until the stack runs out; the volatile frame keeps the compiler from looping. */
int recurseForever (int depth)
{
    if (depth == recursionEnd)
        return 0;
    volatile char frame[256];
    frame[depth % 256] = (char) depth;
    return recurseForever (depth + 1) + frame[(depth + 7) % 256];
}

double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}

/** A control from 0 to 1 shown with two decimals. */
class UnitControl : public juce::AudioParameterFloat
{
public:
    UnitControl (const juce::String& id, const juce::String& controlName, float defaultValue, bool canBeAutomated = true)
        : juce::AudioParameterFloat (juce::ParameterID { id, 1 }, controlName, juce::NormalisableRange<float> (0.0f, 1.0f), defaultValue,
                                     juce::AudioParameterFloatAttributes().withStringFromValueFunction ([] (float v, int) { return juce::String (v, 2); })),
          canAutomate (canBeAutomated)
    {
    }

    bool isAutomatable() const override { return canAutomate; }

private:
    bool canAutomate;
};

// Process-wide state of the behaviours that share something between instances.
std::atomic<int> instancesAlive { 0 };
std::atomic<int> instancesMade { 0 };
std::array<std::atomic<double>, maximumChannels> sharedToneMemory {};
std::atomic<double> sharedGainDb { 0.0 };
std::mutex sharedBufferLock;
std::unique_ptr<std::vector<float>> sharedScratch;
std::atomic<bool> sharedScratchPresent { false };
} // namespace

/** The software tests' subject: a clean effect (or instrument) whose faults are chosen by the
    environment variable KELDARA_TEST_SOFTWARE (README.md, "The software-test plug-ins"). */
class TestSoftwareProcessor final : public TestPluginBase,
                                    private juce::AudioProcessorParameter::Listener
{
public:
    TestSoftwareProcessor()
        : TestPluginBase (isSynth ? BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                  : BusesProperties()
                                        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          behaviour (behaviourFromEnvironment()),
          ordinal (instancesMade++)
    {
        if (behaviour == Behaviour::crashInConstructor)
            crashWithBadMemoryAccess();
        if (behaviour == Behaviour::hangInConstructor)
            hangForever();
        if (behaviour == Behaviour::printOnLoad)
            printOneMegabyte();

        gain = add (new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain", juce::NormalisableRange<float> (-24.0f, 12.0f), 0.0f,
                                                   juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (
                                                       [] (float v, int) { return juce::String (v, 2); })));
        mix = add (new juce::AudioParameterFloat (juce::ParameterID { "mix", 1 }, "Mix", juce::NormalisableRange<float> (0.0f, 100.0f), 100.0f,
                                                  juce::AudioParameterFloatAttributes().withLabel ("%").withStringFromValueFunction (
                                                      [] (float v, int) { return juce::String (v, 1); })));
        tone = add (new UnitControl ("tone", "Tone", 0.0f));
        drive = add (new UnitControl ("drive", "Drive", 0.0f));
        param12 = add (new UnitControl ("param12", "Param 12", 0.5f));
        pitchbend = add (new UnitControl ("pitchbend", "MIDI pitchbend", 0.5f));
        meterSpeed = add (new UnitControl ("meterSpeed", "Meter Speed", 0.5f, false));
        displayRange = add (new UnitControl ("displayRange", "Display Range", 0.5f, false));
        scopeZoom = add (new UnitControl ("scopeZoom", "Scope Zoom", 0.5f, false));

        ++instancesAlive;
        if (behaviour == Behaviour::sharedBuffer)
        {
            const std::scoped_lock lock (sharedBufferLock);
            if (sharedScratch == nullptr)
                sharedScratch = std::make_unique<std::vector<float>> (1, 1.0f);
            sharedScratchPresent = true;
        }
        gain->addListener (this);
    }

    ~TestSoftwareProcessor() override
    {
        gain->removeListener (this);
        // Every instance's destructor lets go of the buffer all instances share.
        if (behaviour == Behaviour::sharedBuffer)
        {
            const std::scoped_lock lock (sharedBufferLock);
            sharedScratchPresent = false;
            sharedScratch.reset();
        }
        --instancesAlive;
    }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
               && (isSynth || layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo());
    }

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return isSynth ? releaseSeconds : 0.0; }

    void reset() override { restart(); }

    void getStateInformation (juce::MemoryBlock& destination) override
    {
        if (behaviour == Behaviour::crashInSave)
            crashWithBadMemoryAccess();
        if (behaviour == Behaviour::hangInSave)
            hangForever();
        if (behaviour == Behaviour::emptyState)
        {
            destination.reset();
            return;
        }

        juce::XmlElement state ("KeldaraTestSoftwareState");
        for (auto* parameter : storedParameters())
            state.setAttribute (parameter->getParameterID(), static_cast<juce::AudioProcessorParameter*> (parameter)->getValue());
        copyXmlToBinary (state, destination);
    }

    void setStateInformation (const void* data, int sizeInBytes) override
    {
        if (ordinal > 0)
        {
            if (behaviour == Behaviour::crashInFreshLoad)
                crashWithBadMemoryAccess();
            if (behaviour == Behaviour::hangInFreshLoad)
                hangForever();
        }

        const auto state = getXmlFromBinary (data, sizeInBytes);
        if (state == nullptr || ! state->hasTagName ("KeldaraTestSoftwareState"))
            return;

        loadingState = true;
        for (auto* parameter : storedParameters())
        {
            if (! state->hasAttribute (parameter->getParameterID()))
                continue;
            auto value = (float) state->getDoubleAttribute (parameter->getParameterID());
            if (behaviour == Behaviour::quantiseDrive && parameter == drive)
                value = std::round (value / quantiseStep) * quantiseStep;
            parameter->setValueNotifyingHost (value);
        }
        loadingState = false;
        if (behaviour != Behaviour::soundAfterPrepare || hasBeenPrepared)
            appliedGainDb = gain->get();
    }

private:
    template <typename Parameter>
    Parameter* add (Parameter* parameter)
    {
        addParameter (parameter);
        return parameter;
    }

    static void printOneMegabyte()
    {
        std::string line (1023, 'x');
        line += '\n';
        for (int i = 0; i < 1024; ++i)
            std::fwrite (line.data(), 1, line.size(), stdout);
        std::fflush (stdout);
    }

    /** The parameters kept in the state: "Param 12" and "MIDI pitchbend" never are. */
    std::vector<juce::RangedAudioParameter*> storedParameters() const
    {
        std::vector<juce::RangedAudioParameter*> stored { gain, mix, drive, meterSpeed, displayRange, scopeZoom };
        if (behaviour != Behaviour::forgetTone)
            stored.push_back (tone);
        return stored;
    }

    void parameterValueChanged (int, float newValue) override
    {
        // A knob moved by the host takes effect at once; one restored from a state waits in the
        // sound-after-prepare behaviour.
        if (! loadingState)
            appliedGainDb = gain->get();
        if (behaviour == Behaviour::sharedStatic)
            sharedGainDb = gain->convertFrom0to1 (newValue);
    }
    void parameterGestureChanged (int, bool) override {}

    void prepare (double sampleRate, int) override
    {
        rate = sampleRate;
        hasBeenPrepared = true;
        restart();
    }

    void restart()
    {
        toneMemory = {};
        samplesSinceStart = 0;
        for (auto& voice : voices)
            voice = {};
        dronePhase = 0.0;
    }

    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override { renderBlock (buffer, midi); }
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override { renderBlock (buffer, midi); }

    void faultBesideSecondInstance()
    {
        if (instancesAlive.load() < 2)
            return;
        if (behaviour == Behaviour::abortBesideSecond)
            std::abort();
        if (behaviour == Behaviour::fpeBesideSecond)
            std::raise (SIGFPE);
        if (behaviour == Behaviour::illegalBesideSecond)
            std::raise (SIGILL);
        if (behaviour == Behaviour::exitBesideSecond)
            std::_Exit (3);
        if (behaviour == Behaviour::recursionBesideSecond)
            recurseForever (0);
    }

    bool transportPlaying() const
    {
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
                return position->getIsPlaying();
        return false;
    }

    struct Voice
    {
        bool active = false;
        bool releasing = false;
        double phase = 0.0;       // radians
        double increment = 0.0;   // radians per sample
        double amplitude = 0.0;
        double envelope = 1.0;
    };

    void startNote (int note, int velocity)
    {
        auto& voice = voices[(size_t) note];
        voice.active = true;
        voice.releasing = false;
        voice.envelope = 1.0;
        voice.amplitude = 0.5 * velocity / 127.0;
        voice.increment = juce::MathConstants<double>::twoPi * 440.0 * std::pow (2.0, (note - 69) / 12.0) / rate;
        voice.phase = behaviour == Behaviour::randomPhase ? random.nextDouble() * juce::MathConstants<double>::twoPi : 0.0;
    }

    void handleMidi (const juce::MidiMessage& message)
    {
        if (message.isNoteOn())
            startNote (message.getNoteNumber(), message.getVelocity());
        else if (message.isNoteOff())
            voices[(size_t) message.getNoteNumber()].releasing = true;
    }

    /** The sum of the voices (started as cosines), plus the drone or the transport's tone. */
    double nextSynthSample (bool playing)
    {
        double sum = 0.0;
        const double releaseStep = 1.0 / (releaseSeconds * rate);
        for (auto& voice : voices)
        {
            if (! voice.active)
                continue;
            sum += voice.amplitude * voice.envelope * std::cos (voice.phase);
            voice.phase = std::fmod (voice.phase + voice.increment, juce::MathConstants<double>::twoPi);
            if (voice.releasing && (voice.envelope -= releaseStep) <= 0.0)
                voice = {};
        }
        if (behaviour == Behaviour::drone || (behaviour == Behaviour::transportOnly && playing))
        {
            sum += droneLevel * std::sin (dronePhase);
            dronePhase = std::fmod (dronePhase + juce::MathConstants<double>::twoPi * droneHz / rate, juce::MathConstants<double>::twoPi);
        }
        return sum;
    }

    template <typename Sample>
    void renderBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
    {
        faultBesideSecondInstance();

        const int n = buffer.getNumSamples();
        const int channels = juce::jmin (maximumChannels, buffer.getNumChannels());
        const bool playing = isSynth && transportPlaying();
        const bool scratchGone = behaviour == Behaviour::sharedBuffer && ! sharedScratchPresent.load();
        const bool silent = behaviour == Behaviour::silence || scratchGone;

        const double wetShare = mix->get() / 100.0;
        // The shared low-pass memory is always heard, so that instances disturb each other.
        const double toneAmount = behaviour == Behaviour::sharedStatic ? 1.0 : (double) tone->get();
        const double driveAmount = drive->get();
        const double baseGain = dbToGain (behaviour == Behaviour::sharedStatic ? sharedGainDb.load() : appliedGainDb.load());

        auto midiEvent = midi.begin();
        for (int i = 0; i < n; ++i)
        {
            double synthSample = 0.0;
            if constexpr (isSynth)
            {
                for (; midiEvent != midi.end() && (*midiEvent).samplePosition <= i; ++midiEvent)
                    handleMidi ((*midiEvent).getMessage());
                synthSample = nextSynthSample (playing);
            }

            double level = baseGain;
            if (behaviour == Behaviour::levelLfo)
            {
                const double cycle = std::fmod ((double) samplesSinceStart / (lfoPeriodSeconds * rate), 1.0);
                level *= dbToGain (-lfoDepthDb * cycle);
            }
            ++samplesSinceStart;

            for (int c = 0; c < channels; ++c)
            {
                auto* samples = buffer.getWritePointer (c);
                const double dry = isSynth ? synthSample : (double) samples[i];
                double& memory = toneMemory[(size_t) c];
                double filtered = 0.0;
                if (behaviour == Behaviour::sharedStatic)
                {
                    double shared = sharedToneMemory[(size_t) c].load();
                    shared += toneCoefficient * (dry - shared);
                    sharedToneMemory[(size_t) c] = shared;
                    filtered = shared;
                }
                else
                {
                    memory += toneCoefficient * (dry - memory);
                    filtered = memory;
                }
                double wet = (1.0 - toneAmount) * dry + toneAmount * filtered;
                wet = (1.0 - driveAmount) * wet + driveAmount * std::tanh (3.0 * wet) / 3.0;
                const double y = level * (wetShare * wet + (1.0 - wetShare) * dry);
                samples[i] = silent ? Sample (0) : (Sample) y;
            }
        }
        for (int c = channels; c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, n);
    }

    const Behaviour behaviour;
    const int ordinal;

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterFloat* tone = nullptr;
    juce::AudioParameterFloat* drive = nullptr;
    juce::AudioParameterFloat* param12 = nullptr;
    juce::AudioParameterFloat* pitchbend = nullptr;
    juce::AudioParameterFloat* meterSpeed = nullptr;
    juce::AudioParameterFloat* displayRange = nullptr;
    juce::AudioParameterFloat* scopeZoom = nullptr;

    std::atomic<double> appliedGainDb { 0.0 };
    std::atomic<bool> loadingState { false };
    bool hasBeenPrepared = false;
    double rate = 48000.0;
    std::array<double, maximumChannels> toneMemory {};
    juce::int64 samplesSinceStart = 0;
    std::array<Voice, 128> voices {};
    double dronePhase = 0.0;
    juce::Random random;
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestSoftwareProcessor();
}
