#pragma once

#include "mainwindow/VhActionPage.h"
#include "tabs/VhOverviewContent.h"

#include <array>
#include <vector>

/** The overview page as a child of the window over the chart frame: the home screen with nothing
    loaded, else one lane per loaded slot with its verdict, its next step and its four questions.
    Its buttons, links, cards and rows report their page action codes when clicked. */
class VhOverviewPage final : public VhActionPage
{
public:
    static constexpr const char* componentId = "overviewPage";

    VhOverviewPage();

    void setContent (VhOverviewContent contentToShow);

private:
    struct RowGeometry
    {
        juce::Rectangle<float> area;
        bool withCards = false;
        std::vector<juce::Rectangle<float>> cards;
    };
    struct LaneGeometry
    {
        juce::Rectangle<float> lane, header, rest, headline, linkBox, linkTarget, testedAs, testedAsBand;
        juce::Rectangle<float> typeWell, typeLine, doneWell, doneText, openIt, measureAgain;
        std::array<juce::Rectangle<float>, 9> typeButtons {};
        bool roomy = false;
        std::vector<RowGeometry> rows;
    };

    VhOverviewContent content;
    juce::Rectangle<float> titleBand, shootoutButton;
    std::vector<LaneGeometry> lanes;

    std::vector<juce::Rectangle<float>> layOut (juce::Rectangle<float> areaInParent) override;
    LaneGeometry layOutLane (juce::Rectangle<float> lane, const VhOverviewLane& laneContent);
    void paintContent (juce::Graphics& g) override;
    void paintHome (juce::Graphics& g) const;
    void paintLane (juce::Graphics& g, const LaneGeometry& geometry, const VhOverviewLane& lane) const;
    void paintRows (juce::Graphics& g, const LaneGeometry& geometry, const VhOverviewLane& lane) const;
    void paintPageButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label, bool outlined) const;
};
