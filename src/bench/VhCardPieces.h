#pragma once

#include "charts/VhTabModes.h"
#include "charts/cards/VhMeasurementCard.h"
#include "signal/VhHarmonicsResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VhPluginSlot;
struct VhMaterialResult;

// The pieces the card bench modes build their cards from: a harmonics result's chart, numbers and
// subtitle, and the rule that writes a card as PNG or as the reveal video.

/** The one-tone DISTORTION chart of the results as the window draws it (addDistortionChart): the
    whole spectrum, only what is not harmonic, or A above and B hanging below the -160 line. */
VhChartModel distortionCardChart (const std::vector<VhHarmonicsResult>& results, VhToneSpectrumView spectrumView);

/** THD, ALIAS, TP, LAT and CPU of a harmonics result, ungraded. */
std::vector<VhMetric> formatBenchValue (const VhHarmonicsResult& result);

/** "48000 Hz - sine 1000 Hz @ -6 dBFS - N 65536" for the requested tone. */
juce::String distortionSubtitle (const VhHarmonicsResult& result, double toneHz, double toneDb);

/** The shape word of the card modes: "square" 1, "portrait" 2, anything else wide. */
VhReportCard::Shape cardShapeFromWord (const juce::String& word);

/** The output name a card mode writes: one ending in ".png", or in ".mp4" when videos are allowed
    (any case); the error sentence for any other name, else empty text. */
juce::String checkCardOutputName (const juce::String& outputArg, bool videoAllowed);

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
