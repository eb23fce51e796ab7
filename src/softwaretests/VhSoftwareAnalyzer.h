#pragma once

#include "verdicts/VhSoftwareResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class VhPluginSlot;

/** The software tests: robustness checks of one plug-in that run in a child copy of the program. */
namespace VhSoftwareAnalyzer
{
struct Params
{
    double sampleRate = 48000.0; // rate of the tests, Hz
    int blockSize = 512;
    int parameterLimit = 12;     // at most this many knobs are moved by the tests that move knobs
    bool skipStateRead = false;  // do not ask the plug-in for its state before the tests
};

/** Makes a new instance of the plug-in under test; on failure returns nullptr with a reason in the
    error text. */
using InstanceFactory = std::function<std::unique_ptr<juce::AudioPluginInstance> (juce::String& error)>;

/** Runs the tests of mask (bits as in vhSoftwareTests) on the slot's first instance, in bit order,
    and adds what they find to result. A test after which the instance no longer plays the probe as
    it did at the start (silent, or NaN) ends the run there: the tests still open stay out of
    testsRun, for a new instance to run. progress (bit, step text), afterTest (bit) and cancel may
    be empty. Failures go into the record; nothing is thrown. */
void runTests (VhPluginSlot& slot, const InstanceFactory& makeInstance, const Params& params, int mask,
               VhSoftwareResult& result, const std::function<void (int bit, const juce::String& step)>& progress,
               const std::function<void (int bit)>& afterTest, const std::function<bool()>& cancel);
} // namespace VhSoftwareAnalyzer
