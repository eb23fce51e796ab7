/*
 * Renders stereo audio as a plain effect, or as an instrument in the synth flavour, with at most
 * one misbehaviour picked when the instance is constructed. A moved Gain knob or a loaded state
 * ends up in a separate applied gain, and the blocks use that instead of the knob itself. Each
 * block first settles what holds for all of it (crash, hang, silence, NaN, echo delay, base gain),
 * then runs one sample loop through voices or input, echo, tone, drive, mix and level. Saves reach
 * running blocks through atomics and a mutex, and instances reach each other through process-wide
 * variables. prepare() has to run before the first block, because it sets the rate and sizes the
 * echo line.
 */
#include "common/TestPluginBase.h"
#include "common/UnitControl.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#if KELDARA_TEST_FLAVOUR_SOFTWARE_SYNTH
// A compile-time constant, so one source builds both flavours and the effect build drops the MIDI
// and voice branch of the sample loop.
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
constexpr int slowSaveMs = 200;
constexpr int lockedSaveMs = 50;
constexpr int flaggedSaveMs = 30;          // saves that raise a flag the blocks see
constexpr double echoGain = 0.5;           // the delay behaviours add the input delayed, at half level
// Samples kept per channel, 131072, which is about 0.68 s at 192 kHz. A delay must not exceed
// this, or the read index in renderBlock would go negative.
constexpr int echoLength = 1 << 17;
// Lengths in quarter notes, indexed by the Division parameter's choice index, so order and count
// must match the choices given in the constructor.
constexpr double divisionQuarters[] = { 1.0, 0.5, 0.75, 1.0 / 3.0 }; // "1/4", "1/8", "3/16", "1/8T"
// Compared with >=, so 176.4 kHz itself already counts as a high rate.
constexpr double highRate = 176400.0;
constexpr int fixedBufferSize = 4096;
// The level climbs from half to full over this many samples at the start of each block, so the
// result depends on how the host cuts the audio into blocks.
constexpr double blockEnvelopeSamples = 256.0;
constexpr double ppqLfoHz = 2.0;
constexpr int highestLowNote = 36;
constexpr int lateOnsetSamples = 100;
constexpr double slowAttackSeconds = 0.04;
constexpr int fastRepeatSamples = 1000;    // a note-on this soon after the same note's note-off sticks
constexpr int voiceLimit = 64;
constexpr double voicePeak = 0.1;          // at velocity 127: 128 notes at velocity 100 peak at 20 dB

/** The behaviour chosen by KELDARA_TEST_SOFTWARE, read once per instance at construction. */
enum class Behaviour
{
    clean,
    crashInConstructor, hangInConstructor, crashInSave, hangInSave, crashInFreshLoad, hangInFreshLoad,
    abortBesideSecond, fpeBesideSecond, illegalBesideSecond, exitBesideSecond, recursionBesideSecond,
    printOnLoad,
    emptyState, forgetTone, quantiseDrive, soundAfterPrepare, sharedStatic, sharedBuffer, silence, levelLfo,
    randomPhase, drone, transportOnly,
    slowSave, lockedSave, saveResetsSound, nanDuringSave, crashOnOverlap,
    tempoDelay, divisionDelay, needsHead, muteStopped, nanNegative, jumpBreaks, ppqLfo,
    highRateMinus7, highRateMinus5, highRateNan, fixedBuffer, blockEnvelope, crashOnEmptyBlock, hangOnBigBlock,
    onlyLowNotes, lateOnset, blockStartNotes, slowAttack, ignoreNoteOff, stuckAfterRepeats, nanOver64,
    nanOutput
};

struct BehaviourName
{
    const char* word;
    Behaviour behaviour;
    // True where the behaviour kills or blocks the process or floods its standard output. Such a
    // word takes effect only in a process started as the software-test child; elsewhere the
    // plug-in runs clean.
    bool childOnly;
};

// Looked up by word, so the order is free. A new behaviour needs a row here to be selectable, and
// one that can take down or stall its host needs true in the last column.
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
    { "slow-save", Behaviour::slowSave, false },
    { "locked-save", Behaviour::lockedSave, false },
    { "save-resets-sound", Behaviour::saveResetsSound, false },
    { "nan-during-save", Behaviour::nanDuringSave, false },
    { "crash-on-overlap", Behaviour::crashOnOverlap, true },
    { "tempo-delay", Behaviour::tempoDelay, false },
    { "division-delay", Behaviour::divisionDelay, false },
    { "needs-head", Behaviour::needsHead, false },
    { "mute-stopped", Behaviour::muteStopped, false },
    { "nan-negative", Behaviour::nanNegative, false },
    { "jump-breaks", Behaviour::jumpBreaks, false },
    { "ppq-lfo", Behaviour::ppqLfo, false },
    { "high-rate-minus-7", Behaviour::highRateMinus7, false },
    { "high-rate-minus-5", Behaviour::highRateMinus5, false },
    { "high-rate-nan", Behaviour::highRateNan, false },
    { "fixed-buffer", Behaviour::fixedBuffer, false },
    { "block-envelope", Behaviour::blockEnvelope, false },
    { "crash-on-empty-block", Behaviour::crashOnEmptyBlock, true },
    { "hang-on-big-block", Behaviour::hangOnBigBlock, true },
    { "only-low-notes", Behaviour::onlyLowNotes, false },
    { "late-onset", Behaviour::lateOnset, false },
    { "block-start-notes", Behaviour::blockStartNotes, false },
    { "slow-attack", Behaviour::slowAttack, false },
    { "ignore-note-off", Behaviour::ignoreNoteOff, false },
    { "stuck-after-repeats", Behaviour::stuckAfterRepeats, false },
    { "nan-over-64", Behaviour::nanOver64, false },
    { "nan-output", Behaviour::nanOutput, false },
};

// Answers false when the command line cannot be read, so on a system without /proc the child-only
// behaviours stay off.
bool inSoftwareTestChild()
{
    // The command line's arguments are separated by NULs; a plain byte search finds the word.
    // /proc files report a size of 0, which File::loadFileAsData takes for a short read: stream it.
    juce::MemoryBlock commandLine;
    juce::FileInputStream in (juce::File ("/proc/self/cmdline"));
    if (! in.openedOk() || in.readIntoMemoryBlock (commandLine) == 0)
        return false;
    // Built with an explicit size because the data holds NULs; taken as a C string it would end
    // after the program's own name.
    const std::string bytes (static_cast<const char*> (commandLine.getData()), commandLine.getSize());
    return bytes.find ("--bench-software-child") != std::string::npos;
}

// Matches the whole word, case included. An unset variable, an unknown word and a child-only word
// outside the child all give the clean plug-in, so a misspelt word shows up as a test that finds
// nothing.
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

// Sleeps instead of spinning, so a hung instance blocks its calling thread without using up a
// processor core.
[[noreturn]] void hangForever()
{
    for (;;)
        juce::Thread::sleep (100);
}

void crashWithBadMemoryAccess()
{
    // Volatile, so the compiler has to keep the store although nothing reads it back.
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
    // The frame is read after the inner call returns, so this is no tail call and each level keeps
    // its own 256 bytes on the stack.
    return recurseForever (depth + 1) + frame[(depth + 7) % 256];
}

// Amplitude decibels: -6 dB gives about 0.501 and 20 dB gives 10.
double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}

// Process-wide state of the behaviours that share something between instances.
std::atomic<int> instancesAlive { 0 };
// One low-pass memory per channel for the whole process. The load and the store in renderBlock are
// separate steps, so instances running in parallel also overwrite each other's updates. restart()
// does not clear it.
std::array<std::atomic<double>, maximumChannels> sharedToneMemory {};
// The gain last set on whichever instance moved it; under shared-static all instances play at this
// level.
std::atomic<double> sharedGainDb { 0.0 };
// Guards creating and freeing the scratch buffer. Blocks read just the atomic flag below, so the
// audio thread does not wait for this lock.
std::mutex sharedBufferLock;
std::unique_ptr<std::vector<float>> sharedScratch;
std::atomic<bool> sharedScratchPresent { false };
juce::int64 nextInstanceSeed()
{
    // The atomic increment gives each instance its own seed even when two are constructed at once:
    // the first gets 0x5eed, the second 0x5eee.
    static std::atomic<juce::int64> made { 0 };
    return 0x5eed + made++;
}

} // namespace

/** The software tests' subject: a clean effect (or instrument) whose faults are chosen by the
    environment variable KELDARA_TEST_SOFTWARE (README.md, "The software-test plug-ins"). */
class TestSoftwareProcessor final : public TestPluginBase,
                                    private juce::AudioProcessorParameter::Listener
{
public:
    // The behaviour is read in the initialiser list, before the body, so the constructor's own
    // faults can act on it. They strike before any parameter exists and before the instance is
    // counted as alive.
    TestSoftwareProcessor()
        : TestPluginBase (isSynth ? BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                  : BusesProperties()
                                        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          behaviour (behaviourFromEnvironment())
    {
        if (behaviour == Behaviour::crashInConstructor)
            crashWithBadMemoryAccess();
        if (behaviour == Behaviour::hangInConstructor)
            hangForever();
        if (behaviour == Behaviour::printOnLoad)
            printOneMegabyte();

        // The value text has no unit; "dB" comes from the label alone. The range is -24 to 12 dB,
        // so a normalised 0.5 means -6 dB.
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
        // The choice index selects the entry of divisionQuarters, so a choice added or moved here
        // has to be added or moved there too.
        division = add (new juce::AudioParameterChoice (juce::ParameterID { "division", 1 }, "Division", { "1/4", "1/8", "3/16", "1/8T" }, 0));
        sync = add (new juce::AudioParameterBool (juce::ParameterID { "sync", 1 }, "Sync", false));

        // Counts this instance as well, so "beside a second" means a count of 2 or more.
        ++instancesAlive;
        if (behaviour == Behaviour::sharedBuffer)
        {
            const std::scoped_lock lock (sharedBufferLock);
            // The first instance allocates and later ones reuse the buffer, but each of them
            // raises the flag again. A new instance therefore brings back the sound of those that
            // an earlier destructor had silenced.
            if (sharedScratch == nullptr)
                sharedScratch = std::make_unique<std::vector<float>> (1, 1.0f);
            sharedScratchPresent = true;
        }
        // From here on Gain changes reach parameterValueChanged(). No other parameter has this
        // listener, which is why that callback can ignore the index.
        gain->addListener (this);
    }

    ~TestSoftwareProcessor() override
    {
        // The base class owns the parameters and deletes them after this part of the object is
        // gone, so the listener has to be taken off while it still exists.
        gain->removeListener (this);
        // Every instance's destructor lets go of the buffer all instances share.
        if (behaviour == Behaviour::sharedBuffer)
        {
            const std::scoped_lock lock (sharedBufferLock);
            // With two instances alive, destroying one lowers the flag for both, and the survivor
            // puts out zeros from its next block on.
            sharedScratchPresent = false;
            sharedScratch.reset();
        }
        --instancesAlive;
    }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        // Stereo out is required in both flavours; the input is checked for the effect alone,
        // since the instrument declares no input bus.
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
               && (isSynth || layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo());
    }

    bool supportsDoublePrecisionProcessing() const override { return true; }
    // The instrument's tail is its voices' release, 0.02 s.
    double getTailLengthSeconds() const override { return isSynth ? releaseSeconds : 0.0; }

    void reset() override { restart(); }

    // The behaviours act before the state is written, so a slow or locked save still returns a
    // complete state. The crash never gets that far, the hang does not return, and the empty state
    // leaves early with a block of size 0.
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
        if (behaviour == Behaviour::slowSave)
            juce::Thread::sleep (slowSaveMs);
        if (behaviour == Behaviour::lockedSave)
        {
            // renderBlock() takes the same mutex under this behaviour, so a block that starts
            // during the save waits for up to 50 ms. The lock ends with this scope, before the XML
            // is built.
            const std::scoped_lock lock (audioLock);
            juce::Thread::sleep (lockedSaveMs);
        }
        // Only a request: the next block picks it up and resets its own counter, so the save does
        // not touch fadeSamples while a block may be using it.
        if (behaviour == Behaviour::saveResetsSound)
            fadeRestart = true;
        if (behaviour == Behaviour::nanDuringSave || behaviour == Behaviour::crashOnOverlap)
        {
            // Raised for 30 ms so that blocks rendered on another thread meanwhile can see it.
            // Without a block in that window, neither behaviour shows.
            saving = true;
            juce::Thread::sleep (flaggedSaveMs);
            saving = false;
        }

        juce::XmlElement state ("KeldaraTestSoftwareState");
        // Values are stored normalised from 0 to 1 under the parameter's ID, so a Gain of -6 dB is
        // written as 0.5. setStateInformation() reads them back on the same scale.
        for (auto* parameter : storedParameters())
            state.setAttribute (parameter->getParameterID(), static_cast<juce::AudioProcessorParameter*> (parameter)->getValue());
        copyXmlToBinary (state, destination);
    }

    void setStateInformation (const void* data, int sizeInBytes) override
    {
        // A fresh instance is one loaded while another lives (a host's scan made and dropped
        // one before the first is loaded).
        if (instancesAlive.load() > 1)
        {
            if (behaviour == Behaviour::crashInFreshLoad)
                crashWithBadMemoryAccess();
            if (behaviour == Behaviour::hangInFreshLoad)
                hangForever();
        }

        // Data that does not parse, or that carries another tag, leaves the parameters and the
        // applied gain as they are.
        const auto state = getXmlFromBinary (data, sizeInBytes);
        if (state == nullptr || ! state->hasTagName ("KeldaraTestSoftwareState"))
            return;

        // Set before the values are written, because setValueNotifyingHost() calls
        // parameterValueChanged() from inside the loop and must not apply the gain there.
        loadingState = true;
        for (auto* parameter : storedParameters())
        {
            // A parameter missing from the state keeps its present value instead of turning to 0.
            if (! state->hasAttribute (parameter->getParameterID()))
                continue;
            auto value = (float) state->getDoubleAttribute (parameter->getParameterID());
            // Rounds on the normalised scale: a stored 0.37 becomes round (3.7) * 0.1 = 0.4, while
            // 0.5 comes back unchanged.
            if (behaviour == Behaviour::quantiseDrive && parameter == drive)
                value = std::round (value / quantiseStep) * quantiseStep;
            parameter->setValueNotifyingHost (value);
        }
        loadingState = false;
        // Under sound-after-prepare, a state loaded before the first prepare() moves the knob but
        // not the sound: with -12 dB loaded, Gain reads -12 while blocks play at 0 dB. prepare()
        // does not catch up on it; a later load or a move of the knob does.
        if (behaviour != Behaviour::soundAfterPrepare || hasBeenPrepared)
            appliedGainDb = gain->get();
    }

private:
    // Hands the parameter to the processor, which owns it from then on, and returns the same
    // pointer with its concrete type for the member that reads it.
    template <typename Parameter>
    Parameter* add (Parameter* parameter)
    {
        addParameter (parameter);
        return parameter;
    }

    static void printOneMegabyte()
    {
        // 1023 letters and a line break make 1024 bytes; written 1024 times, that is 1048576
        // bytes. The flush pushes them out before the constructor goes on.
        std::string line (1023, 'x');
        line += '\n';
        for (int i = 0; i < 1024; ++i)
            std::fwrite (line.data(), 1, line.size(), stdout);
        std::fflush (stdout);
    }

    /** The parameters kept in the state: "Param 12" and "MIDI pitchbend" never are. */
    std::vector<juce::RangedAudioParameter*> storedParameters() const
    {
        std::vector<juce::RangedAudioParameter*> stored { gain, mix, drive, meterSpeed, displayRange, scopeZoom, division, sync };
        // Both the save and the load go through this list, so forget-tone neither writes Tone nor
        // restores it, even from a state that holds it.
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
        // Outside the test above, so loading a state into one instance changes the shared gain
        // too. newValue is normalised, hence the conversion to dB.
        if (behaviour == Behaviour::sharedStatic)
            sharedGainDb = gain->convertFrom0to1 (newValue);
    }
    void parameterGestureChanged (int, bool) override {}

    // The block size is ignored because no buffer depends on it; blocks of any length, longer ones
    // included, go through the same loop.
    void prepare (double sampleRate, int) override
    {
        rate = sampleRate;
        hasBeenPrepared = true;
        restart();
    }

    // Clears what the running sound has built up, for both prepare() and reset(). The applied
    // gain, the broken-by-jump flag and the random generator survive, so a second run draws new
    // random phases.
    void restart()
    {
        toneMemory = {};
        samplesSinceStart = 0;
        fadeSamples = 0;
        // Channel 0's samples come first, then channel 1's. The size is the same each time, so
        // calls after the first clear the line without allocating.
        echoLine.assign ((size_t) maximumChannels * echoLength, 0.0);
        echoWrite = 0;
        expectedPosition.reset();
        previousBlockSounded = false;
        // Far enough back that a first note-on cannot count as a fast repeat. Half the minimum,
        // because subtracting the minimum itself would overflow: 0 - (min / 2) is 2^62, which
        // still fits.
        for (auto& off : lastNoteOff)
            off = std::numeric_limits<juce::int64>::min() / 2;
        stuckNotes = {};
        for (auto& voice : voices)
            voice = {};
        dronePhase = 0.0;
    }

    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override { renderBlock (buffer, midi); }
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override { renderBlock (buffer, midi); }

    // Called at the top of each block, so the fault strikes in the first block that any instance
    // renders once two are alive, not while the second is being loaded.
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
        // Ends the process at once with status 3, running neither destructors nor exit handlers.
        if (behaviour == Behaviour::exitBesideSecond)
            std::_Exit (3);
        if (behaviour == Behaviour::recursionBesideSecond)
            recurseForever (0);
    }

    // Needs no tempo, unlike readPosition(), so the transport's tone also works with a host that
    // reports only whether it plays.
    bool transportPlaying() const
    {
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
                return position->getIsPlaying();
        return false;
    }

    // There is one per MIDI note number, so the same note played again restarts its voice instead
    // of adding another.
    struct Voice
    {
        int delay = 0;            // samples before it starts
        bool active = false;
        bool releasing = false;
        double phase = 0.0;       // radians
        double increment = 0.0;   // radians per sample
        double amplitude = 0.0;
        double envelope = 1.0;
    };

    void startNote (int note, int velocity)
    {
        if (behaviour == Behaviour::onlyLowNotes && note > highestLowNote)
            return;
        if (behaviour == Behaviour::stuckAfterRepeats && samplesSinceStart - lastNoteOff[(size_t) note] < fastRepeatSamples)
            stuckNotes[(size_t) note] = true;
        auto& voice = voices[(size_t) note];
        // The wait is plain silence, not a ramp. slow-attack gives 0.04 * 48000 = 1920 samples at
        // 48 kHz, late-onset 100 samples at any rate.
        voice.delay = behaviour == Behaviour::lateOnset ? lateOnsetSamples
                      : behaviour == Behaviour::slowAttack ? (int) std::lround (slowAttackSeconds * rate) : 0;
        voice.active = true;
        voice.releasing = false;
        voice.envelope = 1.0;
        // Linear in velocity: 127 gives 0.1 and 100 gives about 0.079.
        voice.amplitude = voicePeak * velocity / 127.0;
        // Equal temperament with note 69 at 440 Hz, so note 57 gives 220 Hz. The rate is built
        // into the step, which is why restart() clears the voices after a new prepare().
        voice.increment = juce::MathConstants<double>::twoPi * 440.0 * std::pow (2.0, (note - 69) / 12.0) / rate;
        // A fixed start at phase 0 makes each note identical, and as a cosine it is at its peak on
        // its first sample, so the onset can be located exactly.
        voice.phase = behaviour == Behaviour::randomPhase ? random.nextDouble() * juce::MathConstants<double>::twoPi : 0.0;
    }

    void handleMidi (const juce::MidiMessage& message)
    {
        // JUCE reports a note-on with velocity 0 as a note-off, so it takes the second branch.
        // Other messages are ignored, controllers included.
        if (message.isNoteOn())
            startNote (message.getNoteNumber(), message.getVelocity());
        else if (message.isNoteOff())
        {
            const auto note = (size_t) message.getNoteNumber();
            // Noted even when the voice is already silent or the note-off is ignored below, since
            // stuck-after-repeats measures from here.
            lastNoteOff[note] = samplesSinceStart;
            // Starts the release without ending the voice; nextSynthSample() frees it once the
            // envelope has run down. A stuck note stays stuck, whatever note-offs follow, until
            // restart().
            if (behaviour != Behaviour::ignoreNoteOff && ! stuckNotes[note] && voices[note].active)
                voices[note].releasing = true;
        }
    }

    /** The sum of the voices (started as cosines), plus the drone or the transport's tone. */
    double nextSynthSample (bool playing)
    {
        double sum = 0.0;
        // At 48 kHz a release takes 960 samples, each lowering the envelope by 1/960.
        const double releaseStep = 1.0 / (releaseSeconds * rate);
        for (auto& voice : voices)
        {
            if (! voice.active)
                continue;
            // A waiting voice skips its release as well, so a note-off that arrives during the
            // wait fades the voice only after it has begun to sound.
            if (voice.delay > 0)
            {
                --voice.delay;
                continue;
            }
            sum += voice.amplitude * voice.envelope * std::cos (voice.phase);
            voice.phase = std::fmod (voice.phase + voice.increment, juce::MathConstants<double>::twoPi);
            // The subtraction sits behind the && and so happens only for a releasing voice.
            // Assigning an empty voice frees the slot for the next note.
            if (voice.releasing && (voice.envelope -= releaseStep) <= 0.0)
                voice = {};
        }
        if (behaviour == Behaviour::drone || (behaviour == Behaviour::transportOnly && playing))
        {
            sum += droneLevel * std::sin (dronePhase);
            // Wrapped to one turn so that the phase keeps its precision over long runs. Under
            // transport-only it stands still while the host is stopped and carries on from there.
            dronePhase = std::fmod (dronePhase + juce::MathConstants<double>::twoPi * droneHz / rate, juce::MathConstants<double>::twoPi);
        }
        return sum;
    }

    struct Position
    {
        juce::int64 samples = 0;
        bool playing = false;
        double bpm = 120.0, ppq = 0.0, barStart = 0.0;
    };

    /** What the play head reports, when it reports a tempo. (A VST3 wrapper always shows a
        time in samples, 0 when the host gave none, and never a negative one.) */
    std::optional<Position> readPosition() const
    {
        auto* head = getPlayHead();
        if (head == nullptr)
            return {};
        const auto info = head->getPosition();
        // Without a tempo the whole position counts as missing, and needs-head then stays silent
        // even if the host reports a time.
        if (! info.hasValue() || ! info->getBpm().hasValue())
            return {};
        Position position;
        position.samples = *info->getTimeInSamples();
        position.playing = info->getIsPlaying();
        position.bpm = info->getBpm().orFallback (120.0);
        position.ppq = info->getPpqPosition().orFallback (0.0);
        position.barStart = info->getPpqPositionOfLastBarStart().orFallback (0.0);
        return position;
    }

    /** The echo's delay: a sixteenth note at the host's tempo, or the Division at 120 BPM. */
    int echoDelaySamples (const std::optional<Position>& position) const
    {
        const double quarterSeconds = 0.5;
        // At 48 kHz and 120 BPM this is 48000 * 60 / 120 / 4 = 6000 samples; at 60 BPM it is
        // 12000.
        if (behaviour == Behaviour::tempoDelay)
            return (int) std::lround (rate * 60.0 / (position.has_value() ? position->bpm : 120.0) / 4.0);
        // Ignores the host's tempo on purpose of the fixed 0.5 s quarter: "3/16" at 48 kHz gives
        // 48000 * 0.5 * 0.75 = 18000 samples at any tempo.
        if (behaviour == Behaviour::divisionDelay)
            return (int) std::lround (rate * quarterSeconds * divisionQuarters[(size_t) division->getIndex()]);
        return 0;
    }

    // Compares with exact zero, so even the faintest signal counts as sound.
    template <typename Sample>
    static bool blockSounds (const juce::AudioBuffer<Sample>& buffer, int channels)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (c, i) != Sample (0))
                    return true;
        return false;
    }

    // Counts voices that are still waiting to start or already releasing, too, so a note that was
    // let go can still push the count over the limit.
    int activeVoices() const
    {
        return (int) std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.active; });
    }

    // Works in place: whatever depends on the input, such as whether it sounds, has to be read
    // before the sample loop overwrites the buffer.
    template <typename Sample>
    void renderBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
    {
        faultBesideSecondInstance();
        // Starts out owning nothing and takes the lock for locked-save alone; once taken, it is
        // held until the whole block is done.
        std::unique_lock<std::mutex> heldDuringSave;
        if (behaviour == Behaviour::lockedSave)
            heldDuringSave = std::unique_lock<std::mutex> (audioLock);
        if (behaviour == Behaviour::crashOnOverlap && saving.load())
            crashWithBadMemoryAccess();

        const int n = buffer.getNumSamples();
        if (behaviour == Behaviour::crashOnEmptyBlock && n == 0)
            crashWithBadMemoryAccess();
        if (behaviour == Behaviour::hangOnBigBlock && n > fixedBufferSize)
            hangForever();
        const int channels = juce::jmin (maximumChannels, buffer.getNumChannels());
        const bool playing = isSynth && transportPlaying();
        // Read once, so a buffer freed while this block runs takes effect from the next block.
        const bool scratchGone = behaviour == Behaviour::sharedBuffer && ! sharedScratchPresent.load();
        const auto position = readPosition();
        const bool inputSounds = isSynth || blockSounds (buffer, channels);
        // Only a step backwards counts, and only after a block that sounded. After 512 samples at
        // position 48000 the next block is expected at 48512, so one at 0 breaks the plug-in while
        // one at 96000 does not.
        if (behaviour == Behaviour::jumpBreaks && position.has_value() && expectedPosition.has_value()
            && position->samples < *expectedPosition && previousBlockSounded)
            brokenByJump = true;
        if (position.has_value())
            expectedPosition = position->samples + n;
        // Updated after the test above, which needs the value from the block before.
        previousBlockSounded = inputSounds;

        // A host that reports no position does not count as stopped, so mute-stopped keeps playing
        // there.
        const bool stopped = position.has_value() && ! position->playing;
        // Silence is applied at the output alone; voices, filters and the echo line keep running
        // underneath.
        const bool silent = behaviour == Behaviour::silence || scratchGone
                            || (behaviour == Behaviour::needsHead && ! position.has_value())
                            || (behaviour == Behaviour::muteStopped && stopped)
                            || (behaviour == Behaviour::fixedBuffer && n > fixedBufferSize)
                            || (behaviour == Behaviour::jumpBreaks && brokenByJump);
        const bool nanOut = behaviour == Behaviour::nanOutput || (behaviour == Behaviour::nanDuringSave && saving.load())
                            || (behaviour == Behaviour::nanNegative && position.has_value() && position->ppq < 0.0)
                            || (behaviour == Behaviour::highRateNan && rate >= highRate)
                            || (behaviour == Behaviour::nanOver64 && activeVoices() > voiceLimit);
        // Reads and clears the request in one step, so a save that asks again at the same moment
        // is not lost.
        if (fadeRestart.exchange (false))
            fadeSamples = 0;
        const int echoDelay = echoDelaySamples (position);

        const double wetShare = mix->get() / 100.0;
        // The shared low-pass memory is always heard, so that instances disturb each other.
        const double toneAmount = behaviour == Behaviour::sharedStatic ? 1.0 : (double) tone->get();
        const double driveAmount = drive->get();
        double baseGain = dbToGain (behaviour == Behaviour::sharedStatic ? sharedGainDb.load() : appliedGainDb.load());
        // Multiplies the gain by about 0.447 for -7 dB or 0.562 for -5 dB, on top of whatever Gain
        // is set to.
        if (rate >= highRate && (behaviour == Behaviour::highRateMinus7 || behaviour == Behaviour::highRateMinus5))
            baseGain *= dbToGain (behaviour == Behaviour::highRateMinus7 ? -7.0 : -5.0);

        auto midiEvent = midi.begin();
        for (int i = 0; i < n; ++i)
        {
            double synthSample = 0.0;
            if constexpr (isSynth)
            {
                // Some synths take every event of a block at its first sample.
                const int due = behaviour == Behaviour::blockStartNotes ? n : i;
                // Events come in time order, so one iterator serves the whole block. Each is
                // handled before its sample is made, which lets a note begin exactly on its own
                // position; with due set to n, the first sample takes them all.
                for (; midiEvent != midi.end() && (*midiEvent).samplePosition <= due; ++midiEvent)
                    handleMidi ((*midiEvent).getMessage());
                synthSample = nextSynthSample (playing);
            }

            double level = baseGain;
            if (behaviour == Behaviour::levelLfo)
            {
                // At 48 kHz a cycle is 192000 samples: after 96000 the level is at -3 dB, and at
                // the end it jumps back from nearly -6 dB to 0.
                const double cycle = std::fmod ((double) samplesSinceStart / (lfoPeriodSeconds * rate), 1.0);
                level *= dbToGain (-lfoDepthDb * cycle);
            }
            // Rises linearly over one second, reaching half level after 24000 samples at 48 kHz.
            // restart() zeroes the counter too, so this behaviour also fades in after a prepare,
            // not just after a save.
            if (behaviour == Behaviour::saveResetsSound)
                level *= std::min (1.0, (double) fadeSamples++ / rate);
            if (behaviour == Behaviour::blockEnvelope)
                level *= 0.5 + 0.5 * std::min (1.0, i / blockEnvelopeSamples);
            if (behaviour == Behaviour::ppqLfo && position.has_value())
            {
                // Seconds since the bar began, from the host's musical position plus the offset
                // within the block. At 120 BPM, one quarter note is 0.5 s, a full cycle at 2 Hz.
                const double sinceBar = (position->ppq - position->barStart) * 60.0 / position->bpm + i / rate;
                // Swings between 1 and 0.5, starting each bar at full level.
                level *= 1.0 - 0.25 * (1.0 - std::cos (juce::MathConstants<double>::twoPi * ppqLfoHz * sinceBar));
            }
            // Advanced per sample rather than per block, so the gap between a note-off and the
            // next note-on is exact even inside one block.
            ++samplesSinceStart;

            for (int c = 0; c < channels; ++c)
            {
                auto* samples = buffer.getWritePointer (c);
                double dry = isSynth ? synthSample : (double) samples[i];
                if (echoDelay > 0)
                {
                    auto* line = echoLine.data() + (size_t) c * echoLength;
                    // The line keeps the signal without its echo, so each sound is repeated once
                    // and does not feed back. Adding echoLength keeps the read index from going
                    // negative when the write position has just wrapped.
                    line[(size_t) echoWrite] = dry;
                    dry += echoGain * line[(size_t) ((echoWrite - echoDelay + echoLength) % echoLength)];
                }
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
                    // Runs even with Tone at 0, so the filter has already settled on the signal
                    // when Tone is turned up.
                    memory += toneCoefficient * (dry - memory);
                    filtered = memory;
                }
                double wet = (1.0 - toneAmount) * dry + toneAmount * filtered;
                // tanh (3x) / 3 leaves quiet signals nearly unchanged and holds loud ones below
                // 1/3: an input of 1.0 comes out at about 0.332 with Drive full up.
                wet = (1.0 - driveAmount) * wet + driveAmount * std::tanh (3.0 * wet) / 3.0;
                // Level scales both sides of the mix, so Gain still works with Mix at 0. The dry
                // side already contains the echo.
                const double y = level * (wetShare * wet + (1.0 - wetShare) * dry);
                // NaN wins over silence when both apply.
                samples[i] = nanOut ? std::numeric_limits<Sample>::quiet_NaN() : silent ? Sample (0) : (Sample) y;
            }
            // Moved on after all channels have used it, since they share one write position.
            echoWrite = (echoWrite + 1) % echoLength;
        }
        for (int c = channels; c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, n);
    }

    // Fixed for the instance's life, so any thread can read it without a lock.
    const Behaviour behaviour;

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterFloat* tone = nullptr;
    juce::AudioParameterFloat* drive = nullptr;
    juce::AudioParameterFloat* param12 = nullptr;
    juce::AudioParameterFloat* pitchbend = nullptr;
    juce::AudioParameterFloat* meterSpeed = nullptr;
    juce::AudioParameterFloat* displayRange = nullptr;
    juce::AudioParameterFloat* scopeZoom = nullptr;
    juce::AudioParameterChoice* division = nullptr;
    juce::AudioParameterBool* sync = nullptr;

    // The gain in dB that blocks really use, apart from the knob's value so that the two can
    // differ. Atomic, because a state may be loaded on one thread while another renders.
    std::atomic<double> appliedGainDb { 0.0 };
    std::mutex audioLock;
    std::atomic<bool> saving { false };
    std::atomic<bool> fadeRestart { false };
    juce::int64 fadeSamples = 0;
    std::vector<double> echoLine;
    int echoWrite = 0;
    std::optional<juce::int64> expectedPosition;
    bool previousBlockSounded = false;
    // Nothing sets it back to false, so after one backward jump the instance stays silent for
    // good, even through reset() and prepare().
    bool brokenByJump = false;
    // Per note, in the units of samplesSinceStart.
    std::array<juce::int64, 128> lastNoteOff {};
    std::array<bool, 128> stuckNotes {};
    std::atomic<bool> loadingState { false };
    bool hasBeenPrepared = false;
    double rate = 48000.0;
    std::array<double, maximumChannels> toneMemory {};
    juce::int64 samplesSinceStart = 0;
    std::array<Voice, 128> voices {};
    double dronePhase = 0.0;
    // Each instance draws other phases than the one before it, the same ones on every run, so a
    // test on them reads the same figures each time.
    juce::Random random { nextInstanceSeed() };
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Reads the environment anew for each instance, so changing the variable affects the instances
    // made afterwards and not those already alive.
    return new TestSoftwareProcessor();
}
