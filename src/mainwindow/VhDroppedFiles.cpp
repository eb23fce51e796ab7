/*
 * Sorts dropped paths into plug-ins and audio by their endings alone, without opening the file.
 */
#include "mainwindow/VhDroppedFiles.h"

bool isPluginFile (const juce::String& path)
{
    return path.endsWithIgnoreCase (".vst3") || path.endsWithIgnoreCase (".component");
}

bool isAudioFile (const juce::String& path)
{
    static const juce::StringArray extensions { ".wav", ".aif", ".aiff", ".flac", ".mp3", ".ogg", ".m4a", ".caf" };
    // getFileExtension keeps the dot, so "Take.WAV" becomes ".wav" and matches.
    return extensions.contains (juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase());
}
