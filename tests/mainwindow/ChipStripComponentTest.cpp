// The chip strip on its own, against a stand-in for the window: it takes the pointer on its chips
// only, a click runs the chip it was pressed and let go on once the window's overlays let it
// through, and SETUP opens the folded chip's own picker at the SETUP chip.
#include <gtest/gtest.h>

#include "mainwindow/VhChipStrip.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "uikit/ZuFonts.h"

#include <optional>

namespace
{
using FPoint = juce::Point<float>;

struct ChipStripComponent : ::testing::Test
{
    VhChipStrip strip;
    bool overlaysLetThrough = true;
    int overlayQuestions = 0;
    juce::StringArray clicked;       // the chips whose click ran, in order
    juce::String pickerTitle;        // the last picker asked for
    std::function<void (int)> choose; // its handler

    void SetUp() override
    {
        ZuFonts::load();
        strip.setChips ([this] {
            std::vector<VhChip> chips;
            const auto add = [this, &chips] (const char* label, const char* value, bool rare, const char* locked = "") {
                VhChip chip { label, value };
                chip.rare = rare;
                chip.lockedText = locked;
                chip.onClick = [this, label] { clicked.add (label); };
                chips.push_back (chip);
            };
            add ("MODE", "single", false);
            add ("LEVEL", "-12 dBFS", false, "SET BY MODE");
            add ("CHANNEL", "left", true);
            add ("RATE", "48 kHz", true);
            add ("SPEED", "faster", true);
            return chips;
        }());
        strip.chipHelp = [] (const juce::String& label) { return VhHelpEntry { label + " help", "what " + label + " does" }; };
        strip.setPickerSeam ([this] (const ZuPopup::Picker& picker, std::function<void (int)> chosen) {
            pickerTitle = picker.title;
            choose = std::move (chosen);
        });
        strip.clickPassesOverlays = [this] {
            ++overlayQuestions;
            return overlaysLetThrough;
        };
        strip.setBounds (0, 0, 1440, 900);
        strip.setPanel ({ 12, 840, 1416, 48 }, 1);
    }

    FPoint chipCentre (const juce::String& label)
    {
        const auto chips = strip.shownChips();
        for (size_t i = 0; i < chips.size(); ++i)
            if (chips[i].label == label)
                return strip.chipBounds ((int) i).getCentre();
        ADD_FAILURE() << "no chip " << label;
        return {};
    }

    juce::MouseEvent eventAt (FPoint point) { return testsupport::WindowPointer (strip).eventAt (point); }

    /** Pressed at one point and let go at another; the chips whose click ran. */
    juce::StringArray press (FPoint down, std::optional<FPoint> up = std::nullopt)
    {
        clicked.clear();
        strip.mouseDown (eventAt (down));
        strip.mouseUp (eventAt (up.value_or (down)));
        return clicked;
    }
};
} // namespace

TEST_F (ChipStripComponent, TakesThePointerOnItsChipsOnly)
{
    ASSERT_EQ (strip.shownChips().size(), 3u); // MODE, LEVEL and SETUP over the three rare ones
    const auto last = strip.chipBounds (2);
    struct Case
    {
        const char* what;
        FPoint point;
        bool taken;
    };
    const Case cases[] = {
        { "MODE", chipCentre ("MODE"), true },
        { "the locked LEVEL", chipCentre ("LEVEL"), true },
        { "SETUP", chipCentre ("SETUP"), true },
        { "the strip right of its chips", { last.getRight() + 40.0f, last.getCentreY() }, false },
        { "the strip's edge left of the first chip", { 14, 864 }, false },
        { "the chart above the strip", { 300, 700 }, false },
        { "the rail", { 80, 200 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (strip.hitTest ((int) c.point.x, (int) c.point.y), c.taken) << c.what;
}

TEST_F (ChipStripComponent, AClickRunsThePressedChipUnlessLockedDraggedOffOrTakenByAnOverlay)
{
    EXPECT_EQ (strip.getOpenChip(), -1);
    EXPECT_EQ (press (chipCentre ("MODE")), juce::StringArray ("MODE"));
    EXPECT_EQ (strip.getOpenChip(), 0);
    EXPECT_EQ (overlayQuestions, 1);

    // A locked chip asks the overlays (the click closes them) but runs nothing.
    EXPECT_TRUE (press (chipCentre ("LEVEL")).isEmpty());
    EXPECT_EQ (overlayQuestions, 2);

    EXPECT_TRUE (press (chipCentre ("MODE"), chipCentre ("LEVEL")).isEmpty());
    EXPECT_TRUE (press (chipCentre ("MODE"), FPoint (300, 700)).isEmpty());
    EXPECT_EQ (overlayQuestions, 2) << "a press dragged off is no click at all";

    overlaysLetThrough = false;
    EXPECT_TRUE (press (chipCentre ("MODE")).isEmpty());
}

TEST_F (ChipStripComponent, SetupOpensTheChosenChipsPickerAnchoredAtTheSetupChip)
{
    EXPECT_TRUE (press (chipCentre ("SETUP")).isEmpty());
    EXPECT_EQ (pickerTitle, "THIS VIEW'S SETUP");
    ASSERT_TRUE (choose != nullptr);
    EXPECT_EQ (strip.getOpenChip(), 2);

    // The chosen chip's own picker opens once the SETUP picker has gone, at the SETUP chip.
    press (chipCentre ("MODE"));
    clicked.clear();
    choose (3); // CHANNEL, RATE, SPEED
    EXPECT_TRUE (clicked.isEmpty());
    ASSERT_TRUE (testsupport::waitUntil ("SPEED's own click", [this] { return clicked.contains ("SPEED"); }));
    EXPECT_EQ (clicked, juce::StringArray ("SPEED"));
    EXPECT_EQ (strip.getOpenChip(), 2);
    EXPECT_EQ (strip.openChipOpener().area, strip.chipBounds (2).toNearestInt());

    // A dismissed SETUP picker opens nothing.
    clicked.clear();
    choose (0);
    EXPECT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_TRUE (clicked.isEmpty());
}
