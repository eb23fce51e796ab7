#pragma once

#include "tabs/VhFindingsContent.h"
#include "mainwindow/VhReadoutSurface.h"
#include "mainwindow/VhResultCards.h"
#include "verdicts/VhReportRecords.h"

/** The SOFTWARE and STRESS pages as a child of the window over the chart frame: one card per
    result with its verdict and its findings table. The verdict and every row are readouts a
    click explains. */
class VhFindingsPage final : public VhReadoutSurface
{
public:
    static constexpr const char* componentId = "findingsPage";

    VhFindingsPage();

    void setContent (VhFindingsContent contentToShow);

private:
    /** Where one card's parts go. */
    struct CardLayout
    {
        juce::Rectangle<float> card, nameRow, errorRow, verdictLine, detailRow, table, tableInner;
        float textLeft = 0.0f;          // the verdict's text, from the card content's left edge
        std::vector<juce::Rectangle<float>> rowBands;
    };

    VhFindingsContent content;
    std::vector<CardLayout> cards;
    juce::Rectangle<float> glossaryArea; // empty when no glossary shows

    std::vector<VhExplainTarget> layOutReadouts (juce::Rectangle<float> areaInParent) override;
    void paintContent (juce::Graphics& g) override;
    void paintCardHeader (juce::Graphics& g, const CardLayout& layout, const VhFindingCard& card) const;
    void paintFindingTable (juce::Graphics& g, const CardLayout& layout, const std::vector<VhFinding>& rows) const;
};
