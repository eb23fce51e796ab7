#pragma once

#include "mainwindow/VhFindingRows.h"
#include "mainwindow/VhReadoutSurface.h"
#include "mainwindow/VhResultCards.h"
#include "verdicts/VhReportRecords.h"

/** One result card of a findings page: the plug-in, and its failure or its verdict and rows. */
struct VhFindingCard
{
    int slot = 0;
    juce::String pluginName;
    juce::String error;             // the measurement's failure; then no verdict or rows show
    juce::String settingsChanged;   // the settings it was measured at, when they changed since; else empty
    VhVerdict verdict;
    std::vector<VhFinding> rows;
};

/** What the SOFTWARE or the STRESS page shows: a card per shown result, in list order, and the
    glossary below a single card. */
struct VhFindingsContent
{
    std::vector<VhFindingCard> cards;
    const VhGlossaryEntry* glossary = nullptr;
    int glossaryCount = 0;
};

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
