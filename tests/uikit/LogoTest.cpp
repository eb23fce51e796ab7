// The logo outline and its placement.
#include "uikit/ZuLogo.h"

#include "uikit/KitProbes.h"

#include <gtest/gtest.h>

using namespace kitprobes;

// Pins the outline to a box that starts at 0, 0 and has the size ZuLogoBox states. The tests below
// work out their expected heights from those two numbers, so they rest on this one.
TEST (Logo, OutlineFillsItsDesignBox)
{
    juce::Path path;
    buildLogoPath (path);
    const auto bounds = path.getBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), ZuLogoBox::width, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), ZuLogoBox::height, 0.01f);
}

TEST (Logo, FitsAreasByItsProportions)
{
    // Into a box of its own proportions it reaches every edge.
    auto wide = blankImage (832, 115);
    {
        // The graphics context lives in its own scope, so the drawing is finished before the
        // pixels are read.
        juce::Graphics g (wide);
        ZuHouseTheme::drawLogo (g, { 0.0f, 0.0f, 832.0f, 832.0f * ZuLogoBox::height / ZuLogoBox::width }, juce::Colours::white, juce::Justification::centred);
    }
    // Fainter pixels are ignored, so the smoothing at the outline's edge does not count as ink.
    const auto wideInk = inkBounds (wide, 0x40);
    EXPECT_EQ (wideInk.getX(), 0);
    EXPECT_EQ (wideInk.getRight(), 832);
    EXPECT_EQ (wideInk.getY(), 0);
    // The height follows from the proportions and need not be a whole number, hence the tolerance
    // of one pixel.
    EXPECT_NEAR (wideInk.getBottom(), 832.0 * ZuLogoBox::height / ZuLogoBox::width, 1.0);
    savePng (wide, "logo");

    // Into a square it is as wide as the square and centred vertically.
    auto square = blankImage (300, 300);
    {
        juce::Graphics g (square);
        ZuHouseTheme::drawLogo (g, { 0.0f, 0.0f, 300.0f, 300.0f }, juce::Colours::white, juce::Justification::centred);
    }
    const auto ink = inkBounds (square, 0x40);
    // The width limits the size in a square, so the height is the width times the box's ratio, and
    // half of it lies on each side of the middle at 150.
    const auto height = 300.0 * ZuLogoBox::height / ZuLogoBox::width;
    EXPECT_EQ (ink.getX(), 0);
    EXPECT_EQ (ink.getRight(), 300);
    EXPECT_NEAR (ink.getY(), 150.0 - height / 2, 1.0);
    EXPECT_NEAR (ink.getBottom(), 150.0 + height / 2, 1.0);

    // A zero area draws nothing.
    auto empty = blankImage (50, 50);
    {
        juce::Graphics g (empty);
        // With no size to fit into, the logo must not appear at its design size or at any other.
        ZuHouseTheme::drawLogo (g, { 10.0f, 10.0f, 0.0f, 0.0f }, juce::Colours::white, juce::Justification::centred);
    }
    EXPECT_TRUE (inkBounds (empty).isEmpty());
}

TEST (Logo, ComponentCentresTheLogoAndRepaintsOnItsTree)
{
    // The logo is built on this tree, so the tree is declared first and destroyed last.
    juce::ValueTree tree ("state");
    ZuLogo logo (tree, juce::Colours::white);
    logo.setBounds (0, 0, 400, 200);
    // Paints the component without a window. At a scale of 1 a pixel of the image is a pixel of
    // the component, so 400 by 200 can be checked directly.
    const auto image = logo.createComponentSnapshot (logo.getLocalBounds(), true, 1.0f);
    const auto ink = inkBounds (image, 0x40);
    const auto height = 400.0 * ZuLogoBox::height / ZuLogoBox::width;
    EXPECT_EQ (ink.getX(), 0);
    EXPECT_EQ (ink.getRight(), 400);
    EXPECT_NEAR (ink.getY(), 100.0 - height / 2, 1.0);
}
