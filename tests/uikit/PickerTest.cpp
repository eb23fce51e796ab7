// The choice picker with the house skin: its layout, keyboard, clicks and the house painters.
#include "app/VhApplication.h"
#include "uikit/ZuLookAndFeel.h"
#include "uikit/ZuPickerView.h"
#include "uikit/ZuPopupSkin.h"

#include "uikit/KitProbes.h"
#include "uikit/PopupStage.h"

#include <gtest/gtest.h>

using namespace popupstage;
using namespace kitprobes;
using testsupport::waitUntil;
using ZuPopup::detail::PickerView;

namespace
{
// Choice i gets the id 100 + i, so an id can't be mistaken for an index: choosing the third choice
// has to report 102, not 2. The title takes item 0 of the layout, which puts choice i at item i +
// 1.
ZuPopup::Picker listOf (int count)
{
    ZuPopup::Picker p;
    p.title = "HOW LOUD THE TEST BURST HITS";
    for (int i = 0; i < count; ++i)
        p.choices.emplace_back (100 + i, "LEVEL " + juce::String (i), "Burst at " + juce::String (-6 * i) + " dBFS");
    return p;
}

// Builds the view on its own, without a window or a popup box. Its callback drops the chosen id,
// so it suits layout and highlight checks; a test that needs the id makes its own view.
std::unique_ptr<PickerView> viewOf (ZuPopup::Picker p)
{
    return std::make_unique<PickerView> (ZuHouseTheme::popupSkin(), std::move (p), [] (int) {});
}

bool press (PickerView& view, int keyCode)
{
    return view.keyPressed (juce::KeyPress (keyCode));
}

// The last entry is the topmost popup, and child 0 of its box is the content. Null means that
// nothing is open or that the box has already gone. Callers cast the result to tell a bare
// PickerView from one inside a scrolling frame.
juce::Component* openContent()
{
    const auto& entries = ZuPopup::detail::openPopups().entries;
    if (entries.empty() || entries.back()->box == nullptr)
        return nullptr;
    return entries.back()->box->getChildComponent (0);
}
} // namespace

TEST (Picker, WidthIsClampedToTheHouseLimits)
{
    applyPalette (VhApplication::housePalette());
    ZuPopup::Picker narrow;
    narrow.choices.emplace_back (1, "A", "");
    EXPECT_EQ (viewOf (narrow)->getWidth(), 200);

    ZuPopup::Picker wide;
    wide.choices.emplace_back (1, "OVERSAMPLING", "Runs the plug-in at four times the rate, which takes much longer for every measurement");
    EXPECT_EQ (viewOf (wide)->getWidth(), 480);

    // Rows follow the title with gaps of 2 between them.
    const auto list = viewOf (listOf (3));
    const auto& items = list->items();
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].bounds, juce::Rectangle<int> (10, 10, list->getWidth() - 20, 20));
    // The title spans 10 to 30 and the first row starts right below it; a row of 28 and a gap of 2
    // then put the next one at 60.
    EXPECT_EQ (items[1].bounds.getY(), 30);
    EXPECT_EQ (items[2].bounds.getY(), 60);
    // Three rows have only two gaps between them, and a bottom margin of 10 closes the list: 30 +
    // 84 + 4 + 10 = 128.
    EXPECT_EQ (list->getHeight(), 30 + 3 * 28 + 2 * 2 + 10);
}

TEST (Picker, GridLayoutSectionsActionsAndFooter)
{
    ZuPopup::Picker p;
    p.columns = 4;
    p.hint = "Pick a rate";
    for (int i = 0; i < 5; ++i)
        p.choices.emplace_back (i, juce::String (i), "");
    // The section is named on the choice that starts it, so choice 4 gets a header above it and
    // begins a new line of cells.
    p.choices[4].section = "HIGH";
    p.choices.emplace_back (9, "CHOOSE A FILE...", "");
    p.choices.back().isAction = true;
    const auto view = viewOf (p);
    const auto& items = view->items();

    // Four cells on the first line, a section gap and header, one cell, the separator and action
    // row, then the footer 4 below.
    ASSERT_EQ (items.size(), 9u);
    // The fourth cell is still level with the top margin, so four columns fit on one line. The
    // nine items are five cells, a header, a separator, an action row and the footer.
    EXPECT_EQ (items[3].bounds.getY(), 10);
    EXPECT_EQ (items[4].kind, PickerView::Item::sectionHeader);
    EXPECT_EQ (items[4].bounds.getY(), 10 + 26 + 6);
    // The running sum is 10 for the margin, 26 for the line of cells, 6 for the gap and 20 for the
    // header: the header sits at 42, this cell at 62 and the separator at 88.
    EXPECT_EQ (items[5].bounds.getY(), 10 + 26 + 6 + 20);
    EXPECT_EQ (items[6].kind, PickerView::Item::separator);
    EXPECT_EQ (items[6].bounds.getY(), 10 + 26 + 6 + 20 + 26);
    EXPECT_EQ (items[7].bounds.getY(), items[6].bounds.getBottom());
    EXPECT_EQ (items[8].kind, PickerView::Item::footer);
    EXPECT_EQ (items[8].bounds.getY(), items[7].bounds.getBottom() + 4);
    EXPECT_EQ (view->getHeight(), items[8].bounds.getBottom() + 10);
    // Nothing is highlighted yet, so the footer shows the picker's hint.
    EXPECT_EQ (view->footerText().first, "Pick a rate");
}

TEST (Picker, KeyboardMovesThroughListsAndGrids)
{
    // A list: up from nothing highlights the last enabled choice, down the first.
    auto list = listOf (4);
    list.choices[3].enabled = false;
    auto listView = viewOf (list);
    EXPECT_TRUE (press (*listView, juce::KeyPress::upKey));
    // The highlight counts choices, not layout items, so the title is left out: choice 3 is
    // disabled and the last one that can be reached is 2.
    EXPECT_EQ (listView->keyboardHighlight(), 2);
    // A second view is needed because the first already has a highlight, and the key would move on
    // from there.
    auto fresh = viewOf (list);
    EXPECT_TRUE (press (*fresh, juce::KeyPress::downKey));
    EXPECT_EQ (fresh->keyboardHighlight(), 0);
    EXPECT_FALSE (press (*fresh, juce::KeyPress::rightKey)) << "left and right belong to grids";

    // A grid of 4 columns with 9 choices.
    struct MoveCase
    {
        int from, keyCode, to;
    };
    // The lines hold 0 to 3, 4 to 7 and 8 alone. Down from 6 would be 10, which does not exist, so
    // the highlight stays; up from the first line stays too. Left and right run through all the
    // choices and wrap, from 8 to 0 and from 0 to 8.
    for (const auto& c : { MoveCase { 6, juce::KeyPress::downKey, 6 }, MoveCase { 8, juce::KeyPress::rightKey, 0 },
                           MoveCase { 0, juce::KeyPress::leftKey, 8 }, MoveCase { 1, juce::KeyPress::downKey, 5 },
                           MoveCase { 2, juce::KeyPress::upKey, 2 }, MoveCase { 7, juce::KeyPress::upKey, 3 } })
    {
        ZuPopup::Picker grid;
        grid.columns = 4;
        for (int i = 0; i < 9; ++i)
            grid.choices.emplace_back (i, juce::String (i), "");
        // The keyboard starts from the current choice, which is how each case sets its starting
        // cell.
        grid.choices[(size_t) c.from].current = true;
        auto view = viewOf (grid);
        // The key counts as handled even where the highlight can't move.
        EXPECT_TRUE (press (*view, c.keyCode));
        EXPECT_EQ (view->keyboardHighlight(), c.to) << "from " << c.from << " key " << c.keyCode;
    }
}

TEST (Picker, TypedKeysChooseOnlyEnabledChoices)
{
    auto p = listOf (3);
    p.choices[0].key = "a";
    p.choices[1].key = "B";
    p.choices[1].enabled = false;
    std::vector<int> chosen;
    PickerView view (ZuHouseTheme::popupSkin(), p, [&chosen] (int id) { chosen.push_back (id); });
    // Choice 1 has this key but is disabled, so the press is neither acted on nor consumed, just
    // like the unknown z below.
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('b', {}, 'b')));
    // The choice's key is a lower-case "a" and the typed character a capital: the match ignores
    // case.
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('A', juce::ModifierKeys::shiftModifier, 'A')));
    EXPECT_EQ (chosen, std::vector<int> ({ 100 }));
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('z', {}, 'z')));
}

TEST (Picker, TallPickersScrollInAFrameAtLeast160High)
{
    applyPalette (VhApplication::housePalette());
    // Twenty rows need 30 + 20 * 28 + 19 * 2 + 10 = 638 px, more than either window is high. The
    // smaller window brings the frame down to its least height of 160.
    for (const auto& [stageHeight, frameHeight] : { std::pair { 300, 204 }, std::pair { 200, 160 } })
    {
        // Each pass has its own stage, whose destructor closes the popups and waits for them to
        // go, so openContent() can't return the frame of the pass before.
        Stage stage (500, stageHeight);
        Anchor anchor;
        stage.addAndMakeVisible (anchor);
        anchor.setBounds (10, 10, 60, 20);
        anchor.open = [] (Anchor& a) { ZuPopup::picker (ZuHouseTheme::popupSkin(), listOf (20), { &a }, [] (int) {}); };
        stage.clickOn (anchor);
        auto* frame = dynamic_cast<ZuPopup::detail::ScrollingPickerFrame*> (openContent());
        ASSERT_NE (frame, nullptr) << stageHeight;
        EXPECT_EQ (frame->getHeight(), frameHeight);
        EXPECT_EQ (frame->getWidth(), frame->view().getWidth() + 8);
    }

    // Five rows need only 30 + 140 + 8 + 10 = 188 px, which fits in 900.
    Stage roomy (500, 900);
    Anchor anchor;
    roomy.addAndMakeVisible (anchor);
    anchor.setBounds (10, 10, 60, 20);
    anchor.open = [] (Anchor& a) { ZuPopup::picker (ZuHouseTheme::popupSkin(), listOf (5), { &a }, [] (int) {}); };
    roomy.clickOn (anchor);
    EXPECT_NE (dynamic_cast<PickerView*> (openContent()), nullptr) << "a picker that fits has no frame";
}

TEST (Picker, ChoosesOnlyWhenPressAndReleaseMeetOnOneChoice)
{
    applyPalette (VhApplication::housePalette());
    ZuLookAndFeel laf;
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);
    Stage stage (520, 420);
    Anchor anchor;
    stage.addAndMakeVisible (anchor);
    anchor.setBounds (20, 20, 80, 24);
    std::vector<int> chosen;
    auto request = listOf (4);
    request.choices[1].current = true;
    request.choices[1].icon = "waveform";
    request.choices[2].key = "3";
    request.choices[2].colour = 0xffe0ad48;
    request.choices[3].enabled = false;
    request.choices[3].disabledReason = "NEEDS A STEREO PLUG-IN";
    request.choices.emplace_back (200, "CHOOSE A FILE...", "");
    request.choices.back().isAction = true;
    anchor.open = [&] (Anchor& a) { ZuPopup::picker (ZuHouseTheme::popupSkin(), request, { &a }, [&chosen] (int id) { chosen.push_back (id); }); };
    stage.clickOn (anchor);
    auto* view = dynamic_cast<PickerView*> (openContent());
    ASSERT_NE (view, nullptr);
    // Row positions are turned into window points below, so the box must have stopped moving
    // first.
    ASSERT_TRUE (waitUntil ("the box to settle", [&] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));

    auto* peer = stage.getPeer();
    const auto rowCentre = [&] (size_t item) { return stage.getLocalPoint (view, view->items()[item].bounds.getCentre()).toFloat(); };
    // The peer is driven directly because stage.click() presses and releases at one point. This
    // test needs a press on item 1, a drag to item 2 and a release there.
    stage.eventTime += 1000;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, rowCentre (1), juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, stage.eventTime);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, rowCentre (2), juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, stage.eventTime + 5);
    // Empty modifiers mean that no button is held any more, which JUCE takes as the release.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, rowCentre (2), {}, 1.0f, 0.0f, stage.eventTime + 10);
    EXPECT_TRUE (chosen.empty());

    const auto shot = stage.createComponentSnapshot (stage.getLocalBounds(), true, 1.0f);
    savePng (shot, "picker");

    stage.click (rowCentre (4).roundToInt()); // the disabled one
    EXPECT_TRUE (chosen.empty());
    stage.click (rowCentre (3).roundToInt());
    // Item 3 is choice 2 because the title is item 0, hence the id 102. It is the only entry, so
    // neither the drag nor the disabled row reported anything.
    EXPECT_EQ (chosen, std::vector<int> ({ 102 }));
    EXPECT_TRUE (waitUntil ("the picker to close", [] { return ZuPopup::detail::openPopups().entries.empty(); }));
    // Null brings back JUCE's own default look, so that later tests don't depend on this local
    // one.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (PopupSkin, RowsAndMenuItemsInTheHouseStyle)
{
    applyPalette (VhApplication::housePalette());

    // A row without key or icon starts its label 10 px in (the glyph's own bearing aside).
    auto row = blankImage (300, 28);
    {
        // The inner block ends the Graphics before the pixels of the image are read.
        juce::Graphics g (row);
        ZuPopup::Choice c (1, "LIMITER", "");
        ZuHouseTheme::drawChoiceRow (g, { 0, 0, 300, 28 }, c, {});
    }
    const auto ink = inkBounds (row, 0x60);
    EXPECT_GE (ink.getX(), 10);
    EXPECT_LE (ink.getX(), 12);

    auto& menuLook = *ZuHouseTheme::popupSkin().lookAndFeel();
    int w = 0, h = 0;
    // The height of 20 passed in is only a suggestion: the house look answers 9 for a separator
    // and 26 for a text item.
    dynamic_cast<juce::PopupMenu::LookAndFeelMethods&> (menuLook).getIdealPopupMenuItemSize ("", true, 20, w, h);
    EXPECT_EQ (h, 9);
    dynamic_cast<juce::PopupMenu::LookAndFeelMethods&> (menuLook).getIdealPopupMenuItemSize ("Export...", false, 20, w, h);
    EXPECT_EQ (h, 26);

    // A menu opened through the layer, drawn into the build folder.
    Stage stage (360, 260);
    Anchor anchor;
    stage.addAndMakeVisible (anchor);
    anchor.setBounds (20, 20, 80, 24);
    anchor.open = [] (Anchor& a) {
        juce::PopupMenu m;
        m.addSectionHeader ("File");
        m.addItem (1, "Export...", true, false);
        // One item is plain, one ticked and one disabled, so the picture shows all three states.
        m.addItem (2, "Copy Card to Clipboard", true, true);
        m.addSeparator();
        m.addItem (3, "Reveal Exports Folder", false, false);
        ZuPopup::menu (ZuHouseTheme::popupSkin(), m, { &a }, [] (int) {});
    };
    stage.clickOn (anchor);
    ASSERT_TRUE (ZuPopup::isOpen ({ &anchor }));
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    savePng (stage.createComponentSnapshot (stage.getLocalBounds(), true, 1.0f), "menu");
}
