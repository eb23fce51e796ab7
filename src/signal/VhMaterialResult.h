#pragma once

#include "signal/VhPitchTrack.h"
#include "signal/VhResonanceScore.h"
#include "signal/VhResultHead.h"

#include <cstddef>
#include <vector>

/** The text for a latency that the audio cannot fix (it repeats itself, as a pure tone does). */
inline constexpr const char* materialLatencyNotMeasurable = "not measurable on this audio";

/** The loudness range is the spread of 3 s windows taken every 100 ms: it is read on 4 s of audio
    or more (40 whole blocks of 100 ms), where the windows span at least a second of the programme. */
inline constexpr std::size_t materialLraBlocks = 40;
inline constexpr const char* materialLraNotMeasured = "not measured (shorter than 4 s)";

/** One render of the user's audio (or of a generated input) through a slot, lined up with its
    input and measured. "Dry" is the input, "wet" the aligned output; the residual is the wet
    matched in loudness to the dry, minus the dry. For a mono file and every generated input the
    right input channel is a copy of the left. */
struct VhMaterialResult : VhResultHead
{
    juce::String sourceLabel;   // the file's name (with the resampling note), or "KELDARA " + the source
    int source = 0;             // what went in, as the render's source number (0 the file)
    juce::File file;            // the file that went in; none for a generated input
    double seconds = 0.0;       // length analysed after alignment
    double bpm = 120.0;
    bool stereo = false;        // the file had two or more channels
    double fileSeconds = 0.0;   // the whole file's length; 0 for a generated input
    double readSeconds = 0.0;   // how much of the file was read, from its start; 0 for a generated input

    /** Only the start of the file was read (the length asked for, or the render's cap, cut it). */
    bool fileWasCut() const noexcept { return readSeconds < fileSeconds; }

    /** Both loudness ranges were read: the audio held two range windows. */
    bool lraMeasured() const noexcept { return vhIsMeasured (dryLra) && vhIsMeasured (wetLra); }

    // Waveform overview: per column, start time and the lowest and highest sample of both channels.
    std::vector<float> overviewTimes;
    std::vector<float> dryMin, dryMax;
    std::vector<float> wetMin, wetMax;
    std::vector<float> residualMin, residualMax;

    // Tone change: band centres and output-minus-input level per band, and the group means.
    std::vector<float> toneHz, toneDb;
    double toneLowDb = 0.0;     // below 200 Hz
    double toneMidDb = 0.0;     // 200 Hz to below 2 kHz
    double toneHighDb = 0.0;    // from 2 kHz on
    double toneTiltDb = 0.0;    // high minus low

    double dryLufs = -100.0, wetLufs = -100.0;          // integrated loudness, LUFS
    double dryLra = 0.0, wetLra = 0.0;                  // loudness range, LU; vhNotMeasured when
                                                        // shorter than materialLraBlocks
    double dryTruePeakDb = -100.0, wetTruePeakDb = -100.0; // dBTP
    double dryPlrDb = 0.0, wetPlrDb = 0.0;              // true peak minus integrated loudness
    double dryCrestDb = 0.0, wetCrestDb = 0.0;          // sample peak over RMS

    double residualDb = 0.0;    // residual energy relative to the input's
    double matchGainDb = 0.0;   // gain applied to the output before the subtraction
    double measuredLatency = 0.0; // delay found by correlation, samples (fractional); vhNotMeasured
                                  // when the audio repeats itself (a pure tone) and no lag is the delay
    int reportedLatency = 0;    // the slot's reported latency, samples
    bool wetOver = false;       // the output's true peak is above 0 dBTP
    double alignPeakRatio = 0.0;  // correlation peak over the mean correlation magnitude
    bool alignedByReport = false; // the peak was too weak, so the reported latency was used

    std::vector<float> wetLeft, wetRight;           // the aligned output
    std::vector<float> residualLeft, residualRight; // the loudness-matched difference
    double residualPeakDb = -100.0;                 // largest absolute residual sample, dBFS

    bool pitchRead = false;     // dryPitch and wetPitch were filled
    VhPitchTrack dryPitch, wetPitch;
    int newClicks = -1;         // clicks in the output that the input lacks; -1 when not read
    std::vector<float> dryLeft, dryRight; // the trimmed input, kept only when the pitch was asked for

    bool hasSpectrum = false;   // the spectra before and after are filled
    bool resonanceScored = false;
    VhResonanceScore resonance;
    std::vector<float> spectrumHz, spectrumBeforeDb, spectrumAfterDb;
};
