#include "signal/VhFftWisdom.h"

#include "core/VhTextFileReplace.h"
#include "core/VhUserFolders.h"

#include <fftw3.h>

#include <cstdlib>
#include <string>

juce::File fftWisdomFile()
{
    const auto cache = vhUserFolder (VhUserFolderKind::cache).folder;
    return cache != juce::File() ? cache.getChildFile ("fftw-wisdom") : juce::File();
}

bool importFftWisdom (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    // FFTW reads the text up to its first zero byte; a file that holds one is no wisdom.
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (text.find ('\0') != std::string::npos)
        return false;
    return fftw_import_wisdom_from_string (text.c_str()) != 0;
}

juce::String fftWisdomText()
{
    char* text = fftw_export_wisdom_to_string();
    if (text == nullptr)
        return {};
    const juce::String copy (text);
    std::free (text);
    return copy;
}

bool exportFftWisdom (const juce::File& file, const juce::String& text)
{
    return writeTextFileReplacing (file, text);
}
