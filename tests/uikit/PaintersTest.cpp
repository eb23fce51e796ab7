// The house painters and tracked text, probed in rendered images.
#include "app/VhApplication.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuIcons.h"

#include "uikit/KitProbes.h"

#include <gtest/gtest.h>

using namespace kitprobes;

namespace
{
// Runs the painter on an image already filled with the colour underneath. That ground is opaque by
// default, so tests compare colours with an untouched image and cannot look for ink by alpha.
juce::Image paintedImage (int w, int h, const std::function<void (juce::Graphics&)>& paint, juce::Colour under = juce::Colour (0xff1b1b1b))
{
    auto image = blankImage (w, h, under);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// Compares pixel by pixel with no tolerance and stops at the first difference. The size is taken
// from the first image, so both must be equally large.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A value bar for the probes below: fill and marker are fractions of the width, and a negative
// marker means none. No value text is set, so no glyphs get in the way of the probed pixels.
ZuHouseTheme::ValueBar bar (float fill, float marker)
{
    ZuHouseTheme::ValueBar b;
    b.fill = fill;
    b.marker = marker;
    b.accent = juce::Colour (0xffe0ad48);
    b.textColour = juce::Colours::white;
    b.hoverTextColour = juce::Colours::white;
    return b;
}
} // namespace

TEST (TrackedText, WidthsAndRightJustification)
{
    const auto font = ZuFonts::font (12, 700);
    // No characters means no spacing either; a plain sum less one spacing would give -1.6 here.
    EXPECT_EQ (ZuHouseTheme::trackedTextWidth (font, "", 1.6f), 0);
    EXPECT_EQ (ZuHouseTheme::trackedTextWidth (font, "W", 1.6f), (int) std::ceil (font.getStringWidthFloat ("W")));
    const auto two = ZuHouseTheme::glyphAdvance (font, 'O') + ZuHouseTheme::glyphAdvance (font, 'K');
    // Spacing goes between glyphs only, so two of them have one gap, and the sum is rounded up
    // once at the end.
    EXPECT_EQ (ZuHouseTheme::trackedTextWidth (font, "OK", 1.6f), (int) std::ceil (two + 1.6f));

    // Right-justified text is the same drawing as left-justified text that starts one tracked
    // width (without trailing spacing) before the right edge.
    const juce::String text ("LATENCY");
    // Starts one spacing below zero to cancel the one the loop adds after the last letter: seven
    // letters get six gaps, 9.6 in all.
    float total = -1.6f;
    for (auto c : text)
        total += ZuHouseTheme::glyphAdvance (font, c) + 1.6f;
    const auto right = paintedImage (200, 24, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        g.setFont (font);
        ZuHouseTheme::drawTrackedText (g, text, { 10, 0, 180, 24 }, juce::Justification::centredRight, 1.6f);
    });
    const auto left = paintedImage (200, 24, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        g.setFont (font);
        // The right edge of the other area is 10 + 180 = 190, so this text begins at 190 less its
        // own width. The fraction is kept, since rounding it would shift the smoothing and the
        // images would differ.
        ZuHouseTheme::drawTrackedText (g, text, { 190 - total, 0, 100, 24 }, juce::Justification::centredLeft, 1.6f);
    });
    EXPECT_TRUE (sameImages (right, left));
    // Allows one pixel past 190 for a smoothed glyph edge. Spacing left after the last letter
    // would not show here but in the comparison above.
    EXPECT_LE (boundsOfPixelsUnlike (right, juce::Colour (0xff1b1b1b)).getRight(), 191);
}

TEST (TrackedText, AdvanceCacheIsEmptiedWholeBeyondItsLimit)
{
    const auto font = ZuFonts::font (12.5f, 400);
    // Each call in the loop asks for the next code point, so the cache meets new keys and the loop
    // comes to an end.
    auto codePoint = (juce::juce_wchar) 0x4e00;
    // Earlier tests may have left entries behind, so the loop goes by the cache's size and not by
    // a count of calls. It ends with 8193 entries, one past the limit.
    while (ZuHouseTheme::glyphAdvanceCacheSize() <= 8192)
        ZuHouseTheme::glyphAdvance (font, codePoint++);
    // This new glyph finds the cache over its limit: everything is dropped and the glyph is
    // stored, which leaves exactly one entry.
    ZuHouseTheme::glyphAdvance (font, codePoint++);
    EXPECT_EQ (ZuHouseTheme::glyphAdvanceCacheSize(), 1u);
}

TEST (Painters, GradeColours)
{
    // The palette sets the shared ZuColours, and the cases below copy their colours from there, so
    // it has to be applied before they are built.
    applyPalette (VhApplication::housePalette());
    struct GradeCase
    {
        int grade;
        juce::Colour colour;
    };
    // Grades 1 to 4 have colours of their own, and numbers on either side fall back to the muted
    // text colour. Grade 3 lies 55 % of the way from caution to danger.
    for (const auto& c : { GradeCase { 1, ZuColours::good }, GradeCase { 2, ZuColours::caution },
                           GradeCase { 3, ZuColours::caution.interpolatedWith (ZuColours::danger, 0.55f) },
                           GradeCase { 4, ZuColours::danger }, GradeCase { 0, ZuColours::textMuted },
                           GradeCase { 5, ZuColours::textMuted }, GradeCase { -1, ZuColours::textMuted } })
        EXPECT_EQ (ZuHouseTheme::gradeColour (c.grade), c.colour) << c.grade;
    // The rows above compare with the same variables the painter reads and would agree under any
    // palette; this fixed number ties the blend to the house palette.
    EXPECT_EQ (ZuHouseTheme::gradeColour (3).getARGB(), 0xffca8549u);
}

TEST (Painters, GlowAtZeroAndUnlitAccentButtonsLeaveNoTrace)
{
    const auto untouched = paintedImage (60, 40, [] (juce::Graphics&) {});
    EXPECT_TRUE (sameImages (untouched, paintedImage (60, 40, [] (juce::Graphics& g) {
        // The last argument is the glow's strength; at zero the image must stay exactly as it was.
        ZuHouseTheme::drawGlow (g, { 10, 10, 40, 20 }, juce::Colours::white, 6.0f, 0.0f);
    })));

    const auto unlit = [] (float hover) {
        return paintedImage (80, 40, [hover] (juce::Graphics& g) {
            ZuHouseTheme::drawAccentButton (g, { 10, 10, 60, 20 }, false, hover, juce::Colours::white);
        });
    };
    // Hovering must make no difference to a button that is not lit, so no hover at all and full
    // hover give the same image.
    EXPECT_TRUE (sameImages (unlit (0.0f), unlit (1.0f)));
}

TEST (Painters, ValueBarSegmentsRunBetweenMarkerAndValue)
{
    const juce::Rectangle<float> area (0, 0, 200, 20);
    // With nothing filled and no marker this is the bare bar, and its middle pixel serves as the
    // reference for "not filled" in the probes below.
    const auto empty = paintedImage (200, 20, [&] (juce::Graphics& g) { ZuHouseTheme::drawValueBar (g, area, bar (0.0f, -1.0f)); });
    const auto track = empty.getPixelAt (100, 10);

    // A negative marker: filled from the left edge up to the value, no marker line.
    const auto fromLeft = paintedImage (200, 20, [&] (juce::Graphics& g) { ZuHouseTheme::drawValueBar (g, area, bar (0.5f, -1.0f)); });
    EXPECT_NE (fromLeft.getPixelAt (20, 10), track);
    EXPECT_NE (fromLeft.getPixelAt (90, 10), track);
    EXPECT_EQ (fromLeft.getPixelAt (150, 10), track);

    // A marker at 0.25 and the value at 0.75: only the stretch between them is filled.
    const auto between = paintedImage (200, 20, [&] (juce::Graphics& g) { ZuHouseTheme::drawValueBar (g, area, bar (0.75f, 0.25f)); });
    EXPECT_EQ (between.getPixelAt (20, 10), track);
    EXPECT_NE (between.getPixelAt (100, 10), track);
    EXPECT_EQ (between.getPixelAt (180, 10), track);

    // The value on the marker: no segment and no cap, only the marker line (1 wide at x 99.5).
    const auto onMarker = paintedImage (200, 20, [&] (juce::Graphics& g) { ZuHouseTheme::drawValueBar (g, area, bar (0.5f, 0.5f)); });
    for (int x = 0; x < 200; ++x)
    {
        if (x == 99 || x == 100)
            continue;
        EXPECT_EQ (onMarker.getPixelAt (x, 10), empty.getPixelAt (x, 10)) << x;
    }
    EXPECT_GT (onMarker.getPixelAt (100, 10).getBrightness(), track.getBrightness());

    // Too small an area draws nothing.
    const auto untouched = paintedImage (20, 20, [] (juce::Graphics&) {});
    EXPECT_TRUE (sameImages (untouched, paintedImage (20, 20, [] (juce::Graphics& g) {
        // The area is 7 wide while the image is 20, so anything painted in spite of that would be
        // seen.
        ZuHouseTheme::drawValueBar (g, { 0, 0, 7, 20 }, bar (0.5f, -1.0f));
    })));
}

TEST (Painters, SheetOfThePaintersIconsAndLogo)
{
    // The painters below read ZuColours as they draw, so the palette comes first, and the sheet
    // looks the same whichever tests ran before.
    applyPalette (VhApplication::housePalette());
    const auto sheet = paintedImage (760, 520, [] (juce::Graphics& g) {
        using namespace ZuHouseTheme;
        // Fills the whole sheet and therefore has to come first; everything after it is painted on
        // top.
        drawGlowBackdrop (g, { 0, 0, 760, 520 }, ZuColours::glowTint, ZuColours::glowAmount);
        drawLogo (g, { 20, 16, 300, 40 }, ZuColours::text, juce::Justification::centredLeft);
        drawShadowedPanel (g, { 20, 70, 220, 120 }, 8);
        drawWell (g, { 36, 86, 188, 36 }, 6);
        g.setFont (font (12, 700));
        g.setColour (ZuColours::textMuted);
        drawTrackedText (g, "TRACKED HEADER", { 36, 130, 188, 20 }, juce::Justification::centredLeft, 1.6f);
        drawBadge (g, { 36, 156, 80, 22 }, "LIMITER", ZuColours::good);
        drawRaisedButton (g, { 260, 70, 110, 32 }, 6);
        drawSunkenButton (g, { 380, 70, 110, 32 }, 6);
        drawAccentButton (g, { 500, 70, 110, 32 }, true, 0.0f, ZuColours::accent);
        drawAccentButton (g, { 620, 70, 110, 32 }, false, 0.0f, ZuColours::accent);
        drawTogglePill (g, { 260, 116, 110, 28 }, 5, 1.0f, ZuColours::accent, 0.0f);
        drawTogglePill (g, { 380, 116, 110, 28 }, 5, 0.0f, ZuColours::accent, 1.0f);
        drawGradientPanel (g, { 500, 116, 110, 28 }, 5, ZuColours::panelLight, ZuColours::surface);
        drawDashedOutline (g, { 620, 116, 110, 28 }, 5, true, 1.0f);
        // Filled from the marker at 0.3 to the value at 0.62, in a bar 230 wide that is roughly x
        // 329 to 403.
        auto valueBar = bar (0.62f, 0.3f);
        valueBar.valueText = "-0.12 dB";
        drawValueBar (g, { 260, 160, 230, 24 }, valueBar);
        valueBar.hover = 1.0f;
        // The same bar again in its hovered state and without a marker, so it fills from its left
        // edge.
        valueBar.marker = -1.0f;
        drawValueBar (g, { 500, 160, 230, 24 }, valueBar);
        for (int grade = 1; grade <= 4; ++grade)
        {
            g.setColour (gradeColour (grade));
            // Each swatch is 20 wide in steps of 30: grade 1 begins at 290 and grade 4 at 380.
            g.fillRoundedRectangle (260.0f + 30.0f * (float) grade, 200.0f, 20.0f, 20.0f, 4.0f);
        }
        for (int weight = 100; weight <= 900; weight += 100)
        {
            g.setFont (ZuFonts::font (15, weight));
            g.setColour (ZuColours::text);
            // One row for each 100 of weight, 20 apart: weight 100 at y 220, weight 900 at y 380.
            g.drawText ("Weight " + juce::String (weight) + " harmonic distortion", 20, 200 + (weight / 100) * 20, 330, 20,
                        juce::Justification::centredLeft);
        }
        const char* icons[] = { "play", "pause", "stop", "skip-back", "skip-forward", "gear", "power", "x", "check",
                                "bell-ringing", "arrows-merge", "waveform", "arrows-left-right", "timer",
                                "sliders-horizontal", "music-note", "bezier-curve", "headphones-fill", "robot",
                                "sparkle", "mouth", "snowflake", "star", "floppy-disk", "folder", "eye", "trash",
                                "dice-five", "piano-keys", "funnel", "microphone", "link", "gear-fill", "info-fill",
                                "x-circle-fill", "paint-brush-fill", "cursor-fill", "stamp", "books", "metronome" };
        int i = 0;
        for (const char* name : icons)
        {
            // Ten icons to a row, 36 apart. The row is an integer division made before the cast:
            // icon 13 goes to column 3 of row 1, at 488, 286.
            ZuIcons::draw (g, name, 380.0f + (float) (i % 10) * 36.0f, 250.0f + (float) (i / 10) * 36.0f, 24.0f, ZuColours::text);
            ++i;
        }
    });
    savePng (sheet, "painters");
    // The sheet is meant for looking at, so the check is coarse: a point inside the well must
    // differ from the bare backdrop in the bottom left corner.
    EXPECT_NE (sheet.getPixelAt (130, 100), sheet.getPixelAt (5, 515));
}
