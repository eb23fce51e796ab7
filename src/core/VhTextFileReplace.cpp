#include "core/VhTextFileReplace.h"

bool writeTextFileReplacing (const juce::File& target, const juce::String& text)
{
    // Replacing a folder would delete everything in it for the sake of one text file.
    if (target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.writeText (text, false, false, nullptr))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
