/*
 * Plays sound through a JUCE audio device in one of two modes: rendered signals held in memory, or
 * a looped source run live through two plug-in slots. Starting either mode stops the previous one,
 * fills in the state and only then registers the callback, from where the device drives each block
 * and renderMode picks the path. Source choice, output gain and seek requests reach a running
 * block through stored values that it loads or exchanges. Stopping unregisters the callback before
 * that state is released.
 */
#include "signal/VhAuditionEngine.h"

#include "core/VhPlayHead.h"
#include "signal/VhAudioFileReader.h"
#include "signal/VhDeviceUsers.h"
#include "signal/VhLcg48.h"
#include "signal/VhLiveSignals.h"

#include <cmath>
#include <limits>

namespace
{
const char* const deviceKey = "audio.device";
// The noise repeats after this many samples: 8 seconds at 48000 Hz, 4 at 96000 Hz.
constexpr int monitorNoiseLength = 384000;

// Decibels to an amplitude factor: 0 dB gives 1, -20 dB gives 0.1.
float gainFactor (double db)
{
    return (float) std::pow (10.0, db / 20.0);
}
} // namespace

// Allocates, so it is called before the callback is registered. The zeros make the first delay
// outputs silent.
void VhAuditionEngine::DelayLine::reset (int samples)
{
    delay = juce::jmax (0, samples);
    left.assign ((size_t) juce::jmax (1, delay), 0.0f);
    right.assign ((size_t) juce::jmax (1, delay), 0.0f);
    index = 0;
}

// The buffers form a ring of delay cells: each swap stores the new sample and hands back the one
// stored delay calls earlier. With a delay of 3, the sample from call 0 comes out at call 3. It
// has to be called once per frame.
void VhAuditionEngine::DelayLine::apply (float& l, float& r) noexcept
{
    if (delay <= 0)
        return;
    std::swap (left[(size_t) index], l);
    std::swap (right[(size_t) index], r);
    index = (index + 1) % delay;
}

VhAuditionEngine::VhAuditionEngine (VhSlotManager* slotManagerToUse, VhSettings* settingsToUse)
    : slotManager (slotManagerToUse), settings (settingsToUse)
{
    const double db = settings != nullptr ? settings->file->getDoubleValue ("audio.outputGainDb", 0.0) : 0.0;
    outputGain.exchange (gainFactor (db));
}

VhAuditionEngine::~VhAuditionEngine()
{
    stop();
}

// Returns an empty text on success, also when a device is already open, which is then used as it
// stands. Without saved state, JUCE picks a default device with no inputs and two outputs.
juce::String VhAuditionEngine::openDevice()
{
    if (deviceManager.getCurrentAudioDevice() != nullptr)
        return {};

    std::unique_ptr<juce::XmlElement> state;
    if (settings != nullptr)
    {
        const auto text = settings->file->getValue (deviceKey);
        if (text.isNotEmpty())
            state = juce::parseXML (text);
    }
    return deviceManager.initialise (0, 2, state.get(), true);
}

void VhAuditionEngine::saveDeviceState()
{
    if (settings == nullptr)
        return;
    // JUCE may return null when no device was chosen explicitly; the stored setting then stays as
    // it was.
    if (const auto state = deviceManager.createStateXml())
    {
        settings->file->setValue (deviceKey, state->toString());
        settings->saveNowIfNeeded();
    }
}

juce::String VhAuditionEngine::startCallback()
{
    if (deviceManager.getCurrentAudioDevice() == nullptr)
        return noDeviceError;
    // With a device open, JUCE calls audioDeviceAboutToStart from within this call and blocks may
    // follow at once, so everything they read must be set by now.
    deviceManager.addAudioCallback (this);
    playing = true;
    return {};
}

juce::String VhAuditionEngine::play (VhPlaybackSet set, double startSeconds)
{
    stop();
    playbackSet = std::move (set);
    renderMode = true;
    // Drops a seek left over from an earlier run, which would otherwise override startSeconds in
    // the first block.
    seekRequest.store (-1.0);
    position.store (juce::jmax (0.0, startSeconds) * playbackSet.sampleRate);

    auto error = openDevice();
    if (error.isEmpty())
        error = startCallback();
    // stop() returns early while playing is false, so the mode has to be put back here.
    if (error.isNotEmpty())
        renderMode = false;
    return error;
}

juce::String VhAuditionEngine::startMonitor (const juce::File& file, double gainDbB, double offsetSamples)
{
    // This also leaves renderMode false, which the callback needs in order to take the monitor
    // path.
    stop();
    if (auto error = openDevice(); error.isNotEmpty())
        return error;

    auto* device = deviceManager.getCurrentAudioDevice();
    const double rate = device != nullptr ? device->getCurrentSampleRate() : 48000.0;

    juce::String error;
    loadMonitorSource (file, rate, error);
    if (error.isNotEmpty())
        return error;

    monitorReadIndex = 0;
    monitorGainB = std::pow (10.0, gainDbB / 20.0);
    // A positive offset delays A and a negative one delays B: 12.4 holds A back by 12 samples, -3
    // holds B back by 3, and 0.4 rounds to no delay.
    const auto offset = std::llround (offsetSamples);
    delayA.reset (offset >= 1 ? (int) offset : 0);
    delayB.reset (offset < 0 ? (int) -offset : 0);
    return startCallback();
}

void VhAuditionEngine::loadMonitorSource (const juce::File& file, double rate, juce::String& error)
{
    // A missing path counts as a folder: both monitor pink noise.
    if (file != juce::File() && file.existsAsFile())
    {
        VhAudioFileReader reader (file);
        VhAudioFileChannels channels;
        // At most the first 60 seconds of the left channel are looped. The rate is 0 when the file
        // did not open, which the next test catches.
        const double fileRate = reader.getHeader().sampleRate;
        if (! reader.isOpen() || ! reader.readStart ((juce::int64) (fileRate * 60.0), false, channels))
        {
            error = "could not read " + file.getFileName();
            return;
        }
        auto samples = std::move (channels.left);
        // Rates within 1 Hz of each other are played as they are.
        if (fileRate > 0.0 && rate > 0.0 && std::abs (fileRate - rate) > 1.0)
            samples = vhResampleLagrange (samples, fileRate / rate);
        monitorSource.setSize (1, (int) samples.size());
        monitorSource.copyFrom (0, 0, samples.data(), (int) samples.size());
        return;
    }

    VhLivePinkNoise pink (VhLcg48::seedFromLetters ("VHAB"), 0.315);
    monitorSource.setSize (1, monitorNoiseLength);
    auto* samples = monitorSource.getWritePointer (0);
    for (int i = 0; i < monitorNoiseLength; ++i)
        samples[i] = pink.next();
}

void VhAuditionEngine::stop()
{
    if (! playing)
        return;

    // Comes first: once it returns, the device no longer calls this object, so the playback set
    // and the processors can be changed below.
    deviceManager.removeAudioCallback (this);
    saveDeviceState();
    // A hardware insert streams through the same device: closing it would silence the insert.
    if (vhdeviceusers::count (deviceManager) == 0)
        deviceManager.closeAudioDevice();
    playing = false;

    // Render mode never touched the slots, so only the monitor path goes on to restore them.
    if (renderMode)
    {
        renderMode = false;
        playbackSet = {};
        return;
    }

    if (slotManager == nullptr)
        return;
    for (auto& slot : slotManager->slots)
    {
        if (slot->memberCount() == 0)
            continue;
        const VhPluginSlot::Access access (*slot);
        if (auto* processor = access.processor())
            processor->setNonRealtime (access.isNonRealtime());
    }
}

// Leaves position alone, because a block in progress stores its own position at the end and would
// overwrite it. The next rendered block picks the request up; negative values mean no request,
// hence the clamp.
void VhAuditionEngine::seek (double seconds)
{
    seekRequest.store (juce::jmax (0.0, seconds) * playbackSet.sampleRate);
}

// In seconds, or NaN when no rendered set is playing.
double VhAuditionEngine::playPosition() const
{
    if (! playing || ! renderMode || playbackSet.sampleRate <= 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    return position.load() / playbackSet.sampleRate;
}

void VhAuditionEngine::setOutputGainDb (double db) noexcept
{
    outputGain.store (gainFactor (db));
}

void VhAuditionEngine::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    deviceRate = device->getCurrentSampleRate();
    const int n = device->getCurrentBufferSizeSamples();
    if (renderMode || slotManager == nullptr)
        return;

    int channels = 2;
    for (auto& slot : slotManager->slots)
    {
        const VhPluginSlot::Access access (*slot);
        if (auto* processor = access.processor())
            channels = juce::jmax (channels, processor->getTotalNumInputChannels(),
                                   processor->getTotalNumOutputChannels());
    }
    // Room for at least 8192 samples lets a block larger than the announced size pass without
    // allocating in the callback.
    const int length = juce::jmax (n, 8192);
    bufferA.setSize (channels, length);
    bufferB.setSize (channels, length);
    dryBlock.assign ((size_t) length, 0.0f);
    midi.ensureSize (2048);

    for (auto& slot : slotManager->slots)
    {
        if (slot->memberCount() == 0)
            continue;
        slot->prepare (deviceRate, n);
        const VhPluginSlot::Access access (*slot);
        if (auto* processor = access.processor())
            processor->setNonRealtime (false);
    }
}

void VhAuditionEngine::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs,
                                                         int numOutputs, int numSamples,
                                                         const juce::AudioIODeviceCallbackContext&)
{
    if (numOutputs <= 0 || outputs[0] == nullptr)
        return;
    if (renderMode)
        renderBlock (outputs, numOutputs, numSamples);
    else
        monitorBlock (outputs, numOutputs, numSamples);
}

void VhAuditionEngine::renderBlock (float* const* outputs, int numOutputs, int numSamples)
{
    // The exchange takes the request and clears it in one step, so a seek arriving at that moment
    // is kept for the next block.
    if (const double request = seekRequest.exchange (-1.0); request >= 0.0)
        position.store (request);

    // Here any value but 1 or 2 plays the dry signal, whereas monitorBlock turns 3 into the
    // difference A - B.
    const int chosen = source.load();
    const auto& set = playbackSet;
    const auto& left = chosen == 1 ? set.aLeft : chosen == 2 ? set.bLeft : set.dryLeft;
    const auto& right = chosen == 1 ? set.aRight : chosen == 2 ? set.bRight : set.dryRight;
    const double gain = (chosen == 1 ? set.gainA : chosen == 2 ? set.gainB : 1.0) * outputGain.load();
    // Set samples per device sample: a 44100 Hz set on a 48000 Hz device advances by 0.91875.
    const double step = set.sampleRate / juce::jmax (deviceRate, 1.0);
    const auto usable = juce::jmin (left.size(), right.size());
    float* outLeft = outputs[0];
    float* outRight = numOutputs > 1 ? outputs[1] : nullptr;

    double at = position.load();
    for (int j = 0; j < numSamples; ++j)
    {
        const auto i = (size_t) std::floor (at);
        float l = 0.0f, r = 0.0f;
        // Interpolation needs the following sample too, so silence begins at the last one. At
        // position 10.25 the output is three quarters of sample 10 and one quarter of sample 11.
        if (i + 1 < usable)
        {
            const double fraction = at - (double) i;
            l = (float) ((left[i] + (left[i + 1] - left[i]) * fraction) * gain);
            r = (float) ((right[i] + (right[i + 1] - right[i]) * fraction) * gain);
        }
        outLeft[j] = l;
        if (outRight != nullptr)
            outRight[j] = r;
        at += step;
    }
    for (int c = 2; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
    // The cap stops the reported position at the end of the dry signal while silence plays on.
    position.store (juce::jmin (at, (double) set.dryLeft.size()));
}

void VhAuditionEngine::monitorBlock (float* const* outputs, int numOutputs, int numSamples)
{
    if (numSamples > bufferA.getNumSamples())
    {
        bufferA.setSize (2, numSamples);
        bufferB.setSize (2, numSamples);
    }
    if ((size_t) numSamples > dryBlock.size())
        dryBlock.resize ((size_t) numSamples);

    const auto length = (juce::int64) monitorSource.getNumSamples();
    const float* looped = length > 0 ? monitorSource.getReadPointer (0) : nullptr;
    for (int j = 0; j < numSamples; ++j)
    {
        float s = 0.0f;
        if (looped != nullptr)
        {
            s = looped[monitorReadIndex];
            monitorReadIndex = (monitorReadIndex + 1) % length;
        }
        dryBlock[(size_t) j] = s;
        // Each slot processes its buffer in place, so A and B need their own copies, and dryBlock
        // keeps the unprocessed signal.
        for (auto* buffer : { &bufferA, &bufferB })
        {
            buffer->setSample (0, j, s);
            buffer->setSample (1, j, s);
        }
    }

    const bool a = processSlotLive (0, bufferA, numSamples);
    const bool b = processSlotLive (1, bufferB, numSamples);
    const int chosen = source.load();
    const float gain = outputGain.load();
    const auto gainB = (float) monitorGainB;

    for (int j = 0; j < numSamples; ++j)
    {
        // A slot that did not run contributes silence, not the dry signal. B's gain is applied
        // before the difference is taken, so source 3 compares the adjusted levels.
        float aLeft = a ? bufferA.getSample (0, j) : 0.0f, aRight = a ? bufferA.getSample (1, j) : 0.0f;
        float bLeft = b ? bufferB.getSample (0, j) * gainB : 0.0f, bRight = b ? bufferB.getSample (1, j) * gainB : 0.0f;
        // Both lines run whichever source is chosen; otherwise switching to A or B would first
        // play old samples.
        delayA.apply (aLeft, aRight);
        delayB.apply (bLeft, bRight);

        float l = 0.0f, r = 0.0f;
        switch (chosen)
        {
            case 0: l = r = dryBlock[(size_t) j]; break;
            case 1: l = aLeft; r = aRight; break;
            case 2: l = bLeft; r = bRight; break;
            case 3: l = aLeft - bLeft; r = aRight - bRight; break;
            default: break;
        }
        outputs[0][j] = l * gain;
        if (numOutputs > 1 && outputs[1] != nullptr)
            outputs[1][j] = r * gain;
    }
    for (int c = 2; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
}

bool VhAuditionEngine::processSlotLive (int slotIndex, juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto* slot = slotManager != nullptr ? slotManager->getSlot (slotIndex) : nullptr;
    if (slot == nullptr || slot->memberCount() == 0)
        return false;

    // Only tries the lock: waiting for another thread here would stall the audio callback. A busy
    // slot goes silent for this block instead.
    const VhPluginSlot::Access access (*slot, std::try_to_lock);
    if (! access.holdsLock())
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        return false;
    }
    auto* processor = access.processor();
    if (processor == nullptr)
        return false;

    const int channels = juce::jmax (2, processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    // Keeps the existing content, since channels 0 and 1 already hold the source.
    if (buffer.getNumChannels() < channels)
        buffer.setSize (channels, buffer.getNumSamples(), true);
    // The further channels may still hold the plug-in's output from the previous block.
    for (int c = 2; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, numSamples);
    midi.clear();

    // The buffer is usually longer than the block; this view shares its memory but shows the
    // plug-in exactly numSamples.
    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
    processor->processBlock (view, midi);
    // Reached only after processing, so a block skipped for a busy lock does not advance the play
    // head.
    VhPlayHead::advance (*processor, numSamples);
    return true;
}
