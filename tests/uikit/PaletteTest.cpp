/*
 * Checks what applyPalette writes into the ZuColours globals: the house palette's own values
 * first, then the shades worked out from a palette with a few edited entries. These globals are
 * shared by whatever runs in the same process, so each test applies its palette before it reads a
 * colour, and the second one puts the house palette back when it ends.
 */
#include "app/VhApplication.h"
#include "uikit/ZuColours.h"

#include <gtest/gtest.h>

namespace
{
juce::uint32 argb (juce::Colour c) { return c.getARGB(); }
} // namespace

TEST (Palette, HousePaletteGivesTheHouseColoursAndShades)
{
    applyPalette (VhApplication::housePalette());

    const std::pair<juce::Colour*, juce::uint32> palette[] = {
        { &ZuColours::background, 0xff1b1b1b }, { &ZuColours::surface, 0xff252525 },
        { &ZuColours::well, 0xff171717 },       { &ZuColours::panel, 0xff2d2d2d },
        { &ZuColours::outline, 0xff3d3d3d },    { &ZuColours::text, 0xffffffff },
        { &ZuColours::textMuted, 0xffaab7d6 },  { &ZuColours::accent, 0xffffffff },
        { &ZuColours::highlight, 0xffedcc8b },  { &ZuColours::neutral, 0xffb0b0b0 },
        { &ZuColours::neutralLight, 0xffd3d3d3 }, { &ZuColours::warm, 0xffd9a24a },
        { &ZuColours::caution, 0xffd4ba50 },    { &ZuColours::danger, 0xffc25a44 },
        { &ZuColours::glowTint, 0xff292732 },
    };
    for (size_t i = 0; i < std::size (palette); ++i)
        EXPECT_EQ (argb (*palette[i].first), palette[i].second) << "palette colour " << i;
    EXPECT_FLOAT_EQ (ZuColours::glowAmount, 0.3f);

    // Brightening white stays white; the darkened outline lands exactly on the panel colour.
    EXPECT_EQ (argb (ZuColours::panelLight), 0xff363636u);
    EXPECT_EQ (argb (ZuColours::outlineDark), 0xff2d2d2du);
    // Each channel of the muted text aab7d6 is divided by 1.6 and cut to a whole number: 170 gives
    // 106 (6a), 183 gives 114 (72), 214 gives 133 (85).
    EXPECT_EQ (argb (ZuColours::dim), 0xff6a7285u);
    EXPECT_EQ (argb (ZuColours::lit), 0xffffffffu);
    EXPECT_EQ (argb (ZuColours::accentWash), 0x2affffffu);
}

TEST (Palette, ShadesFollowTheAppliedPaletteAndFixedColoursStay)
{
    auto palette = VhApplication::housePalette();
    palette.colours[3] = 0xff000000;  // panel: brightened by 0.05 -> 255 - 255/1.05 = 12.1
    palette.colours[4] = 0xff646464;  // outline: 100 darkened by 0.35 -> 100/1.35 = 74.07
    palette.colours[6] = 0xffc8c8c8;  // muted text: 200 darkened by 0.6 -> 200/1.6 = 125
    palette.colours[7] = 0x80ff0000;  // accent: half-transparent red; 0 brightened by 0.35 -> 66.1
    palette.glowAmount = 0.75f;
    applyPalette (palette);

    EXPECT_EQ (argb (ZuColours::panelLight), 0xff0c0c0cu);
    EXPECT_EQ (argb (ZuColours::outlineDark), 0xff4a4a4au);
    EXPECT_EQ (argb (ZuColours::dim), 0xff7d7d7du);
    // Brightening leaves alpha alone: 80 stays, red is already full, and 66.1 is cut to 66 (42).
    EXPECT_EQ (argb (ZuColours::lit), 0x80ff4242u);
    // The wash replaces the accent's alpha with 2a; multiplying it by the accent's 80 would give
    // 15.
    EXPECT_EQ (argb (ZuColours::accentWash), 0x2aff0000u);
    EXPECT_FLOAT_EQ (ZuColours::glowAmount, 0.75f);
    EXPECT_EQ (argb (ZuColours::good), 0xffa9c455u);
    EXPECT_EQ (argb (ZuColours::rose), 0xffc874a6u);

    // A failed EXPECT does not leave the test, so this restore still runs after one.
    applyPalette (VhApplication::housePalette());
}
