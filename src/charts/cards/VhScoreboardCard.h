#pragma once

#include "charts/cards/VhReportCard.h"
#include "verdicts/VhReportRecords.h"

#include <vector>

/** The scoreboard card (always wide): one row per side, its tag, name and verdict at the left and
    its headline numbers in big type at the right; a side's note (an error) replaces its numbers. */
juce::Image renderScoreboardCard (const std::vector<VhScoreboardSide>& sides, const VhReportCard::Header& header, float scale);

/** Renders and writes the scoreboard card as PNG; a failed write says why when the system does. */
VhFileWrite writeScoreboardCardPng (const std::vector<VhScoreboardSide>& sides, const VhReportCard::Header& header,
                                     float scale, const juce::File& file);
