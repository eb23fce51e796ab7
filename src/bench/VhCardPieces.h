#pragma once

#include "charts/cards/VhMeasurementCard.h"
#include "signal/VhHarmonicsResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VhPluginSlot;
struct VhMaterialResult;

// The pieces the card bench modes build their cards from: a harmonics result's trace, numbers and
// subtitle, and the rule that writes a card as PNG or as the reveal video.

/** How a distortion trace is drawn: the whole spectrum, only what is not harmonic, or A above and
    B hanging below the -160 line. */
struct VhDistortionView
{
    bool spurs = false;
    bool mirror = false;
};

/** The running lowest and highest raw level of the points a spurs view added. */
struct VhLevelSpan
{
    double lowest = 1e9;
    double highest = -1e9;
};

/** What addDistortionTrace draws for one slot. */
struct VhDistortionTraceSpec
{
    int slot = 0;              // 0 A, 1 B: colour, fill and mirror side
    juce::String slotName;     // "A" or "B"
    VhDistortionView view;
    bool harmonicLabels = true;
    bool spurMarker = true;
};

/** One slot's output spectrum as a trace of at most 2048 points from 20 Hz up, with its harmonic
    markers H2 to H10 (those below -140 dB skipped; none in the spurs view) and, when asked and
    real, the worst-spur marker. */
void addDistortionTrace (VhChartModel& chart, const VhHarmonicsResult& result, const VhDistortionTraceSpec& spec, VhLevelSpan& span);

/** THD, ALIAS, TP, LAT and CPU of a harmonics result, ungraded. */
std::vector<VhMetric> formatBenchValue (const VhHarmonicsResult& result);

/** "48000 Hz - sine 1000 Hz @ -6 dBFS - N 65536" for the requested tone. */
juce::String distortionSubtitle (const VhHarmonicsResult& result, double toneHz, double toneDb);

/** The distortion chart's axes: log 20 Hz to half the rate, -160 to 6 dB re fundamental. */
VhChartModel distortionChart (double sampleRate);

/** The shape word of the card modes: "square" 1, "portrait" 2, anything else wide. */
VhReportCard::Shape cardShapeFromWord (const juce::String& word);

/** Writes the card to the output path (relative to the current folder): the reveal video when it
    ends in ".mp4" (any case) and videos are allowed, else a PNG. Prints "video: " or "card: " and
    the full path and returns 0, or prints the error and returns 1. The written PNG's path is
    handed back for what follows it. */
int writeCardOutput (const VhMeasurementCardContent& content, const juce::String& outputArg, VhReportCard::Shape shape,
                     float scale, bool videoAllowed, juce::String* writtenPng = nullptr);

/** Loads the plug-in named by an absolute path that exists, or else by a file or identifier one of
    the formats finds exactly, into the slot. False with "Could not resolve plugin: " and the text
    (or the loader's error) otherwise. */
bool resolvePluginPath (VhPluginSlot& slot, juce::AudioPluginFormatManager& formats, const juce::String& text, juce::String& error);

/** LUFS, LOUDER or QUIETER, RANGE, PLR, PEAK (a warning "over" above 0 dBTP), CHANGE and TILT of
    a render of the user's audio. */
std::vector<VhMetric> ownAudioMetrics (const VhMaterialResult& result);
