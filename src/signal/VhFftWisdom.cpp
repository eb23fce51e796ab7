#include "signal/VhFftWisdom.h"

#include "core/VhReadableFile.h"
#include "core/VhTextFileReplace.h"
#include "core/VhUserFolders.h"

#include <fftw3.h>

#include <cstdlib>

juce::File fftWisdomFile()
{
    const auto cache = vhUserFolder (VhUserFolderKind::cache).folder;
    return cache != juce::File() ? cache.getChildFile ("fftw-estimated-wisdom") : juce::File();
}

FftWisdomFileText readFftWisdomFile (const juce::File& file)
{
    // A missing file is no problem: the plans are worked out and the file written afterwards.
    if (! file.exists() && ! file.isSymbolicLink())
        return {};
    juce::MemoryBlock bytes;
    if (auto problem = VhReadableFile::load (file, largestFftWisdomFile, bytes); problem.isNotEmpty())
        return { {}, problem };
    return { std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()), {} };
}

bool importFftWisdomText (const std::string& text)
{
    // FFTW reads the text up to its first zero byte; a file that holds one is no wisdom.
    if (text.empty() || text.find ('\0') != std::string::npos)
        return false;
    return fftw_import_wisdom_from_string (text.c_str()) != 0;
}

bool importFftWisdom (const juce::File& file)
{
    const auto read = readFftWisdomFile (file);
    return read.problem.isEmpty() && importFftWisdomText (read.text);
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
