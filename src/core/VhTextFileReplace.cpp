/*
 * Passes on the UTF-8 bytes without the terminating zero that sizeInBytes counts: "abc" gives 3.
 */
#include "core/VhTextFileReplace.h"

#include "core/VhBinaryFileReplace.h"

VhFileWrite writeTextFileReplacing (const juce::File& target, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    return writeBinaryFileReplacing (target, juce::MemoryBlock (utf8.getAddress(), utf8.sizeInBytes() - 1));
}
