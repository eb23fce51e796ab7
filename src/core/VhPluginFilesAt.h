#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in files a path names, sorted by full path. A plug-in file or bundle names itself, as
    does any other file; a folder that is not a bundle names the plug-in files and bundles directly
    inside it. Folders further down are never searched, so a path such as "/" cannot start a walk
    of the whole disk. */
juce::StringArray pluginFilesAt (const juce::File& path, juce::AudioPluginFormatManager& formats);
