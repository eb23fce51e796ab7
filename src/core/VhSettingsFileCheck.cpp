#include "core/VhSettingsFileCheck.h"

#include "core/VhReadableFile.h"
#include "core/VhXmlNesting.h"

#include <sys/stat.h>

juce::String VhSettingsFileCheck::problemWith (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    juce::String text;
    if (const auto problem = VhReadableFile::loadText (file, largestFile, text); problem.isNotEmpty())
        return problem;
    if (text.isEmpty())
        return {};
    const auto nesting = vhXmlNesting (text, deepestNesting);
    if (nesting.mayDefineEntities)
        return "its document type may define entities, which no settings file does";
    if (nesting.deepest > deepestNesting)
        return "its elements are nested deeper than " + juce::String (deepestNesting);
    const auto xml = juce::parseXML (text);
    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return "it is no settings file";
    return {};
}

juce::File VhSettingsFileCheck::setAside (const juce::File& file)
{
    for (int n = 1; n < 1000; ++n)
    {
        const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable" + (n == 1 ? juce::String() : "-" + juce::String (n)));
        struct stat info {};
        if (::lstat (aside.getFullPathName().toRawUTF8(), &info) == 0)
            continue;
        return ::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0 ? aside : juce::File();
    }
    return {};
}
