// The application look and feel: its colours, fonts, button faces and menu metrics.
#include "uikit/ZuLookAndFeel.h"

#include "uikit/ZuFonts.h"

#include "uikit/KitProbes.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

using namespace kitprobes;

// Reads a sample of colours from different component classes back through findColour, alpha
// included.
TEST (LookAndFeel, ColourTableReadsBack)
{
    ZuLookAndFeel laf;
    // The first two digits are the alpha: the button colour 0 is fully transparent, the menu
    // background 0xf0 lets a little show through, and the tab text 0xb2 is about 70 % opaque.
    const std::pair<int, juce::uint32> samples[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff181818 }, { juce::TextButton::buttonColourId, 0 },
        { juce::ToggleButton::tickColourId, 0xff0078d4 },          { juce::PopupMenu::backgroundColourId, 0xf0191919 },
        { juce::TabbedButtonBar::tabTextColourId, 0xb2e0e0e0 },    { juce::ScrollBar::thumbColourId, 0xff313131 },
        { juce::CodeEditorComponent::lineNumberTextId, 0xffa0a0a0 }, { juce::TooltipWindow::outlineColourId, 0xff3a3a3a },
        { juce::CaretComponent::caretColourId, 0xffe0e0e0 },       { juce::TreeView::dragAndDropIndicatorColourId, 0xff0078d4 },
    };
    // The id is printed in hex on a failure, the form in which JUCE's headers list colour ids.
    for (const auto& [id, argb] : samples)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << std::hex << id;
}

TEST (LookAndFeel, TransparentButtonShowsHoverAndPressFacesOnly)
{
    ZuLookAndFeel laf;
    juce::TextButton button;
    button.setBounds (0, 0, 60, 24);

    struct FaceCase
    {
        bool over, down;
        juce::uint32 centre;
    };
    // Pressing wins over hovering: with both set the centre has the pressed colour. At rest
    // nothing is painted at all.
    for (const auto& c : { FaceCase { false, false, 0x00000000 }, FaceCase { true, false, 0xff3a3a3a },
                           FaceCase { false, true, 0xff252525 }, FaceCase { true, true, 0xff252525 } })
    {
        // Each case gets a new transparent image, so an earlier face cannot show through and an
        // untouched centre reads as 0.
        auto image = blankImage (60, 24);
        juce::Graphics g (image);
        laf.drawButtonBackground (g, button, juce::Colours::transparentBlack, c.over, c.down);
        // 30, 12 is the middle of the 60 by 24 button, away from its edges and corners.
        EXPECT_EQ (image.getPixelAt (30, 12).getARGB(), c.centre) << c.over << c.down;
    }
}

TEST (LookAndFeel, MenuItemsAreTwentyEightHighAndSeparatorsNine)
{
    ZuLookAndFeel laf;
    // The standard height is the caller's suggestion. Zero, a smaller and a larger value than 28
    // must all lead to the same sizes.
    for (int standard : { 0, 17, 40 })
    {
        int w = 0, h = 0;
        laf.getIdealPopupMenuItemSize ("Export...", false, standard, w, h);
        EXPECT_EQ (h, 28);
        // The text is measured in the 13 px regular font and rounded up before the fixed 60 is
        // added, so a fraction of a pixel cannot cut it off.
        EXPECT_EQ (w, (int) std::ceil (ZuFonts::font (13, 400).getStringWidthFloat ("Export...")) + 60);
        laf.getIdealPopupMenuItemSize ("", true, standard, w, h);
        EXPECT_EQ (w, 50);
        EXPECT_EQ (h, 9);
    }
    EXPECT_EQ (laf.getPopupMenuBorderSize(), 6);
}

TEST (LookAndFeel, HouseFamilyNamesResolveToTheEmbeddedWeights)
{
    ZuLookAndFeel laf;
    const auto bold = laf.getTypefaceForFont (juce::Font ("Figtree", 14.0f, juce::Font::bold));
    // Compares addresses, not names: the look and feel must hand out the cached face itself and
    // not a second copy of it.
    EXPECT_EQ (bold.get(), ZuFonts::instance (700, 0).get());
    EXPECT_EQ (bold->getStyle(), "Bold");

    EXPECT_EQ (laf.getTypefaceForFont (juce::Font ("Inter", 14.0f, juce::Font::plain)).get(), ZuFonts::instance (400, 0).get());
    // A font made without a family name carries JUCE's default sans-serif name, which must lead to
    // the embedded face too.
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (14.0f)).get(), ZuFonts::instance (400, 0).get());
    // Other families are left alone. This holds whether or not the font is installed, as a
    // substitute must not be Inter either.
    EXPECT_NE (laf.getTypefaceForFont (juce::Font ("DejaVu Sans", 14.0f, juce::Font::plain))->getName(), "Inter");
}

TEST (LookAndFeel, DrawsItsControlsInTheHouseStyle)
{
    ZuLookAndFeel laf;
    // Set before the components are made, so they find this look and feel without being given it
    // one by one.
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);
    juce::Component root;
    root.setSize (420, 120);
    juce::TextButton measure ("MEASURE");
    juce::ToggleButton toggle ("Oversample");
    juce::ComboBox combo;
    juce::TabbedButtonBar tabs (juce::TabbedButtonBar::TabsAtTop);
    combo.addItem ("48000 Hz", 1);
    combo.setSelectedId (1);
    toggle.setToggleState (true, juce::dontSendNotification);
    tabs.addTab ("THD", juce::Colours::transparentBlack, -1);
    tabs.addTab ("SWEEP", juce::Colours::transparentBlack, -1);
    tabs.setCurrentTabIndex (0);
    // The root does not own its children; they are locals declared after it and remove themselves
    // from it when destroyed.
    for (auto* c : std::initializer_list<juce::Component*> { &measure, &toggle, &combo, &tabs })
        root.addAndMakeVisible (c);
    measure.setBounds (10, 10, 100, 28);
    toggle.setBounds (120, 10, 130, 28);
    combo.setBounds (260, 10, 140, 28);
    tabs.setBounds (10, 60, 400, 32);

    // An opaque ground, because the root paints no background of its own and the picture is saved
    // for viewing.
    auto image = blankImage (420, 120, juce::Colour (0xff181818));
    {
        juce::Graphics g (image);
        root.paintEntireComponent (g, true);
    }
    savePng (image, "look-and-feel");
    // The default is global to the process, so it is reset while laf still exists; otherwise later
    // tests would use a destroyed object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // The ticked box is the focus blue; the front tab carries the blue bar along its bottom.
    EXPECT_EQ (image.getPixelAt (126, 24 - 5).getARGB(), 0xff0078d4u);
    // The tab bar starts at y 60 and is 32 high, so 60 + 31 is its last row; x 20 lies within the
    // first tab.
    EXPECT_EQ (image.getPixelAt (20, 60 + 31).getARGB(), 0xff0078d4u);
}
