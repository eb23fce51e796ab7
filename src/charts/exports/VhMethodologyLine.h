#pragma once

#include <juce_core/juce_core.h>

#include "charts/VhTabModes.h"
#include "charts/VhTabs.h"

#include <optional>

/** The settings a methodology line reads, as the window holds them when the line is made. */
struct VhMethodologySettings
{
    double sampleRate = 48000.0;     // "m.sampleRate"
    int channel = 0;                 // "m.channel": 0 left, 1 right, 2 mid, 3 side, 4 stereo
    double curveLevelDb = -18.0;     // "m.curve.level"
    bool curveMultiLevel = false;    // "m.curve.multi"
    VhFrequencyView curveView = VhFrequencyView::magnitude; // "m.curve.view"
    double sweepSeconds = 5.0;       // response sweep length
    double decayTailSeconds = 3.0;
    double toneHz = 1000.0;          // "m.harm.freq"
    double toneLevelDb = -6.0;       // "m.harm.level"
    VhDistortionKind distortionKind = VhDistortionKind::singleTone; // "m.harm.mode"
    int toneFftSize = 65536;         // FFT size of the single-tone measurement
    VhToneSpectrumView spectrumView = VhToneSpectrumView::spectrum; // "m.harm.specView"
    bool request64Bit = false;       // "m.harm.prec64"
    bool essKernelView = false;      // ESS VIEW is "kernels G1..G5"
    bool essScaleAtLevel = false;    // ESS SCALE is "at level"
    VhScopeShape waveSignal = VhScopeShape::sine;
    bool waveshaperView = false;
    double settleSeconds = 1.0;      // "m.dyn.settle"
    double burstStartDb = -30.0;
    double burstEndDb = -6.0;
    bool autoBurst = false;          // "m.dyn.autoBurst"
    double rampStartDb = -60.0;
    double rampEndDb = 0.0;
    double cpuLevelDb = -12.0;
    VhAudioView materialView = VhAudioView::beforeAfter; // "m.material.view"
    juce::String materialFile;       // "material.file", a path
    double materialBpm = 120.0;      // "material.bpm"
};

/** What the current results of the shown measurement say about how they were measured. The
    window fills it from the results the line consults for its tab and mode; "first" means the
    first result without an error text (that also matches the mode, for sweeps and IMD). */
struct VhMeasuredFacts
{
    juce::StringArray channels;      // the channel name of every consulted result
    int largestBits = 0;             // largest processing precision of the consulted results without error; 0 none
    std::optional<int> toneFftSize;  // the first single-tone result's FFT size, when it has no error
    std::optional<int> sweepPoints, sweepFftSize;                    // first THD sweep along the chosen axis
    std::optional<double> essSeconds;                                // first ESS result
    std::optional<int> essHarmonics, essWindow;
    std::optional<int> imdFftSize;                                   // first IMD result of the chosen standard
    juce::String sweptParameter;     // FREQUENCY: the swept parameter's name of the first such result
    std::optional<double> burstStartDb, burstEndDb;                  // first compressor result
    bool viaSidechain = false;
    std::optional<juce::String> nullSource;                          // first A-vs-B result's signal
    std::optional<juce::String> renderedName;                        // first YOUR AUDIO render
    double renderedSeconds = 0.0;
    double renderedBpm = 120.0;
};

/** Everything the line is made from. */
struct VhMethodologyInput
{
    VhTab tab = VhTab::frequency;
    VhMethodologySettings settings;
    VhMeasuredFacts facts;
    bool liveShown = false;          // the chart holds the tab's live result (FREQUENCY, DISTORTION, COMPRESSION, A vs B)
    int shownStoredCurves = 0;       // stored reference curves of the tab that are shown
};

/** One line of how the tab's numbers were measured: rate, channel, precision (DISTORTION),
    the tab's signal and analysis, and the stored curves drawn with it. */
juce::String methodologyLine (const VhMethodologyInput& input);

/** A rate in kHz: the whole number when within 0.01 of one, else one decimal; then " kHz". */
juce::String formatRateKHz (double rate);

/** A level truncated towards zero, then " dBFS". */
juce::String formatDbfs (double level);

/** The test tone: below 1 kHz whole Hz truncated and " Hz", else kHz in the default number form
    (1, 1.5, 12.5) and " kHz". */
juce::String toneFrequencyText (double hz);
