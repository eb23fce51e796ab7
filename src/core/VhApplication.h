/*
 * A JUCE application that asks to quit as soon as it is initialised and lets several instances run
 * at once.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VhApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "KELDARA"; }
    const juce::String getApplicationVersion() override { return "1.3.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String&) override { quit(); }
    void shutdown() override {}
};
