#pragma once

/** Each test plug-in's name, code and kind. One file per bundle defines them
    (TestPluginIdentity.cpp, compiled with the bundle's definitions), so that the plug-in base and
    JUCE's VST3 wrapper compile once for every bundle; the wrapper's identity macros name these. */
extern "C" const char keldaraTestPluginName[];
extern "C" const int keldaraTestPluginCode;
extern "C" const bool keldaraTestPluginIsInstrument;
