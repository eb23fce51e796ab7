#pragma once

#include <juce_core/juce_core.h>

/** Whether a file the user chose is set and still exists. */
inline bool isExistingFile (const juce::File& file)
{
    return file != juce::File() && file.existsAsFile();
}

/** A chosen file's name without its extension when it exists, else empty. */
inline juce::String existingFileName (const juce::File& file)
{
    return isExistingFile (file) ? file.getFileNameWithoutExtension() : juce::String();
}
