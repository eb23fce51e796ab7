/*
 * Turns MIDI notes into a sum of sine waves for the instrument flavour. render() walks through the
 * events in order, writes the audio up to each one with the voices as they stand, and only then
 * applies it, so notes start and stop on their exact sample. Voices carry their phase from one
 * block to the next until reset() or a note-off frees them.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>

/** The instrument flavour's sound source: one sine per held note, equal-tempered (note 69 is
    440 Hz), peak amplitude 0.5 x velocity / 127, starting at phase 0 on the note-on's sample and
    stopping dead on the note-off's sample. Sixteen voices; a note that arrives when all are busy
    takes the oldest voice. */
class TestSynth
{
public:
    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        /* Sounding voices must go, because their increments were computed for the old rate. */
        reset();
    }

    void reset() { voices = {}; }

    /** Overwrites the first `channels` channels of buffer with the synth's output. */
    template <typename Sample>
    void render (juce::AudioBuffer<Sample>& buffer, const juce::MidiBuffer& midi, int channels)
    {
        int position = 0;
        for (const auto metadata : midi)
        {
            /* Clamped so that an event stamped outside the block still takes effect, at its edge,
               without writing outside the buffer. */
            const int eventPosition = juce::jlimit (0, buffer.getNumSamples(), metadata.samplePosition);
            renderSpan (buffer, channels, position, eventPosition);
            position = eventPosition;
            handle (metadata.getMessage());
        }
        /* Renders what is left after the last event, or the whole block if there was none. */
        renderSpan (buffer, channels, position, buffer.getNumSamples());
    }

private:
    struct Voice
    {
        /* -1 marks a free voice; MIDI note numbers start at 0, so it cannot clash with one. */
        int note = -1;
        /* Counted in cycles from 0 up to 1, not in radians. */
        double phase = 0.0;
        double increment = 0.0;
        double amplitude = 0.0;
        juce::uint64 started = 0;
    };

    template <typename Sample>
    void renderSpan (juce::AudioBuffer<Sample>& buffer, int channels, int start, int end)
    {
        for (int i = start; i < end; ++i)
        {
            double sum = 0.0;
            for (auto& voice : voices)
            {
                if (voice.note < 0)
                    continue;
                sum += voice.amplitude * std::sin (juce::MathConstants<double>::twoPi * voice.phase);
                voice.phase += voice.increment;
                /* Dropping whole cycles keeps the phase small, so a long note loses no precision. */
                voice.phase -= std::floor (voice.phase);
            }
            /* Writes silence too when no voice sounds. The sum is not limited: sixteen voices at
               full velocity can peak near 8. */
            for (int channel = 0; channel < channels; ++channel)
                buffer.setSample (channel, i, (Sample) sum);
        }
    }

    void handle (const juce::MidiMessage& message)
    {
        /* JUCE treats a note-on with velocity 0 as a note-off, so it ends up in stopNote(). MIDI
           channels are ignored. */
        if (message.isNoteOn())
            startNote (message.getNoteNumber(), message.getVelocity());
        else if (message.isNoteOff())
            stopNote (message.getNoteNumber());
        else if (message.isAllNotesOff() || message.isAllSoundOff())
            reset();
    }

    void startNote (int note, int velocity)
    {
        /* A repeated note restarts its own voice, so a note never holds two. */
        auto* chosen = findVoice (note);
        if (chosen == nullptr)
            chosen = findVoice (-1);
        if (chosen == nullptr)
            chosen = &*std::min_element (voices.begin(), voices.end(),
                                         [] (const Voice& a, const Voice& b) { return a.started < b.started; });

        chosen->note = note;
        chosen->phase = 0.0;
        /* Cycles per sample: note 69 at 48 kHz gives 440 / 48000, about 0.00917, and note 81 gives
           twice that. */
        chosen->increment = 440.0 * std::pow (2.0, (note - 69) / 12.0) / sampleRate;
        chosen->amplitude = 0.5 * velocity / 127.0;
        /* Later notes get higher numbers, so the smallest marks the oldest voice when one has to
           be taken. */
        chosen->started = ++noteCounter;
    }

    Voice* findVoice (int note)
    {
        for (auto& voice : voices)
            if (voice.note == note)
                return &voice;
        return nullptr;
    }

    void stopNote (int note)
    {
        for (auto& voice : voices)
            if (voice.note == note)
                voice = {};
    }

    std::array<Voice, 16> voices {};
    /* Not cleared by reset(), which does no harm because only the order of the numbers matters. */
    juce::uint64 noteCounter = 0;
    double sampleRate = 48000.0;
};
