#pragma once

#include <juce_core/juce_core.h>

/** The shared library the VST3 host loads for a bundle: <bundle>/Contents/<machine>-linux/<bundle
    name without extension>.so. */
juce::File vhVst3Library (const juce::File& bundle);

/** Why the plug-in at fileOrIdentifier must not be loaded, checked before anything opens it: its
    library is no regular file (a FIFO would hang the load for ever) or is larger than any plug-in,
    in words such as "could not read the plug-in's library /a/B.vst3/Contents/x86_64-linux/B.so:
    it is not a regular file". Empty text when it may be loaded, and when there is no library to
    check (the format then finds no plug-in there and says so). */
juce::String vhPluginBinaryProblem (const juce::String& fileOrIdentifier);
