/*
 * Couples a renderer that works in blocks to an audio device that runs in its own time, through
 * two rings of stereo frames. exchangeBlock queues a block in the outgoing ring, then waits until
 * as many frames have been recorded in the incoming one; the device callback drains the first and
 * fills the second. The frame counters, active and ranDry are shared by both threads and touched
 * only under fifoLock. A new run has to begin with reset, which alone clears a give-up or a dry
 * stream.
 */
#include "signal/VhHardwareProcessor.h"

#include "signal/VhDeviceUsers.h"

namespace
{
juce::String pairName (int pair)
{
    return juce::String (2 * pair + 1) + "/" + juce::String (2 * pair + 2);
}

// The mask works as a modulo only because ringFrames is a power of two: frame 524293 lands at
// index 5.
int ringIndex (juce::int64 frame)
{
    return (int) (frame & (VhHardwareProcessor::ringFrames - 1));
}
} // namespace

VhHardwareProcessor::VhHardwareProcessor (juce::AudioDeviceManager& manager, int outPair, int inPair)
    : deviceManager (&manager), outputPair (outPair), inputPair (inPair)
{
    outFifo.clear();
    inFifo.clear();
    vhdeviceusers::add (manager);
    // Registered last: from here on the device thread may enter the callback, so the rings have to
    // be ready.
    deviceManager->addAudioCallback (this);
}

VhHardwareProcessor::~VhHardwareProcessor()
{
    deviceManager->removeAudioCallback (this);
    vhdeviceusers::remove (*deviceManager);
}

const juce::String VhHardwareProcessor::getName() const
{
    return "Hardware  out " + pairName (outputPair) + "  in " + pairName (inputPair);
}

void VhHardwareProcessor::prepareToPlay (double, int)
{
    reset();
}

void VhHardwareProcessor::reset()
{
    {
        // Old samples stay in the rings, but with the counters at zero they are overwritten before
        // they can be read. The inner scope frees fifoLock before errorLock is taken.
        const juce::SpinLock::ScopedLockType guard (fifoLock);
        outWritten = outRead = inWritten = inRead = 0;
        active = false;
        ranDry = false;
    }
    giveUps.store (0);
    const juce::SpinLock::ScopedLockType guard (errorLock);
    error.clear();
}

void VhHardwareProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    exchangeBlock (buffer);
    midi.clear();
}

void VhHardwareProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    exchangeBlock (buffer);
    midi.clear();
}

void VhHardwareProcessor::fillInPluginDescription (juce::PluginDescription& description) const
{
    description.name = getName();
    description.descriptiveName = getName();
    description.pluginFormatName = "Hardware";
    description.numInputChannels = 2;
    description.numOutputChannels = 2;
}

void VhHardwareProcessor::setMeasuredLatency (int samples)
{
    setLatencySamples (samples);
    updateHostDisplay (ChangeDetails().withLatencyChanged (true));
}

juce::String VhHardwareProcessor::getError() const
{
    const juce::SpinLock::ScopedLockType guard (errorLock);
    return error;
}

void VhHardwareProcessor::keepError (const juce::String& text)
{
    const juce::SpinLock::ScopedLockType guard (errorLock);
    error = text;
}

juce::String VhHardwareProcessor::deviceProblem() const
{
    auto* device = deviceManager->getCurrentAudioDevice();
    if (device == nullptr || ! device->isPlaying())
        return "no audio device is running";
    // Counts open channels, because the callback indexes its arrays by 2 * pair. The pair's left
    // channel is enough: pair 1 passes with three channels, and the callback then skips the right
    // output or records zeros for the right input.
    if (device->getActiveOutputChannels().countNumberOfSetBits() <= 2 * outputPair)
        return "the audio interface has no output " + pairName (outputPair);
    if (device->getActiveInputChannels().countNumberOfSetBits() <= 2 * inputPair)
        return "the audio interface has no input " + pairName (inputPair);
    return {};
}

void VhHardwareProcessor::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                            float* const* outputs, int numOutputs, int numSamples,
                                                            const juce::AudioIODeviceCallbackContext&)
{
    const juce::SpinLock::ScopedLockType guard (fifoLock);
    // Frames the loop below does not reach, and channels outside the pair, have to play silence.
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);

    const int outLeft = 2 * outputPair, inLeft = 2 * inputPair;
    auto channel = [] (const float* const* data, int count, int index) -> const float*
    { return index < count ? data[index] : nullptr; };
    const float* inL = channel (inputs, numInputs, inLeft);
    const float* inR = channel (inputs, numInputs, inLeft + 1);
    float* outL = outLeft < numOutputs ? outputs[outLeft] : nullptr;
    float* outR = outLeft + 1 < numOutputs ? outputs[outLeft + 1] : nullptr;

    // Each full pass plays one frame and records one, so inWritten stays equal to outRead and the
    // delay cannot drift. A pass that cannot do both does neither, and the rest of the device's
    // block is left out on both sides.
    for (int i = 0; i < numSamples; ++i)
    {
        if (active && outRead >= outWritten)
            ranDry = true;
        if (! active || outRead >= outWritten || inWritten - inRead >= ringFrames)
            break;
        const int from = ringIndex (outRead), to = ringIndex (inWritten);
        if (outL != nullptr)
            outL[i] = outFifo.getSample (0, from);
        if (outR != nullptr)
            outR[i] = outFifo.getSample (1, from);
        ++outRead;
        inFifo.setSample (0, to, inL != nullptr ? inL[i] : 0.0f);
        inFifo.setSample (1, to, inR != nullptr ? inR[i] : 0.0f);
        ++inWritten;
    }
}

bool VhHardwareProcessor::streamRanDry() const
{
    const juce::SpinLock::ScopedLockType guard (fifoLock);
    return ranDry;
}

template <typename Sample>
bool VhHardwareProcessor::tryQueue (const juce::AudioBuffer<Sample>& block)
{
    const int n = block.getNumSamples();
    const juce::SpinLock::ScopedLockType guard (fifoLock);
    // A run opens with a stretch of silence, so that the device always has frames queued while
    // the renderer takes back a block and makes the next: a frame the device plays from an empty
    // queue would shift everything after it against its echo.
    const int lead = active ? 0 : preRollFrames;
    // All or nothing: a refusal changes no state, so the caller can try again. A first block of
    // 512 needs 33280 free frames; one above 491520 can never fit beside the lead.
    if (outWritten + lead + n - outRead > ringFrames)
        return false;
    for (int i = 0; i < lead; ++i)
    {
        const int at = ringIndex (outWritten++);
        outFifo.setSample (0, at, 0.0f);
        outFifo.setSample (1, at, 0.0f);
    }
    const int right = block.getNumChannels() > 1 ? 1 : 0;
    for (int i = 0; i < n; ++i)
    {
        const int at = ringIndex (outWritten + i);
        outFifo.setSample (0, at, (float) block.getSample (0, i));
        outFifo.setSample (1, at, (float) block.getSample (right, i));
    }
    outWritten += n;
    active = true;
    return true;
}

// Takes the oldest n frames, not the echo of the block just queued. With blocks of 512 the first
// gets what was recorded while frames 0 to 511 of the lead played; its own audio is queued from
// frame 32768 on.
template <typename Sample>
bool VhHardwareProcessor::tryCollect (juce::AudioBuffer<Sample>& block)
{
    const int n = block.getNumSamples();
    const juce::SpinLock::ScopedLockType guard (fifoLock);
    if (inWritten - inRead < n)
        return false;
    for (int i = 0; i < n; ++i)
    {
        const int at = ringIndex (inRead + i);
        block.setSample (0, i, (Sample) inFifo.getSample (0, at));
        if (block.getNumChannels() > 1)
            block.setSample (1, i, (Sample) inFifo.getSample (1, at));
    }
    // In an unbroken run outWritten is now ahead of inRead by exactly the lead, so at 48 kHz the
    // caller has at most about 0.68 s to bring the next block.
    inRead += n;
    return true;
}

template <typename Sample>
bool VhHardwareProcessor::exchangeBlock (juce::AudioBuffer<Sample>& block, const std::function<bool()>* cancelled)
{
    auto silence = [&block]
    {
        if (! block.hasBeenCleared())
            block.clear();
        return false;
    };
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return true;
    // Without this each further block would wait out its own deadline: 128 blocks at 10000 ms
    // would take over 21 minutes.
    if (giveUps.load() > 0)
        return silence();
    // Only the run's last block may let the device play everything out: when another follows,
    // the stream was broken before it.
    if (streamRanDry())
    {
        keepError ("the stream to the hardware ran dry (a pause longer than its lead of "
                   + juce::String (preRollFrames) + " frames), so what came back would not line up");
        return silence();
    }

    // The clock starts afresh for each block and covers both loops below together.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // One wait, polled every millisecond: the device may stop, the run may be cancelled, or the
    // deadline may pass while the block is still queued or not yet back.
    auto waitedOut = [&]
    {
        if (auto problem = deviceProblem(); problem.isNotEmpty())
        {
            keepError (problem);
            return true;
        }
        // A cancel leaves no error and counts as no give-up. The inner test is needed because
        // calling an empty std::function throws.
        if (cancelled != nullptr && *cancelled && (*cancelled)())
            return true;
        if (juce::Time::getMillisecondCounterHiRes() - start > giveUpMs.load())
        {
            giveUps.fetch_add (1);
            keepError ("no audio came back from the hardware");
            return true;
        }
        juce::Thread::sleep (1);
        return false;
    };

    // Has to precede queueing: with room in the ring the first tryQueue succeeds without waitedOut
    // ever looking at the device.
    if (auto problem = deviceProblem(); problem.isNotEmpty())
    {
        keepError (problem);
        return silence();
    }
    while (! tryQueue (block))
        if (waitedOut())
            return silence();
    while (! tryCollect (block))
        if (waitedOut())
            return silence();
    return true;
}

template bool VhHardwareProcessor::exchangeBlock (juce::AudioBuffer<float>&, const std::function<bool()>*);
template bool VhHardwareProcessor::exchangeBlock (juce::AudioBuffer<double>&, const std::function<bool()>*);
