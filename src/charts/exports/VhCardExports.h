#pragma once

#include "charts/cards/VhRevealVideo.h"
#include "charts/exports/VhExportHost.h"

#include <atomic>
#include <functional>

struct VhCurveResult;
struct VhHarmonicsResult;
struct VhNullResult;

// The window's picture exports: each writes into the host's exports folder under the export base
// name and then shows the file or reports the failure. The window gathers what only it holds (the
// chart as the view shows it, the checkup summaries, the shootout results) and hands it in.

/** The measurement card of the current tab from the chart as shown (zoom applied):
    "<base>.png", "<base>_1x1.png" or "<base>_9x16.png". */
void exportMeasurementCard (VhExportHost& host, const VhChartModel& shownChart, VhCardShape shape, float scale);

/** The scoreboard of the current tab: one side per metric group, with the group's first verdict. */
void exportScoreboard (VhExportHost& host, float scale);

/** The checkup card of the loaded slots' summaries, at the measurement sample rate. */
void exportCheckup (VhExportHost& host, const std::vector<VhCheckupGrades>& rows, double sampleRate, float scale);

/** One shootout side from a slot's current harmonics and response results (either may be absent):
    the overall grade of the two and THD, ALIAS, TONE, LAT and CPU where measured. */
VhScoreboardSide shootoutSide (int slot, const juce::String& name, const VhHarmonicsResult* harmonics, const VhCurveResult* curve);
/** The "A - B" side of a null result: NULL and MATCH with its comparison verdict. */
VhScoreboardSide shootoutDifference (const VhNullResult& null);
/** The shootout card of the sides at scale 2. */
void exportShootout (VhExportHost& host, const std::vector<VhScoreboardSide>& sides, double sampleRate);

/** What the video job needs, taken on the message thread when the export starts. */
struct VhVideoJob
{
    VhMeasurementCardContent content;
    VhVideoSettings settings;
    juce::File file; // a null File when the host has no exports folder
};

/** The snapshot for the reveal video of the current tab ("<base>.mp4", or "<base>_9x16.mp4" for
    the portrait shape), with every glyph of its texts loaded on this (the message) thread. */
VhVideoJob makeVideoJob (const VhExportHost& host, const VhChartModel& shownChart, VhCardShape shape);
/** Encodes the job (on the measurement thread): the error text, empty on success; with no
    exports folder, the text saying so. */
juce::String runVideoJob (const VhVideoJob& job, std::atomic<float>* progress, const std::function<bool()>& cancel);
/** Shows the written video, or the "Video export failed" toast with the error. */
void reportVideoOutcome (VhExportHost& host, const VhVideoJob& job, const juce::String& error);
