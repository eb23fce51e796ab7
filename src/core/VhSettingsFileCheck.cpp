#include "core/VhSettingsFileCheck.h"

#include "core/VhXmlNesting.h"

#include <sys/stat.h>

juce::String VhSettingsFileCheck::problemWith (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    if (! S_ISREG (info.st_mode))
        return "it is not a regular file";
    if (info.st_size == 0)
        return {};
    if (info.st_size > largestFile)
        return "it is larger than " + juce::String (largestFile / (1024 * 1024)) + " MB";

    const auto text = file.loadFileAsString();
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
