/*
 * Declares the parameters of the test effect and the snapshot of them that audio code works from.
 * TestEffectParameters holds pointers to parameters that belong to the processor, and read()
 * copies their values into a TestEffectSettings, with the two choices turned into enums. The
 * rendering code then uses that struct alone, so a parameter moved in the middle of a block takes
 * effect in the next one.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What the test effect does; the names are the "Mode" parameter's texts (see README.md). */
enum class TestEffectMode
{
    /* The order is that of the mode names in the .cpp file, since the choice index is cast to this
       enum. */
    wire,
    gain,
    invert,
    invertRight,
    delay,
    polynomial,
    hardClip,
    noise,
    dcOffset,
    nanOutput,
    crash,
    hang,
    unsteady,
    fadeIn,
    lfoGain,
    offlineGain,
    rightGain,
    echo,
    leftToBoth,
    randomNoise,
    silence,
    fixedCost,
    expensiveSilence
};

/* How bypassed output is made: clean delays the input by the reported latency, uncompensated
   passes it without delay, and dirty delays it like clean but also changes its level. The order
   follows bypassModeNames. */
enum class TestBypassMode
{
    clean,
    uncompensated,
    dirty
};

/** One block's worth of parameter values, already rounded to their grids, so that a test that
    sets "-6" gets exactly -6 dB. */
struct TestEffectSettings
{
    /* The defaults here repeat those given to the parameters in the constructor; change both
       together. */
    TestEffectMode mode = TestEffectMode::wire;
    double gainDb = 0.0;
    double rightGainDb = 0.0;
    int delaySamples = 0;
    int latencySamples = 0;
    /* Negative means that the latency stays at latencySamples. */
    int latencyAfterFirstBlock = -1;
    double a1 = 1.0, a2 = 0.0, a3 = 0.0;
    double clipLevelDb = -6.0;
    double noiseLevelDb = -60.0;
    double dcOffset = 0.0;
    int triggerBlock = 0;
    int hangSeconds = 10;
    double lfoRateHz = 2.0;
    double lfoDepthDb = 6.0;
    double fadeSeconds = 2.0;
    int echoDelaySamples = 4800;
    double echoFeedback = 0.8;
    int blockCostMicroseconds = 1000;
    int silenceCostNanoseconds = 2000;
    bool bypass = false;
    TestBypassMode bypassMode = TestBypassMode::clean;
};

/** The test effect's parameters: created once in the processor's constructor, read once per block. */
class TestEffectParameters
{
public:
    /* Serves both as a parameter limit and as the length the delay lines are prepared for, so the
       two cannot drift apart. */
    static constexpr int maximumDelaySamples = 131072;
    static constexpr int maximumEchoDelaySamples = 96000;

    explicit TestEffectParameters (juce::AudioProcessor& processor);

    TestEffectSettings read() const;

    /* Gives the processor the parameter that it offers to the host as its bypass control. */
    juce::AudioParameterBool* bypassParameter() const noexcept { return bypass; }
    /* Exposed so that the processor can listen for changes between blocks. */
    juce::AudioParameterInt* latencyParameter() const noexcept { return latency; }

private:
    /* None of these pointers is owned: the processor deletes the parameters. The constructor sets
       them all, so read() needs no null checks. */
    juce::AudioParameterChoice* mode = nullptr;
    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* rightGain = nullptr;
    juce::AudioParameterInt* delay = nullptr;
    juce::AudioParameterInt* latency = nullptr;
    juce::AudioParameterInt* latencyAfterFirstBlock = nullptr;
    juce::AudioParameterFloat* a1 = nullptr;
    juce::AudioParameterFloat* a2 = nullptr;
    juce::AudioParameterFloat* a3 = nullptr;
    juce::AudioParameterFloat* clipLevel = nullptr;
    juce::AudioParameterFloat* noiseLevel = nullptr;
    juce::AudioParameterFloat* dcOffset = nullptr;
    juce::AudioParameterInt* triggerBlock = nullptr;
    juce::AudioParameterInt* hangSeconds = nullptr;
    juce::AudioParameterFloat* lfoRate = nullptr;
    juce::AudioParameterFloat* lfoDepth = nullptr;
    juce::AudioParameterFloat* fadeSeconds = nullptr;
    juce::AudioParameterInt* echoDelay = nullptr;
    juce::AudioParameterFloat* echoFeedback = nullptr;
    juce::AudioParameterInt* blockCost = nullptr;
    juce::AudioParameterInt* silenceCost = nullptr;
    juce::AudioParameterBool* bypass = nullptr;
    juce::AudioParameterChoice* bypassMode = nullptr;
};
