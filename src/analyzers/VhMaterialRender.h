#pragma once

#include "core/VhPluginSlot.h"
#include "signal/VhMaterialResult.h"

#include <atomic>
#include <functional>

/** Bounces the user's audio file, or one of the program's own test inputs, through a slot the
    way a host would, lines the output up with the input sample-accurately and measures both
    (VhMaterialResult). The caller prepares the slot at the rate with 512-sample blocks first.
    The output waits in a temporary file until it is lined up; a file's input is read from the
    file again for each pass of the readings. */
class VhMaterialRender
{
public:
    struct Params
    {
        double sampleRate = 48000.0;   // the file is resampled to it
        int blockSize = 512;           // raised to 16 at least
        juce::File file;               // the user's audio (source 0)
        double maxSeconds = 30.0;      // render cap from the start of the file
        double noiseSeconds = 20.0;    // length of the generated noise (sources 1 and 2), within the render cap
        double bpm = 120.0;            // tempo the plug-in is told; not positive means 120
        bool transport = true;         // a running play head during the render; false: none
        int columns = 1400;            // waveform-overview columns wanted
        bool readPitch = false;        // also the pitch in and out, the new clicks, and the dry channels
        bool beforeAfter = false;      // also the spectra before and after for a file
        int source = 0;                // 0 the file, 1 pink noise, 2 white noise, 3 the resonance test
        bool keepAudio = true;         // the result keeps the aligned output and the residual; without
                                       // them (and without the pitch or the spectra) a file's render
                                       // holds neither its input nor its output whole
    };

    /** The longest input a render takes at the rate, whatever maxSeconds or noiseSeconds ask:
        5,760,000 samples (120 s at 48 kHz, 60 s at 96 kHz). */
    static double longestSeconds (double sampleRate);

    /** Runs on the caller's thread; failures travel in the result's error text. */
    static VhMaterialResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                 const std::function<bool()>& cancel);
};
