#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The logo's design box: its outline lies in (0, 0, width, height), y growing downwards. */
struct ZuLogoBox
{
    static constexpr float width = 1663.77f;
    static constexpr float height = 228.82f;
};

/** Appends the logo outline (in design units) to an empty path. It fills with non-zero winding. */
void buildLogoPath (juce::Path& path);

namespace ZuHouseTheme
{
/** Fills the logo in the colour, scaled to fit the area with its proportions kept and placed in
    it by the justification. Safe on any thread: the outline is built once and only read. */
void drawLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, juce::Justification placement);
} // namespace ZuHouseTheme

/** A component that paints the logo centred in itself and repaints when its tree changes. */
class ZuLogo : public juce::Component, private juce::ValueTree::Listener
{
public:
    ZuLogo (juce::ValueTree treeToWatch, juce::Colour colour);
    ~ZuLogo() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&) override;

    juce::ValueTree tree;
    juce::Colour colour;
    juce::Path logo;
    juce::AffineTransform placement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZuLogo)
};
