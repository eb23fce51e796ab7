/*
 * Plays test signals through a plug-in instance block by block and collects its first output
 * channel. Probe renders pass through one chunk routine, which fills the buffer with input,
 * silence or script notes, runs the plug-in, moves the play head and replaces non-finite samples
 * while counting them. A separate renderer plays MIDI supplied by a callback. The shared
 * instrument flag chooses between audio and notes on each block, so it must be set before a render
 * starts. An instance has to be prepared before it is rendered, with blocks no longer than it was
 * prepared for.
 */
#include "softwaretests/VhSoftwareRenderers.h"

#include "softwaretests/VhScriptHead.h"
#include "softwaretests/VhSoftwareProbe.h"

#include <cmath>

namespace vhstress
{
std::atomic<bool> instrumentUnderTest { false };

namespace
{
constexpr int probeMidiBytes = 2048;
constexpr int noteMidiBytes = 8192;
constexpr int noteBlock = 512;
constexpr double leadInSeconds = 0.25;

int channelsOf (const juce::AudioPluginInstance& instance)
{
    // Two channels are the minimum because input is copied to channels 0 and 1 and keptSample
    // reads both, even for a mono plug-in.
    return std::max ({ 2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels() });
}

/** Channel 0's sample, or 0 when channel 0 or 1 is not finite (then counted). */
float keptSample (const juce::AudioBuffer<float>& buffer, int i, int& nonFinite)
{
    const float left = buffer.getSample (0, i);
    const float right = buffer.getSample (1, i);
    if (std::isfinite (left) && std::isfinite (right))
        return left;
    ++nonFinite;
    return 0.0f;
}
} // namespace

void sleepOffMessageThread (int ms)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        juce::Thread::sleep (ms);
}

// playHead stays null when the plug-in has no play head or one of another type; the position is
// then neither moved nor rewound. The head is looked up only here, so install it before making the
// renderer.
ProbeRenderer::ProbeRenderer (juce::AudioPluginInstance& plugin, int blockSize)
    : playHead (dynamic_cast<ScriptHead*> (plugin.getPlayHead())),
      instance (plugin),
      buffer (channelsOf (plugin), std::max (1, blockSize))
{
    midi.ensureSize (probeMidiBytes);
}

void ProbeRenderer::process (int n)
{
    // The view shares the buffer's memory and only shortens it to n samples, so n must not exceed
    // the size given to the constructor.
    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
    instance.processBlock (view, midi);
    // Cleared after the block, not before, so that events queued ahead of it, such as
    // addAllNotesOff's, are played once and not repeated.
    midi.clear();
    if (playHead != nullptr)
        playHead->position += n;
}

void ProbeRenderer::renderSilence (std::int64_t total, int block)
{
    // Silence for an instrument too: a script note here would fall before the render's own
    // script, just after the note-offs that clear the instrument.
    for (std::int64_t done = 0; done < total;)
    {
        const int n = (int) std::min<std::int64_t> (std::min (block, buffer.getNumSamples()), total - done);
        playBlock (nullptr, nullptr, n, false);
        done += n;
    }
}

std::vector<float> ProbeRenderer::render (const std::vector<float>& input, int block,
                                          const std::function<void (int, std::int64_t)>& callback)
{
    std::vector<float> output (input.size(), 0.0f);
    // A block larger than the buffer is cut to the buffer's size, so the callback's chunk index
    // counts these steps, not the requested blocks.
    const int step = std::min (block, buffer.getNumSamples());
    int chunk = 0;
    for (size_t done = 0; done < input.size(); ++chunk)
    {
        const int n = (int) std::min<size_t> ((size_t) step, input.size() - done);
        if (callback)
            callback (chunk, (std::int64_t) done);
        renderBlock (input.data() + done, output.data() + done, n);
        done += (size_t) n;
    }
    return output;
}

void ProbeRenderer::renderBlock (const float* input, float* output, int n)
{
    playBlock (input, output, n, instrumentUnderTest.load());
}

void ProbeRenderer::playBlock (const float* input, float* output, int n, bool playScript)
{
    buffer.clear();
    // With the script playing, input is ignored and the audio buffer stays silent; only n still
    // matters.
    if (playScript)
        addScriptNotes (n);
    else if (input != nullptr)
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, n);
    process (n);
    // Runs even without an output, so bad samples during silence are counted too.
    for (int i = 0; i < n; ++i)
    {
        const float kept = keptSample (buffer, i, nonFinite);
        if (output != nullptr)
            output[i] = kept;
    }
}

void ProbeRenderer::addScriptNotes (int n)
{
    const double rate = instance.getSampleRate() > 0.0 ? instance.getSampleRate() : 48000.0;
    for (const auto& event : probeNoteScript())
    {
        // Turns the event's time into an offset within this chunk: at 48 kHz the note-on at 0.5013
        // s is sample 24062, so in a chunk starting at 23552 it lands at offset 510. Events
        // outside the chunk are skipped.
        const auto offset = (std::int64_t) (rate * event.seconds) - scriptPosition;
        if (offset < 0 || offset >= n)
            continue;
        // The script spans notes 48 to 72, so transpose must stay within -48 to 55 to give valid
        // MIDI notes.
        const int note = transpose + event.note;
        midi.addEvent (event.on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) scriptVelocity)
                                : juce::MidiMessage::noteOff (1, note, (juce::uint8) 0),
                       (int) offset);
    }
    scriptPosition += n;
    const auto cycle = (std::int64_t) (rate * scriptCycleSeconds);
    if (scriptPosition >= cycle)
        scriptPosition -= cycle;
}

void ProbeRenderer::addAllNotesOff()
{
    for (int note = 0; note < 128; ++note)
        midi.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), 0);
}

NoteRenderer::NoteRenderer (juce::AudioPluginInstance& plugin, double rate)
    : instance (plugin), sampleRate (rate), buffer (channelsOf (plugin), noteBlock)
{
    midi.ensureSize (noteMidiBytes);
}

std::vector<float> NoteRenderer::render (double seconds, const std::function<void (int, juce::MidiBuffer&)>& callback)
{
    // Whole blocks are played, so the render can be longer than asked: 1 s at 48 kHz takes 94
    // blocks, or 48128 samples.
    const int blocks = blocksFor (seconds, sampleRate);
    std::vector<float> output;
    output.reserve ((size_t) blocks * noteBlock);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        midi.clear();
        if (callback)
            callback (b, midi);
        instance.processBlock (buffer, midi);
        advancePlayHead (instance, noteBlock);
        for (int i = 0; i < noteBlock; ++i)
            output.push_back (keptSample (buffer, i, nonFinite));
    }
    return output;
}

Render renderAfterReset (juce::AudioPluginInstance& instance, const std::vector<float>& input, double sampleRate, int block,
                         const std::function<void (int, std::int64_t)>& callback, int transpose)
{
    instance.reset();
    ProbeRenderer renderer (instance, block);
    renderer.transpose = transpose;
    // The note-offs are only queued here; the first block of silence delivers them, so held notes
    // can fade before the script begins.
    if (instrumentUnderTest.load())
        renderer.addAllNotesOff();
    renderer.renderSilence ((std::int64_t) (sampleRate * leadInSeconds), block);
    // The lead-in has moved the head on, so it is rewound to make the render start at time 0. The
    // script needs no rewind, since silence does not advance it.
    if (renderer.playHead != nullptr)
        renderer.playHead->position = 0;
    Render result;
    result.samples = renderer.render (input, block, callback);
    result.nonFinite = renderer.nonFinite;
    return result;
}

void prepareInstance (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, bool realtime)
{
    // Resources are released before the layout changes, and the real-time flag, rate and block
    // size are set before prepareToPlay so that the plug-in can read them there.
    instance.releaseResources();
    instance.setNonRealtime (! realtime);
    instance.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
}

double measureSettleSeconds (juce::AudioPluginInstance& instance, double sampleRate, bool expectSound)
{
    constexpr double limitSeconds = 8.0;
    constexpr double toneHz = 220.0;
    constexpr double toneAmplitude = 0.25;
    const bool instrument = instrumentUnderTest.load();
    // An instrument's pass lasts one script cycle, so successive passes hold the same notes and
    // their levels can be compared.
    const double passSeconds = instrument ? 1.6 : 0.25;
    const double toleranceDb = instrument ? 0.5 : 0.05;
    const int chunk = std::max (1, (int) std::ceil (sampleRate * passSeconds / noteBlock)) * noteBlock;

    ProbeRenderer renderer (instance, noteBlock);
    std::vector<float> tone ((size_t) chunk);
    std::int64_t k = 0;
    double previous = -1.0;
    int steadyCount = 0;
    for (int pass = 1;; ++pass)
    {
        // k runs on across passes, which keeps the tone's phase continuous; a restart would add a
        // click to each pass.
        for (auto& sample : tone)
            sample = (float) (std::sin ((double) k++ * juce::MathConstants<double>::twoPi * toneHz / sampleRate) * toneAmplitude);
        const double level = rmsOf (renderer.render (tone, noteBlock));
        const double elapsed = (double) pass * chunk / sampleRate;

        // The starting value of -1 keeps the first pass from counting as steady. Two silent passes
        // count as steady only when no sound is expected; otherwise the wait goes on for a plug-in
        // that is slow to start.
        const bool steady = (previous > 0.0 && std::abs (20.0 * std::log10 (std::max (1.0e-12, level / previous))) < toleranceDb)
                            || (previous == 0.0 && level < 1.0e-9 && ! expectSound);
        steadyCount = steady ? steadyCount + 1 : 0;
        if (steady && steadyCount >= 2 && pass >= 3)
            return elapsed;
        // Checked after whole passes, so the tone can run slightly over: at 48 kHz a pass is 0.256
        // s and the 32nd ends at 8.192 s. The result counts audio played, not the pauses between
        // passes.
        if (elapsed >= limitSeconds)
            return elapsed;
        previous = level;
        sleepOffMessageThread (30);
    }
}
} // namespace vhstress
