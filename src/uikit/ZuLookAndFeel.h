/*
 * Declares a LookAndFeel_V4 subclass without data members: the colour table and default typeface
 * it sets live in the base class. JUCE calls the overrides while laying out and painting, so they
 * may run often and in varying order, and none depends on an earlier drawing call. The
 * applyColours method is the one addition that is not an override.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's look and feel: a dark colour table, the house typeface for the default and
    house font names, and house drawing of scroll bars, buttons, tick boxes, text editors, tree
    disclosure triangles, popup menus, combo boxes, labels and tab buttons. */
class ZuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /* The colour table is already filled when construction ends, so callers need not call
       applyColours first. */
    ZuLookAndFeel();

    /** Sets the look and feel's colour table. */
    void applyColours();

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    /* Returns the house typeface for house and default names and falls back to the base class
       otherwise. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isOver,
                               bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isOver, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isOver, bool isDown) override;
    /* Also called by drawToggleButton, so a change here alters toggle buttons. */
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                      bool isOver, bool isDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    /* Both results come back through the references, and standardMenuItemHeight has no influence
       on them. */
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    /* Sets the label's bounds and font so that the text stops where the arrow of drawComboBox
       begins. */
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

private:
    /* Components refer to a look and feel without owning it, so the object has to outlive those
       that use it. */
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZuLookAndFeel)
};
