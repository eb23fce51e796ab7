#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The kit's popup layer: every menu and picker opens through it, so one set of rules decides
    which popups are open, which click opens or closes which popup, and when a click that closed a
    popup must not also act on what lies under it. Popups nest by level; opening one from inside
    another keeps the lower one open, closing a level closes everything above it. Message thread
    only. */
namespace ZuPopup
{
struct OpenPopup;

/** Where a popup opens: the component it belongs to and points at, a key that tells apart several
    popups of one anchor, and the part of the anchor to point at (all zero: the whole anchor). That
    part is all of the anchor that may look different while the popup is open: only it is repainted
    when the popup opens and closes. */
struct Opener
{
    Opener (juce::Component* anchorComponent, int openerKey = 0, juce::Rectangle<int> anchorArea = {});

    /** The area to point at in screen coordinates; empty once the anchor is gone. */
    juce::Rectangle<int> anchorBounds() const;

    /** Decides whether a popup may open now, closing what the click closes; see the popup rules. */
    bool prepareToOpen() const;

    /** Adds an open popup for this opener as the new top level. */
    OpenPopup& registerPopup (bool isMenu) const;

    juce::Component::SafePointer<juce::Component> anchor;
    int key = 0;
    juce::Rectangle<int> area;
};

/** One answer of a picker. */
struct Choice
{
    Choice (int choiceId, juce::String choiceLabel, juce::String choiceExplanation);

    int id = 0;
    juce::String label;
    juce::String explanation;
    juce::String key;             // one character typed to choose it, shown before the label
    juce::String icon;            // a ZuIcons name shown before the label
    juce::uint32 colour = 0;      // a colour dot; alpha 0 means none
    bool current = false;         // the current value; starts the keyboard highlight
    bool enabled = true;
    juce::String disabledReason;  // shown in place of the explanation while disabled
    juce::String section;         // consecutive choices with equal titles share a section
    bool isAction = false;        // an action row under a separator at the bottom
    juce::String switchLabel;     // an on/off switch inside the row when not empty
    bool switchOn = false;
};

/** The paint state of one choice. */
struct Look
{
    float hover = 0.0f;
    bool keyboardFocus = false;
    int labelColumnWidth = 0;
};

/** The look of popups: metrics, painters and measures. */
struct Skin
{
    std::function<juce::LookAndFeel*()> lookAndFeel;
    std::function<void (juce::Component&)> onOpen;
    std::function<bool()> animationsEnabled;
    bool preferAbove = false;
    int padding = 10, titleHeight = 20, sectionHeight = 20, rowHeight = 28, rowGap = 2, cellHeight = 26, cellGap = 4,
        sectionGap = 6, separatorHeight = 9, footerHeight = 24, minWidth = 180, maxWidth = 520;
    std::function<void (juce::Graphics&, juce::Rectangle<int>)> drawBackground;
    std::function<void (juce::Graphics&, juce::Rectangle<int>, const juce::String&, bool isSection)> drawHeader;
    std::function<void (juce::Graphics&, juce::Rectangle<int>, const Choice&, const Look&)> drawRow;
    std::function<void (juce::Graphics&, juce::Rectangle<int>, const Choice&, const Look&)> drawCell;
    std::function<void (juce::Graphics&, juce::Rectangle<int>)> drawSeparator;
    std::function<void (juce::Graphics&, juce::Rectangle<int>, const juce::String&, bool isDisabledReason)> drawFooter;
    std::function<int (const juce::String&, bool isSection)> headerWidth;
    std::function<int (const Choice&)> labelWidth;
    std::function<int (const Choice&, int labelColumnWidth)> rowWidth;
    std::function<int (const Choice&)> cellWidth;
    std::function<int (const juce::String&, bool isDisabledReason)> footerWidth;
    std::function<juce::Rectangle<int> (juce::Rectangle<int>)> switchArea;
};

/** A picker's contents. */
struct Picker
{
    juce::String title;
    std::vector<Choice> choices;
    int columns = 1;      // 2 or more: a grid of that many columns
    juce::String hint;    // footer of a grid when nothing else explains
    std::function<bool (int id)> onSwitch;
};

/** Shows a framework menu as a registered popup next to the opener's anchor. onResult gets the
    chosen item id, 0 when dismissed; it is not called when the menu does not open. */
void menu (const Skin& skin, juce::PopupMenu popupMenu, const Opener& opener, std::function<void (int)> onResult,
           juce::PopupMenu::Options options = {});

/** Shows a picker in a box pointing at the opener's anchor; chosen gets the chosen choice's id,
    right after the picker has been asked to close, and is never called without a choice. */
void picker (const Skin& skin, Picker request, const Opener& opener, std::function<void (int id)> chosen);

/** Whether a popup of this opener is open (not closing). */
bool isOpen (const Opener& opener);

/** Whether any popup is open (not closing). */
bool anyOpen();

/** Whether the newest mouse press only closed a popup: mouse-up handlers ignore it then. */
bool isDismissingClick();
} // namespace ZuPopup
