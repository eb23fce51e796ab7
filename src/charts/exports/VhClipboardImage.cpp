#include "charts/exports/VhClipboardImage.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
// xclip reads the file and hands the selection to a background copy of itself before it returns.
constexpr int xclipWaitMs = 10000;

/** A fresh folder only this user can enter (mkdtemp makes it 0700), removed with its contents. */
struct PrivateFolder
{
    PrivateFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("keldara-clip-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (juce::String (pattern));
    }
    ~PrivateFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }
    PrivateFolder (const PrivateFolder&) = delete;
    PrivateFolder& operator= (const PrivateFolder&) = delete;

    juce::File folder;
};
} // namespace

bool copyPngToClipboard (const juce::Image& image, const VhProcessRunner& run)
{
    if (! image.isValid())
        return false;
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;

    const PrivateFolder temporary;
    if (temporary.folder == juce::File())
        return false;
    const auto file = temporary.folder.getChildFile ("chart.png");
    if (! file.replaceWithData (png.getData(), png.getDataSize()))
        return false;
    return run ({ "xclip", "-selection", "clipboard", "-t", "image/png", "-i", file.getFullPathName() }, xclipWaitMs);
}
