#include "core/VhSettingsFileCheck.h"

#include "core/VhReadableFile.h"

#include <algorithm>
#include <sys/stat.h>

namespace
{
/** How deep elements nest in the XML text, counted without parsing it: an opening tag goes one
    deeper, a closing or self-closing tag one back; comments, declarations and processing
    instructions are skipped. Stops counting as soon as the limit is passed. */
int settingsNestingDepth (const juce::String& xml, int limit)
{
    int depth = 0, deepest = 0;
    for (auto p = xml.getCharPointer(); ! p.isEmpty() && deepest <= limit;)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        const auto next = *(p + 1);
        if (next == '/')
            --depth;
        else if (next != '!' && next != '?')
            deepest = std::max (deepest, ++depth);
        // Finds the tag's end outside quoted attribute values; a "/>" closes what it opened.
        juce::juce_wchar previous = 0, quote = 0;
        while (! p.isEmpty() && (quote != 0 || *p != '>'))
        {
            const auto c = p.getAndAdvance();
            quote = quote == 0 && (c == '"' || c == '\'') ? c : c == quote ? 0 : quote;
            previous = c;
        }
        if (previous == '/' && next != '/')
            --depth;
    }
    return deepest;
}
} // namespace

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
    if (settingsNestingDepth (text, deepestNesting) > deepestNesting)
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
