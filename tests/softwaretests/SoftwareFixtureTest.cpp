#include "softwaretests/SoftwareTestPlugins.h"

#include <gtest/gtest.h>

using softwarefixture::ScopedBehaviour;

// The crash and hang faults act only inside the software tests' child copy; this process is not
// one, so every such plug-in is the clean one here: made, saved, reloaded and played beside a
// second instance without harm.
TEST (SoftwareFixture, ChildOnlyFaultsStayOutOfOtherProcesses)
{
    for (const char* word : { "crash-in-constructor", "hang-in-constructor", "crash-in-save", "hang-in-save", "crash-in-fresh-load",
                              "hang-in-fresh-load", "abort-beside-second", "fpe-beside-second", "illegal-beside-second",
                              "exit-beside-second", "recursion-beside-second", "print-on-load" })
    {
        const ScopedBehaviour chosen (word);
        juce::String error;
        const auto bundle = testplugins::ours ("KeldaraTestSoftware");
        auto first = testplugins::load (bundle, 48000.0, 512, error);
        auto second = testplugins::load (bundle, 48000.0, 512, error);
        ASSERT_NE (second, nullptr) << error;
        juce::MemoryBlock state;
        first->getStateInformation (state);
        second->setStateInformation (state.getData(), (int) state.getSize());
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        buffer.clear();
        buffer.setSample (0, 0, 0.5f);
        first->processBlock (buffer, midi);
        EXPECT_EQ (buffer.getSample (0, 0), 0.5f) << word;
    }
}
