#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/XErrors.h"

// JUCE needs its message manager for plug-in hosting, timers and asynchronous calls; the test
// process's main thread plays the message thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    testsupport::ignoreXErrorsLikeTheApplication();
    return RUN_ALL_TESTS();
}
