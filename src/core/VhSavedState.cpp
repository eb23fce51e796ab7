/*
 * Decides whether a saved state holds anything of the plug-in's own by unwrapping it in layers:
 * JUCE's binary block to XML, the XML to two base64 streams, each stream to the bytes before a
 * JUCE trailer. A missing stream counts as empty, but data that cannot be decoded counts as not
 * empty, so an unknown format is never reported as nothing.
 */
#include "core/VhSavedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace
{
constexpr const char* juceTrailerTag = "JUCEPrivateData";

/** The stream without a trailing JUCE wrapper block: a zero int64, the private data, its size as
    int64 and the tag. A stream without the tag comes back unchanged. */
size_t sizeWithoutJuceTrailer (const juce::MemoryBlock& stream)
{
    const auto tagSize = std::strlen (juceTrailerTag);
    const auto size = stream.getSize();
    // The 16 bytes are the two int64 values; testing the size first keeps the memcmp and the size
    // read inside the block.
    if (size < tagSize + 16
        || std::memcmp (static_cast<const char*> (stream.getData()) + size - tagSize, juceTrailerTag, tagSize) != 0)
        return size;

    const auto privateSize = (juce::int64) juce::ByteOrder::littleEndianInt64 (
        static_cast<const char*> (stream.getData()) + size - tagSize - 8);
    // A private size of 1 makes the trailer 1 + 16 + 15 = 32 bytes, so a 32-byte stream leaves 0.
    // The unsigned sum cannot overflow, and a negative size is refused below.
    const auto trailer = (juce::uint64) privateSize + 16 + tagSize;
    if (privateSize < 0 || trailer > size)
        return size;
    return size - (size_t) trailer;
}

bool streamIsEmpty (const juce::XmlElement& frame, const char* name)
{
    const auto* element = frame.getChildByName (name);
    if (element == nullptr)
        return true;
    juce::MemoryBlock stream;
    if (! stream.fromBase64Encoding (element->getAllSubText()))
        return false;
    return sizeWithoutJuceTrailer (stream) == 0;
}
} // namespace

bool vhSavedStateIsEmpty (const juce::MemoryBlock& state)
{
    if (state.isEmpty())
        return true;
    const auto frame = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (frame == nullptr || ! frame->hasTagName ("VST3PluginState"))
        return false;
    return streamIsEmpty (*frame, "IComponent") && streamIsEmpty (*frame, "IEditController");
}
