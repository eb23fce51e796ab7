#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Puts a processor back into single precision, prepared at the saved rate and block size, at
    the end of a scope. Inactive while its processor is null. */
struct VhRePrepareGuard
{
    VhRePrepareGuard() = default;
    VhRePrepareGuard (const VhRePrepareGuard&) = delete;
    VhRePrepareGuard& operator= (const VhRePrepareGuard&) = delete;

    ~VhRePrepareGuard()
    {
        if (processor == nullptr)
            return;
        processor->releaseResources();
        processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    juce::AudioProcessor* processor = nullptr; // not owned
    double sampleRate = 48000.0;
    int blockSize = 512;
};
