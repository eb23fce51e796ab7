/*
 * Steps from chunk header to chunk header, skipping the contents, until it meets the data chunk, a
 * fault or the end of the file.
 */
#include "signal/VhWavChunks.h"

#include <cstring>

namespace
{
bool isChunkId (const char* bytes, const char* id)
{
    return std::memcmp (bytes, id, 4) == 0;
}

/** A chunk's id as text, trailing spaces dropped and anything but printable ASCII shown as "?". */
juce::String chunkName (const char* id)
{
    juce::String name;
    for (int i = 0; i < 4; ++i)
        name << (id[i] > ' ' && id[i] < 127 ? id[i] : id[i] == ' ' ? ' ' : '?');
    return name.trimEnd();
}
} // namespace

juce::String vhWavChunkFault (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    char head[12] {};
    if (in.read (head, 12) != 12 || ! (isChunkId (head, "RIFF") || isChunkId (head, "RF64")) || ! isChunkId (head + 8, "WAVE"))
        return {};

    const auto fileBytes = in.getTotalLength();
    bool hasFormat = false;
    for (;;)
    {
        char id[4] {};
        if (in.read (id, 4) != 4)
            break;
        // Going through uint32 keeps a size with its top bit set positive: 0xFFFFFFF0 becomes
        // 4294967280, not -16, which would pass the size test and move the walk backwards.
        const auto size = (juce::int64) (juce::uint32) in.readInt();
        // Tested before the size, so a data chunk's own size is not judged.
        if (isChunkId (id, "data"))
            return hasFormat ? juce::String() : juce::String ("its data chunk comes before its fmt chunk");
        if (size > fileBytes - in.getPosition())
            return "its " + chunkName (id) + " chunk claims " + juce::String (size) + " bytes, more than the file holds";
        hasFormat = hasFormat || isChunkId (id, "fmt ");
        // Chunks are padded to even lengths: a size of 5 advances 6 bytes.
        if (! in.setPosition (in.getPosition() + size + (size & 1)))
            break;
    }
    return hasFormat ? juce::String() : juce::String ("it has no fmt chunk");
}
