#pragma once

#include "mainwindow/VhOverlay.h"

#include <functional>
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
    /** Asked at every paint; nothing while no job shows a stage. */
    using Source = std::function<std::optional<VhProgressCardContent>()>;

    explicit VhProgressCard (Source source);

    /** The card's box in the parent: up to 560 x 92, centred in the chart frame. */
    juce::Rectangle<float> cardBounds() const;

    void paint (juce::Graphics& g) override;

private:
    Source source;
};
