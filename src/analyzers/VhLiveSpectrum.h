#pragma once

#include <array>
#include <vector>

/** The live spectrum analyser of the user's audio: band spectra of what goes into slots A and B
    and of what comes out, and the held "cut" of each slot (output minus input per band, holding
    every dip for a second). 320 logarithmic bands from 20 Hz to 0.45 x the rate (at most
    20 kHz), from an 8192-point Hann-windowed transform, smoothed with a 0.15 s time constant.

    The record is the analyser's whole state: the live engine works on one and publishes copies. */
struct VhLiveSnapshot
{
    static constexpr int ringLength = 8192;
    static constexpr int bandCount = 320;

    double sampleRate = 48000.0;
    std::array<std::vector<float>, 4> rings;   // input A, output A, input B, output B
    int writeIndex = 0;                        // shared by the rings; also the oldest sample
    int filled = 0;                            // samples written since setup, at most ringLength
    std::vector<double> window;                // symmetric Hann
    double powerScale = 1.0;                   // a full-scale sine on a bin reads 1
    std::vector<float> bandHz;                 // band centres
    std::vector<double> bandCentreBin;         // centres as fractional bins
    std::vector<double> bandHalfWidth;         // half widths in bins
    std::vector<double> framePower = std::vector<double> (ringLength / 2 + 1, 0.0); // scratch
    std::array<std::vector<double>, 4> bandPower; // smoothed band power, in ring order
    std::array<std::vector<float>, 2> cutDb;      // held output-minus-input per band, A and B
    std::array<std::vector<double>, 2> holdSeconds; // since each held value last dropped
    std::array<bool, 2> slotRan { false, false }; // the slot delivered audio since the restart
    bool analysed = false;                     // a frame has been analysed since setup
};

/** One slot's contribution to the analyser: the block it was fed, delayed by the latency the slot
    reports so that it lines up with the block it gave back, and that block. */
class VhLiveSpectrumFeed
{
public:
    static constexpr int blockSize = 512;

    /** Silence in both blocks and an empty delay line. */
    void clear();

    /** Keeps a block of input and its output; a latency of 0 or 1 leaves the input undelayed. */
    void take (const float* input, const float* output, int reportedLatency);

    const float* input() const noexcept { return inputBlock.data(); }
    const float* output() const noexcept { return outputBlock.data(); }

private:
    std::vector<float> delayLine;
    int delayIndex = 0;
    std::vector<float> inputBlock = std::vector<float> (blockSize, 0.0f);
    std::vector<float> outputBlock = std::vector<float> (blockSize, 0.0f);
};

/** Lays the analyser out for a rate (0 or less means 48000) and clears rings, bands and cuts. */
void setupAnalyser (VhLiveSnapshot& snapshot, double sampleRate);

/** Appends 512 samples to each ring; blocks in ring order (input A, output A, input B, output B). */
void pushAnalyserBlock (VhLiveSnapshot& snapshot, const std::array<const float*, 4>& blocks);

/** Analyses the rings once at least half of them holds audio: smoothed band powers of the inputs
    and of the outputs of the slots that ran, then the held cuts. dt is the time since the previous
    frame; the first frame after setup is taken without smoothing. A deeper cut shows at once and
    holds for a second; afterwards the held value rises towards the current one at 12 dB/s. */
void analyseFrame (VhLiveSnapshot& snapshot, double dt);
