#pragma once

#include "mainwindow/VhActionPage.h"
#include "tabs/VhShootoutContent.h"

#include <array>

/** The shootout page as a child of the window over the chart frame: A against B side by side,
    its buttons, the difference box, the comparison table and the residual spectrum. Each of
    them reports its page action code when clicked. */
class VhShootoutPage final : public VhActionPage
{
public:
    static constexpr const char* componentId = "shootoutPage";

    VhShootoutPage();

    void setContent (VhShootoutContent contentToShow);

private:
    VhShootoutContent content;
    juce::Rectangle<float> title, box, table, card;
    std::array<juce::Rectangle<float>, 3> buttons;
    std::vector<juce::Rectangle<float>> lines;

    std::vector<juce::Rectangle<float>> layOut (juce::Rectangle<float> areaInParent) override;
    void paintContent (juce::Graphics& g) override;
    void paintButton (juce::Graphics& g, juce::Rectangle<float> button, const juce::String& label, bool lit) const;
    void paintDifferenceBox (juce::Graphics& g) const;
    void paintTable (juce::Graphics& g) const;
    void paintResidualCard (juce::Graphics& g, const VhNullResult& ab) const;
};
