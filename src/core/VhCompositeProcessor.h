#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/VhPlayHead.h"

/** Common ground of the processors that run other plug-ins as one stereo plug-in (the chain and
    the A-minus-B processor): a stereo "Input" and "Output" bus, no MIDI, no editor, one program
    and no state of their own. */
class VhCompositeProcessor : public juce::AudioPluginInstance
{
public:
    VhCompositeProcessor();

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    /** Prepares a processor that this one runs, in this processor's precision where the inner
        one supports it, so that it is never handed blocks of a precision it was not set up for.
        A change of precision releases it first: a hosted plug-in only re-reads the precision
        when it is set up afresh. */
    void prepareInner (juce::AudioProcessor& inner, double rate, int block) const;

    /** The largest of 2 and the processor's input and output channel counts. */
    static int workingChannels (const juce::AudioProcessor& processor);

    /** A view of numChannels x numSamples onto the scratch buffer (grown when too small, never
        shrunk), cleared, with channels 0 and 1 of the block copied in unless the block is
        marked silent. Channels 2 and up stay silent. */
    template <typename Sample>
    static juce::AudioBuffer<Sample> inputView (const juce::AudioBuffer<Sample>& block, juce::AudioBuffer<Sample>& scratch,
                                                int numChannels, int numSamples)
    {
        if (scratch.getNumChannels() < numChannels || scratch.getNumSamples() < numSamples)
            scratch.setSize (juce::jmax (numChannels, scratch.getNumChannels()),
                             juce::jmax (numSamples, scratch.getNumSamples()), true, false, true);

        juce::AudioBuffer<Sample> view (scratch.getArrayOfWritePointers(), numChannels, numSamples);
        view.clear();

        if (! block.hasBeenCleared())
            for (int ch = 0; ch < juce::jmin (2, block.getNumChannels()); ++ch)
                view.copyFrom (ch, 0, block, ch, 0, numSamples);
        return view;
    }

    /** Runs one inner processor over a view with an emptied MIDI buffer and moves its play head
        on by the block. */
    template <typename Sample>
    static void runInner (juce::AudioProcessor& inner, juce::AudioBuffer<Sample>& view, juce::MidiBuffer& midi)
    {
        midi.clear();
        inner.processBlock (view, midi);
        VhPlayHead::advance (inner, view.getNumSamples());
    }
};
