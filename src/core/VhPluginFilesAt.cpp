/*
 * Turns a path into plug-in file paths by asking the registered formats whether they recognise a
 * name, and lists a folder one level deep only when no format claims the folder itself.
 */
#include "core/VhPluginFilesAt.h"

namespace
{
bool isPluginFile (const juce::File& file, juce::AudioPluginFormatManager& formats)
{
    for (auto* format : formats.getFormats())
        if (format->fileMightContainThisPluginType (file.getFullPathName()))
            return true;
    return false;
}
} // namespace

juce::StringArray pluginFilesAt (const juce::File& path, juce::AudioPluginFormatManager& formats)
{
    // A bundle can be a directory, so the format test must come before the listing.
    if (! path.isDirectory() || isPluginFile (path, formats))
        return { path.getFullPathName() };

    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (path, false, "*", juce::File::findFilesAndDirectories))
        if (isPluginFile (entry.getFile(), formats))
            found.add (entry.getFile().getFullPathName());
    found.sort (false);
    return found;
}
