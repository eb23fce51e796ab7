/*
 * Checks that the test build can host VST3 plug-ins: the format is registered, and a third-party
 * plug-in loads and reports its expected delay.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

TEST (BuildSmoke, Vst3FormatIsAvailable)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    bool hasVst3 = false;
    for (auto* f : formats.getFormats())
        hasVst3 = hasVst3 || f->getName() == "VST3";
    EXPECT_TRUE (hasVst3);
}

#include "support/TestPlugins.h"

TEST (BuildSmoke, LoadsAThirdPartyVst3)
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::zam ("ZaMaximX2"), 48000.0, 512, error);
    // Ends the test on a failed load, before the pointer is used.
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getLatencySamples(), 480);
}
