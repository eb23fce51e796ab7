// The chip strip's pieces that need no window: folding into SETUP, the SETUP picker, the pickers'
// contents and the three layout passes.
#include "mainwindow/VhChipFolding.h"
#include "mainwindow/VhChipLayout.h"
#include "mainwindow/VhChipPickers.h"

#include <gtest/gtest.h>

namespace
{
// Builds a chip with its kind and rare flag left at their defaults: markRareChips sets the flag,
// and a test that needs another kind sets it afterwards. An empty locked text means the chip is
// not locked.
VhChip chip (const char* label, const char* value, const char* locked = "")
{
    VhChip c;
    c.label = label;
    c.value = value;
    c.lockedText = locked;
    return c;
}

// Joins label and value as "RATE=48 kHz", so one string comparison checks which chips are left,
// their order and the summary a SETUP chip carries.
juce::StringArray chipLabels (const std::vector<VhChip>& chips)
{
    juce::StringArray labels;
    for (const auto& c : chips)
        labels.add (c.label + "=" + c.value);
    return labels;
}

// Each chip gets a 40 px label, a 60 px value and an 18 px caret, so the expected rectangles below
// can be worked out by hand without measuring a font.
std::vector<VhChipWidths> sameWidths (int count)
{
    return std::vector<VhChipWidths> ((size_t) count, VhChipWidths { 40.0f, 60.0f, 18.0f });
}
} // namespace

// Folding goes by the rare flag, so markRareChips has to run before foldRareChips. In the third
// case CHANNEL, RATE and SPEED fold while MODE stays; SPEED is folded too, but the summary leaves
// its value out. In the last case INPUT is not rare, which leaves three settings to count.
TEST (ChipFolding, FoldsMoreThanTwoRareChipsIntoOneSetupChipAtTheEnd)
{
    struct Case
    {
        std::vector<VhChip> chips;
        juce::String shown;
    };
    const Case cases[] = {
        // Two rare chips stay as they are.
        { { chip ("CHANNEL", "stereo"), chip ("RATE", "48 kHz") }, "CHANNEL=stereo RATE=48 kHz" },
        { { chip ("RATE", "48 kHz") }, "RATE=48 kHz" },
        // Three fold; the summary holds CHANNEL and RATE in list order.
        { { chip ("CHANNEL", "mid"), chip ("MODE", "single"), chip ("RATE", "96 kHz"), chip ("SPEED", "ultra") },
          "MODE=single SETUP=mid, 96 kHz" },
        // Without CHANNEL and RATE the summary counts the settings.
        { { chip ("TEMPO", "120 BPM"), chip ("INPUT", "x"), chip ("LENGTH", "30 s"), chip ("SCALE", "absolute") },
          "INPUT=x SETUP=3 settings" },
    };
    for (const auto& c : cases)
    {
        // Works on a copy because the cases are const and markRareChips sets its flags in place.
        auto chips = c.chips;
        markRareChips (chips);
        EXPECT_EQ (chipLabels (foldRareChips (chips, {})).joinIntoString (" "), c.shown);
    }
}

// LISTEN keeps the default kind and still is not rare, so the kind alone does not make a chip
// rare.
TEST (ChipFolding, OnlyPickerChipsAreRare)
{
    std::vector<VhChip> chips { chip ("RATE", "48 kHz"), chip ("LISTEN", "off"), chip ("DELAY", "0 smp") };
    chips[2].kind = 1;
    markRareChips (chips);
    EXPECT_TRUE (chips[0].rare);
    EXPECT_FALSE (chips[1].rare);
    EXPECT_FALSE (chips[2].rare);
}

// The ids count the rare chips from 1 in list order and skip the others: MODE gets none, so
// CHANNEL is 1, PRECISION 2, SPEED 3 and RATE 4. rareChipLabels has to keep the same order, so
// that id - 1 finds the label of the chosen chip.
TEST (ChipFolding, TheSetupPickerListsTheRareChipsWithHintsAndDisablesLockedOnes)
{
    std::vector<VhChip> chips { chip ("MODE", "single"), chip ("CHANNEL", "stereo"), chip ("PRECISION", "32-bit"),
                                chip ("SPEED", "realtime", "MEASURING"), chip ("RATE", "48 kHz") };
    markRareChips (chips);
    const auto picker = setupPicker (chips);
    EXPECT_EQ (picker.title, "THIS VIEW'S SETUP");
    EXPECT_EQ (picker.columns, 1);
    // Asserted rather than expected, since the lines below index up to choices[3].
    ASSERT_EQ (picker.choices.size(), 4u);
    EXPECT_EQ (picker.choices[0].id, 1);
    EXPECT_EQ (picker.choices[0].label, "CHANNEL");
    EXPECT_EQ (picker.choices[0].explanation, "stereo   -   which side of the plugin is measured");
    EXPECT_EQ (picker.choices[3].id, 4);
    EXPECT_EQ (picker.choices[3].label, "RATE");
    EXPECT_TRUE (picker.choices[1].enabled);
    // The locked SPEED stays in the list and keeps its id 3; leaving it out would move RATE to 3.
    EXPECT_FALSE (picker.choices[2].enabled);
    EXPECT_EQ (picker.choices[2].disabledReason, "MEASURING");
    EXPECT_EQ (rareChipLabels (chips).joinIntoString (","), "CHANNEL,PRECISION,SPEED,RATE");
}

TEST (ChipPickers, ChoicesAreNumberedInOrderAndOnlyTheCurrentIndexIsMarked)
{
    // The ids of 9 and the current flag on the first entry are there to be overwritten:
    // choicePicker renumbers from 1 and moves the mark to the index it is given.
    std::vector<ZuPopup::Choice> choices { { 9, "A", "first" }, { 9, "B", "second" }, { 9, "C", "third" } };
    choices[0].current = true;
    const auto picker = choicePicker ("WHICH", choices, 2);
    EXPECT_EQ (picker.title, "WHICH");
    EXPECT_EQ (picker.columns, 1);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (picker.choices[i].id, (int) i + 1);
        EXPECT_EQ (picker.choices[i].current, i == 2);
    }
    EXPECT_EQ (picker.choices[1].explanation, "second");

    // With three choices the valid indices are 0 to 2. One just outside either end marks nothing
    // and is not moved to the nearest entry.
    for (const auto outside : { -1, 3 })
        for (const auto& c : choicePicker ("WHICH", choices, outside).choices)
            EXPECT_FALSE (c.current);
}

TEST (ChipPickers, PresetsAreLabelledByTheFormatterInAGridOfAtMostSixColumns)
{
    const double six[] = { 1, 2, 3, 4, 5, 6 };
    const double nine[] = { -16, -4, -2, -1, 0, 1, 2, 4, 16 };
    const auto format = [] (double v) { return juce::String (v, 1) + " u"; };

    // The value lies 0.0000005 off the preset 3 and still marks it, so presets are compared with a
    // tolerance and not for exact equality.
    const auto grid = presetPicker ("Q", "why", six, 6, 3.0000005, format);
    EXPECT_EQ (grid.columns, 6);
    EXPECT_EQ (grid.hint, "why");
    EXPECT_EQ (grid.choices[2].label, "3.0 u");
    EXPECT_EQ (grid.choices[2].id, 3);
    EXPECT_TRUE (grid.choices[2].current);
    EXPECT_TRUE (grid.choices[2].explanation.isEmpty());

    // 0.5 lies between the presets 0 and 1 and marks neither. Nine presets in four columns make
    // rows of 4, 4 and 1.
    const auto wide = presetPicker ("Q", "why", nine, 9, 0.5, format);
    EXPECT_EQ (wide.columns, 4);
    for (const auto& c : wide.choices)
        EXPECT_FALSE (c.current);
}

TEST (ChipLayout, TriesOneRowThenStackedThenTwoRowsScaledDown)
{
    const juce::Rectangle<float> strip (100, 700, 1400, 48);
    // One row side by side: 9 + 40 + 12 + 60 + 18 + 9 = 148 wide, centred 24 below the strip top.
    const auto one = layoutChipRow (sameWidths (5), strip);
    EXPECT_EQ (one.rows, 1);
    EXPECT_EQ (one.stacked, 0);
    EXPECT_TRUE (one.fits);
    // The second chip starts one chip and a 4 px gap after the first: 148 + 4 = 152. The first
    // starts 10 px inside the strip, at 110.
    EXPECT_EQ (one.rects[1], juce::Rectangle<float> (110.0f + 152.0f, 709.0f, 148.0f, 30.0f));

    // Seven side by side pass the 972 px left of the buttons; stacked they are 98 wide.
    const auto stacked = layoutChipRow (sameWidths (7), strip);
    EXPECT_EQ (stacked.rows, 1);
    EXPECT_EQ (stacked.stacked, 1);
    // Stacked, only the wider text counts: 60 + 20 of padding + 18 for the caret = 98, and with
    // the gap 102 from chip to chip.
    EXPECT_EQ (stacked.rects[6], juce::Rectangle<float> (110.0f + 6 * 102.0f, 705.0f, 98.0f, 38.0f));

    // Twelve need two rows: nine fit the first row, the tenth starts the second at the left edge.
    const auto two = layoutChipRow (sameWidths (12), strip);
    EXPECT_EQ (two.rows, 2);
    EXPECT_EQ (two.stacked, 1);
    // Fitting is about width: the second row ends at 749 + 38 = 787, below this 48 px strip's foot
    // at 748, and the layout still counts as fitting.
    EXPECT_TRUE (two.fits);
    EXPECT_EQ (two.rects[8].getY(), 705.0f);
    // A tenth chip in the first row would need 10 * 98 + 9 * 4 = 1016 px, more than the 972 there
    // are; nine need 914. The second row lies 38 + 6 = 44 px below the first.
    EXPECT_EQ (two.rects[9], juce::Rectangle<float> (110.0f, 749.0f, 98.0f, 38.0f));
    EXPECT_EQ (two.rects[11].getX(), 110.0f + 2 * 102.0f);
}

TEST (ChipLayout, AStripTooNarrowForEveryPassEndsAtScaleThreeTenthsWithoutFitting)
{
    // Even at the smallest width of 72, ten chips in a row need 10 * 72 + 9 * 4 = 756 px, more
    // than the whole 500.
    const auto layout = layoutChipRow (sameWidths (20), { 0.0f, 0.0f, 500.0f, 92.0f });
    EXPECT_EQ (layout.rows, 2);
    EXPECT_EQ (layout.stacked, 1);
    EXPECT_FALSE (layout.fits);
    // At 0.3 the text part would be 18 px; it keeps the 34 px minimum.
    EXPECT_EQ (layout.rects[0].getWidth(), 34.0f + 20.0f + 18.0f);

    // The same chips shrink until they fit a wider strip, without reaching 0.3.
    const auto shrunk = layoutChipRow (sameWidths (20), { 0.0f, 0.0f, 1200.0f, 92.0f });
    // 98 is the unscaled stacked width and 72 the one at the text minimum; strictly between them,
    // the chips were scaled but did not reach the minimum.
    EXPECT_TRUE (shrunk.fits);
    EXPECT_GT (shrunk.rects[0].getWidth(), 72.0f);
    EXPECT_LT (shrunk.rects[0].getWidth(), 98.0f);
}

// The value's width comes from sample texts and not from the current value, so a chip does not
// change size, and push its neighbours along, when its value changes.
TEST (ChipLayout, SampleTextsKeepAChipsWidthWhateverItsValue)
{
    const auto narrow = measureChip (chip ("CHANNEL", "left"));
    const auto wide = measureChip (chip ("CHANNEL", "stereo"));
    EXPECT_EQ (narrow.value, wide.value);
    EXPECT_GT (narrow.label, 0.0f);
    EXPECT_EQ (narrow.caret, 18.0f);

    auto toggle = chip ("LISTEN", "off");
    toggle.kind = 1;
    EXPECT_EQ (measureChip (toggle).caret, 0.0f);
    EXPECT_LE (measureChip (chip ("SIGNAL", "a very long file name that goes on and on and on")).value, 170.0f);
    // The samples hold a lock text other than the chip's own "SWEPT", so the width already has
    // room for it when the reason for the lock changes.
    EXPECT_TRUE (chipSampleTexts (chip ("LEVEL", "-6 dBFS", "SWEPT")).contains ("SET BY MODE"));
}
