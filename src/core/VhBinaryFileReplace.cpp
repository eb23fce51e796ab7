#include "core/VhBinaryFileReplace.h"

bool writeBinaryFileReplacing (const juce::File& target, const std::function<bool (const juce::File& temporary)>& write)
{
    // Replacing a folder would delete everything in it for the sake of one file.
    if (target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    if (! write (temporary.getFile()))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

bool writeBinaryFileReplacing (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return writeBinaryFileReplacing (target,
                                     [&bytes] (const juce::File& temporary)
                                     {
                                         juce::FileOutputStream out (temporary);
                                         if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
                                             return false;
                                         out.flush();
                                         return ! out.getStatus().failed();
                                     });
}
