/*
 * Checks when vhSavedStateIsEmpty calls a saved plug-in state empty. The helpers build the layers
 * from the inside out: withJuceTrailer puts the trailer after a plug-in's own bytes, and hostFrame
 * turns that into Base64 text inside XML in binary form. The table pairs such blocks with the
 * expected answer: wrapping alone is empty, while own data, or bytes that are no frame, are not.
 */
#include <gtest/gtest.h>

#include "core/VhSavedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
/** A plug-in's own bytes followed by the private trailer a JUCE-built plug-in appends. */
juce::MemoryBlock withJuceTrailer (const juce::String& own)
{
    juce::MemoryOutputStream stream;
    stream << own;
    juce::MemoryOutputStream extra;
    extra.writeInt64 (0);
    extra.writeBool (false); // bypass
    extra.writeInt (0);      // program
    // The count leaves out the leading eight bytes: 8 + 1 + 4 = 13 bytes are in the stream when it
    // is taken, so 5 is written.
    extra.writeInt64 ((juce::int64) extra.getDataSize() - 8);
    extra << "JUCEPrivateData";
    stream.write (extra.getData(), extra.getDataSize());
    return stream.getMemoryBlock();
}

/** The host's frame around a component stream. */
juce::MemoryBlock hostFrame (const juce::MemoryBlock& component)
{
    juce::XmlElement frame ("VST3PluginState");
    frame.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (frame, block);
    return block;
}
} // namespace

TEST (SavedState, LooksThroughTheHostFrameAndTheWrapperTrailer)
{
    struct Case { const char* what; juce::MemoryBlock block; bool empty; };
    const Case cases[] = {
        { "nothing at all", {}, true },
        { "the frame around the trailer alone", hostFrame (withJuceTrailer ("")), true },
        { "the frame around an empty stream", hostFrame ({}), true },
        { "own data before the trailer", hostFrame (withJuceTrailer ("<state gain=\"0.5\"/>")), false },
        { "own data without a trailer", hostFrame (juce::MemoryBlock ("abc", 3)), false },
        { "a block that is no host frame", juce::MemoryBlock ("abc", 3), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vhSavedStateIsEmpty (c.block), c.empty) << c.what;
}
