/*
 * Works out how wide each chip is and where it goes in the strip. measureChip turns a chip into
 * widths, using sample texts so that the row stays steady as values change, and layoutChipRow
 * tries ever tighter arrangements until one fits. The result holds one rectangle per chip in the
 * given order, which lets callers match them by index.
 */
#include "mainwindow/VhChipLayout.h"

#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
// Wide values a label may show. The widest of them counts, so they only ever widen a chip; a label
// missing here is sized by its current texts.
const std::pair<const char*, std::vector<const char*>> fixedSamples[] = {
    { "CHANNEL", { "stereo", "right" } },
    { "MODE", { "multi-level", "THD vs level", "IMD SMPTE" } },
    { "VIEW", { "attack/release", "group delay", "before / after", "mirror A|B" } },
    { "LEVEL", { "-12 dBFS", "-24..0", "SET BY MODE", "SWEPT" } },
    { "FREQ", { "10 kHz", "60 Hz + 7 kHz", "19 + 20 kHz", "SWEPT" } },
    { "WAVE", { "triangle", "SINE (VIEW)" } },
    { "CHAINS", { "MEASURING" } },
    { "RATE", { "176.4 kHz" } },
    { "BURST", { "-12 dBFS", "auto" } },
    { "SETTLE", { "0.4 s" } },
    { "TEMPO", { "174 BPM" } },
    { "LENGTH", { "120 s" } },
    { "LISTEN", { "bypass" } },
    { "INPUT", { "resonances", "white noise", "drop audio" } },
    { "SIGNAL", { "pink noise" } },
    { "SETUP", { "stereo, 176.4 kHz" } },
};

// Room kept at the right of the first row for the strip's four buttons.
constexpr float buttonsWidth = 408.0f;
constexpr float chipGap = 4.0f;
constexpr float stripEdge = 10.0f;

// The left edge shared by both rows, the width each row may use and the vertical centre of each.
struct Rows
{
    float x0, w1, w2, centre1, centre2;
};

// For a strip at x 0 and 1000 wide, x0 is 10, the first row may use 990 - 408 - 10 = 572 and the
// second 980, because the buttons stand beside the first row alone.
Rows rowsOf (juce::Rectangle<float> strip)
{
    const auto x0 = strip.getX() + stripEdge;
    const auto right = strip.getRight() - stripEdge;
    return { x0, right - buttonsWidth - x0, right - x0, strip.getY() + 24.0f, strip.getY() + 68.0f };
}

// A single row of chips of the given widths and height; fits when the run stays within w1.
VhChipLayout singleRow (const std::vector<float>& widths, float height, const Rows& rows, int stacked)
{
    VhChipLayout layout;
    layout.stacked = stacked;
    auto x = rows.x0;
    for (const auto w : widths)
    {
        layout.rects.push_back ({ x, rows.centre1 - height / 2.0f, w, height });
        x += w + chipGap;
    }
    // Each chip moved x on by its width and a gap; the gap after the last one is taken off again
    // before the comparison.
    const auto run = widths.empty() ? 0.0f : x - chipGap - rows.x0;
    layout.fits = run <= rows.w1;
    return layout;
}

// Fills the first row, then moves to the second once and stays there. There is no third row: a
// chip past the second row's end clears fits but still gets its rectangle.
VhChipLayout twoRows (const std::vector<VhChipWidths>& chips, float scale, const Rows& rows)
{
    VhChipLayout layout;
    layout.stacked = 1;
    layout.rows = 2;
    auto x = rows.x0;
    bool secondRow = false;
    for (const auto& c : chips)
    {
        const auto text = std::max (c.label, c.value);
        // Shrinking stops at 34, or at the text's own width if that is smaller: at scale 0.3 a
        // text of 100 gets 34 and not 30, and a text of 20 keeps 20. Padding and caret are not
        // scaled.
        const auto w = std::max (text * scale, std::min (34.0f, text)) + 20.0f + c.caret;
        if (! secondRow && x + w > rows.x0 + rows.w1)
        {
            secondRow = true;
            x = rows.x0;
        }
        if (secondRow && x + w > rows.x0 + rows.w2)
            layout.fits = false;
        layout.rects.push_back ({ x, (secondRow ? rows.centre2 : rows.centre1) - 19.0f, w, 38.0f });
        x += w + chipGap;
    }
    return layout;
}
} // namespace

juce::StringArray chipSampleTexts (const VhChip& chip)
{
    juce::StringArray texts { chip.value, chip.lockedText };
    for (const auto& [label, samples] : fixedSamples)
        if (chip.label == label)
            for (const auto* s : samples)
                texts.add (s);
    return texts;
}

VhChipWidths measureChip (const VhChip& chip)
{
    VhChipWidths w;
    w.label = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12.0f, 700), chip.label, 1.0f);
    const auto valueFont = ZuFonts::font (13.0f, 400);
    float widest = 0.0f;
    for (const auto& text : chipSampleTexts (chip))
        widest = std::max (widest, valueFont.getStringWidthFloat (text));
    // The cap keeps a long value, such as a file name, from taking over the row; the face shortens
    // it when drawing.
    w.value = std::min (widest + 2.0f, 170.0f);
    w.caret = chip.kind != 1 ? 18.0f : 0.0f;
    return w;
}

VhChipLayout layoutChipRow (const std::vector<VhChipWidths>& chips, juce::Rectangle<float> strip)
{
    const auto rows = rowsOf (strip);

    std::vector<float> sideBySide, stacked;
    for (const auto& c : chips)
    {
        // The same 9 at the edges and 12 between label and value that drawChipContent uses; the
        // two have to stay in step or values get cut off.
        sideBySide.push_back (9.0f + c.label + 12.0f + c.value + c.caret + 9.0f);
        stacked.push_back (std::max (c.label, c.value) + 10.0f + c.caret + 10.0f);
    }
    // The roomiest arrangement comes first, and each later one is reached when those before it did
    // not fit.
    if (auto layout = singleRow (sideBySide, 30.0f, rows, 0); layout.fits)
        return layout;
    if (auto layout = singleRow (stacked, 38.0f, rows, 1); layout.fits)
        return layout;

    // Scales 1, 0.95, ... 0.35 are tried; 0.3 is taken whether it fits or not.
    for (int step = 0;; ++step)
    {
        const auto scale = 1.0f - 0.05f * (float) step;
        auto layout = twoRows (chips, scale, rows);
        // The last step returns its layout even when it overflows, which is what ends the loop.
        if (layout.fits || step == 14)
            return layout;
    }
}
