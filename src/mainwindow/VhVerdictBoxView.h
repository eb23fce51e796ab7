#pragma once

#include "mainwindow/VhLiveGradeHold.h"
#include "mainwindow/VhReadoutSurface.h"
#include "verdicts/VhReportRecords.h"

/** What the verdict box shows. */
struct VhVerdictBoxContent
{
    bool measuring = false;              // a job runs: the box says so and holds no verdicts
    std::vector<VhSlotVerdict> verdicts; // one cell each, left to right
    bool liveBadgeShown = false;         // the LIVE badge stands at the box's right end
    bool liveGrades = false;             // live verdicts: a new grade shows once it has held
};

/** The verdict box above the metrics strip as a child of the window: one cell per verdict, each
    a readout a click explains. */
class VhVerdictBoxView final : public VhReadoutSurface
{
public:
    static constexpr const char* componentId = "verdictBox";

    VhVerdictBoxView();

    void setContent (VhVerdictBoxContent contentToShow);

private:
    VhVerdictBoxContent content;
    std::vector<juce::Rectangle<float>> cells;
    VhLiveGradeHold liveGradeHold;

    std::vector<VhExplainTarget> layOutReadouts (juce::Rectangle<float> areaInParent) override;
    void paintContent (juce::Graphics& g) override;
};
