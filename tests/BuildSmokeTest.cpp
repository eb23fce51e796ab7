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
