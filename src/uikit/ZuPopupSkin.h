#pragma once

#include "uikit/ZuPopup.h"

/** The house skin that every menu and picker of the program is drawn with. */
namespace ZuHouseTheme
{
/** The house popup skin, built on first use. */
const ZuPopup::Skin& popupSkin();

/** A picker's list row and grid cell in the house style. */
void drawChoiceRow (juce::Graphics& g, juce::Rectangle<int> row, const ZuPopup::Choice& choice, const ZuPopup::Look& look);
void drawChoiceCell (juce::Graphics& g, juce::Rectangle<int> cell, const ZuPopup::Choice& choice, const ZuPopup::Look& look);

/** The look and feel the house skin gives framework menus and the boxes of pickers. */
class MenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MenuLookAndFeel();

    /** Sets the menu colours from the current ZuColours. */
    void applyMenuColours();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path& path, juce::Image& cachedImage) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;
    float getCallOutBoxCornerSize (const juce::CallOutBox&) override;
};
} // namespace ZuHouseTheme
