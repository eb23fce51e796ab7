#pragma once

#include "charts/cards/VhReportCard.h"
#include "verdicts/VhReportRecords.h"

#include <vector>

/** Draws the checkup card over its wide canvas, from the origin. */
void drawCheckupCard (juce::Graphics& g, const std::vector<VhCheckupGrades>& rows, const VhReportCard::Header& header, float scale);

/** The checkup card (always wide): one row per plug-in, its overall grade and headline at the left
    and its lanes (sound, tone, honesty; robust and software where graded) at the right. */
juce::Image renderCheckupCard (const std::vector<VhCheckupGrades>& rows, const VhReportCard::Header& header, float scale);

/** Renders and writes the checkup card as PNG; a failed write says why when the system does. */
VhFileWrite writeCheckupCardPng (const std::vector<VhCheckupGrades>& rows, const VhReportCard::Header& header,
                                  float scale, const juce::File& file);

/** The lanes a row shows: SOUND, TONE and HONESTY always, ROBUST and SOFTWARE each when graded. */
std::vector<std::pair<juce::String, const VhVerdict*>> checkupLanes (const VhVerdictSummary& summary);
