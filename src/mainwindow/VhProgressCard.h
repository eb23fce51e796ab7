#pragma once

#include "core/VhMeasurementEngine.h"
#include "mainwindow/VhOverlay.h"

#include <optional>

/** What the progress card shows of a running job. */
struct VhProgressCardContent
{
    juce::String stageText, detailText;
    int stageIndex = 0, stageCount = 0;
    float progress = 0.0f;  // 0..1, as smoothed for the eye
    double seconds = 0.0;   // since the job began
};

/** The card of a running job over the chart: its stage, a bar, the percent and the time. */
class VhProgressCard final : public VhOverlay
{
public:
    VhProgressCard();

    /** What the card shows from now on; nothing while no job shows a stage. */
    void setContent (std::optional<VhProgressCardContent> contentToShow);

    /** The card's box in the parent: up to 560 x 92, centred in the chart frame. */
    juce::Rectangle<float> cardBounds() const;

    void paint (juce::Graphics& g) override;

private:
    std::optional<VhProgressCardContent> content;
};

/** What the card shows of the engine's running job, at the progress shown for it; nothing before
    the job names its first stage. */
std::optional<VhProgressCardContent> progressCardContentOf (const VhMeasurementEngine& engine, float shownProgress);
