/*
 * Builds a picker, lays it out once and turns mouse and keyboard input into one chosen id. The
 * view's constructor computes a flat list of items, and painting, hit testing and scrolling all
 * read that list. Items, hover, press and highlight refer to a choice by its index in the request,
 * with -1 for none. Mouse and keyboard both end in one choosing step, which closes the popup
 * before it reports the id. The opening function at the end sizes the view against its host and
 * wraps it in a scrolling frame when it is too tall.
 */
#include "uikit/ZuPickerView.h"
#include "uikit/ZuPopupDetail.h"

namespace ZuPopup
{
Choice::Choice (int choiceId, juce::String choiceLabel, juce::String choiceExplanation)
    : id (choiceId), label (std::move (choiceLabel)), explanation (std::move (choiceExplanation))
{
}

namespace detail
{
namespace
{
const juce::String& explainingText (const Choice& c)
{
    // A disabled choice without a reason yields empty text; it does not fall back to its
    // explanation.
    return c.enabled ? c.explanation : c.disabledReason;
}

int measureWith (const std::function<int (const juce::String&, bool)>& f, const juce::String& text, bool flag)
{
    // Empty text or a missing measure asks for no width, so a skin may leave measures unset.
    return f && text.isNotEmpty() ? f (text, flag) : 0;
}
} // namespace

PickerView::PickerView (const Skin& pickerSkin, Picker request, std::function<void (int)> chosen)
    : skin (pickerSkin), picker (std::move (request)), chosenCallback (std::move (chosen))
{
    // One fade amount per choice, so that painting can index it with an item's choice.
    hoverAmounts.assign (picker.choices.size(), 0.0f);
    for (size_t i = 0; i < picker.choices.size(); ++i)
        if (picker.choices[i].current)
        {
            // The first current choice wins, even a disabled one. It is not drawn as focused until
            // an arrow key sets keyboardShown, but Return already acts on it.
            highlighted = (int) i;
            break;
        }
    setWantsKeyboardFocus (true);
    layout();
}

// Measures everything first, because the width must be known before any item is placed, then walks
// down with y. For 3 columns, cells needing 60, a gap of 4 and padding of 10, the content is 2 * 4
// + 3 * 60 = 188 and the width 208.
void PickerView::layout()
{
    const auto grid = picker.columns >= 2;
    const auto n = std::max (picker.columns, 1);
    const auto& choices = picker.choices;

    // The label column is the widest label of all choices and has to be complete before the rows
    // are measured, since each row's width depends on it.
    labelColumnWidth = 0;
    for (const auto& c : choices)
        labelColumnWidth = std::max (labelColumnWidth, skin.labelWidth ? skin.labelWidth (c) : 0);

    int rowWidth = 0, cellNeed = 0, sectionWidth = 0;
    for (const auto& c : choices)
    {
        // Actions are full-width rows even in a grid, so they never widen the cells.
        if (! grid || c.isAction)
            rowWidth = std::max (rowWidth, skin.rowWidth ? skin.rowWidth (c, labelColumnWidth) : 0);
        else
            cellNeed = std::max (cellNeed, skin.cellWidth ? skin.cellWidth (c) : 0);
        sectionWidth = std::max (sectionWidth, measureWith (skin.headerWidth, c.section, true));
    }

    auto contentWidth = rowWidth;
    if (grid)
    {
        contentWidth = std::max (rowWidth, (n - 1) * skin.cellGap + n * cellNeed);
        // The footer's text changes with the hover while the size stays fixed, so the width allows
        // for every text the cells can show, up to the skin's maximum.
        for (const auto& c : choices)
            if (! c.isAction)
                contentWidth = std::max (contentWidth, measureWith (skin.footerWidth, explainingText (c), ! c.enabled));
        contentWidth = std::max (contentWidth, measureWith (skin.footerWidth, picker.hint, false));
    }
    const auto headerWidth = std::max (measureWith (skin.headerWidth, picker.title, false), sectionWidth);

    const auto width = juce::jlimit (skin.minWidth, skin.maxWidth, 2 * skin.padding + std::max (contentWidth, headerWidth));
    const auto inner = width - 2 * skin.padding;
    // Whole pixels only: an inner width of 190 with 3 columns and a gap of 4 gives cells of 60 and
    // leaves 2 pixels free at the right.
    const auto cellWidth = grid ? (inner - (n - 1) * skin.cellGap) / n : 0;
    const auto x = skin.padding;
    auto y = skin.padding;

    laidOut.clear();
    if (picker.title.isNotEmpty())
    {
        laidOut.push_back ({ Item::title, { x, y, inner, skin.titleHeight }, -1, picker.title });
        y += skin.titleHeight;
    }

    bool first = true;
    juce::String section;
    int column = 0, cellsInLine = 0;
    bool anyExplanation = picker.hint.isNotEmpty();
    for (size_t i = 0; i < choices.size(); ++i)
    {
        const auto& c = choices[i];
        // Actions are placed in a later pass, so one standing between two choices does not split
        // their section.
        if (c.isAction)
            continue;
        anyExplanation = anyExplanation || explainingText (c).isNotEmpty();

        // Only neighbouring choices are compared: a title that returns after a different one gets
        // a second header.
        if (first || c.section != section)
        {
            if (! first)
            {
                // While cells are placed, y stays at the top of their line, so an unfinished
                // line's height must be added before moving on. With 3 columns, cell height 26 and
                // gap 4, four cells from y = 10 sit at 10, 10, 10 and 40, and the grid ends at 66.
                if (grid && cellsInLine > 0)
                    y += skin.cellHeight;
                y += skin.sectionGap;
            }
            if (c.section.isNotEmpty())
            {
                laidOut.push_back ({ Item::sectionHeader, { x, y, inner, skin.sectionHeight }, -1, c.section });
                y += skin.sectionHeight;
            }
            column = 0;
            cellsInLine = 0;
            section = c.section;
            first = false;
        }

        if (! grid)
        {
            // The gap goes only between rows; a row right after a title or header gets none.
            if (! laidOut.empty() && laidOut.back().kind == Item::row)
                y += skin.rowGap;
            laidOut.push_back ({ Item::row, { x, y, inner, skin.rowHeight }, (int) i, {} });
            y += skin.rowHeight;
            continue;
        }

        // Wraps when a further cell arrives, not when the line fills up, so a full last line adds
        // no empty line below it.
        if (cellsInLine == n)
        {
            y += skin.cellHeight + skin.cellGap;
            column = 0;
            cellsInLine = 0;
        }
        laidOut.push_back ({ Item::cell, { x + column * (skin.cellGap + cellWidth), y, cellWidth, skin.cellHeight }, (int) i, {} });
        ++column;
        ++cellsInLine;
    }
    if (grid && cellsInLine > 0)
        y += skin.cellHeight;

    bool firstAction = true;
    for (size_t i = 0; i < choices.size(); ++i)
    {
        // Actions go to the bottom wherever they stand in the request, but keep their original
        // index, which is what the arrow keys step through.
        if (! choices[i].isAction)
            continue;
        if (firstAction)
        {
            laidOut.push_back ({ Item::separator, { x, y, inner, skin.separatorHeight }, -1, {} });
            y += skin.separatorHeight;
            firstAction = false;
        }
        else
        {
            y += skin.rowGap;
        }
        laidOut.push_back ({ Item::row, { x, y, inner, skin.rowHeight }, (int) i, {} });
        y += skin.rowHeight;
    }

    // Room is reserved as soon as any text could appear, so the picker does not change height as
    // the pointer moves.
    if (grid && anyExplanation)
    {
        laidOut.push_back ({ Item::footer, { x, y + 4, inner, skin.footerHeight }, -1, {} });
        y += skin.footerHeight + 4;
    }

    setSize (width, y + skin.padding);
}

// Takes the first source that has text: the hovered choice, the highlight once the keyboard is in
// use, the current choice, then the hint. A hovered choice without text falls through to the next
// source.
std::pair<juce::String, bool> PickerView::footerText() const
{
    const auto& choices = picker.choices;
    const auto textOf = [&choices] (int i) -> std::pair<juce::String, bool> {
        const auto& c = choices[(size_t) i];
        return { explainingText (c), ! c.enabled };
    };
    if (hovered >= 0 && textOf (hovered).first.isNotEmpty())
        return textOf (hovered);
    if (keyboardShown && highlighted >= 0 && textOf (highlighted).first.isNotEmpty())
        return textOf (highlighted);
    for (const auto& c : choices)
        if (c.current && c.explanation.isNotEmpty())
            return { c.explanation, false };
    return { picker.hint, false };
}

// The kind test also makes -1 return null, since titles, headers, separators and the footer carry
// -1 as their choice. The pointer goes into laidOut and lasts only until that list changes.
const PickerView::Item* PickerView::itemOf (int choice) const
{
    for (const auto& item : laidOut)
        if (item.choice == choice && (item.kind == Item::row || item.kind == Item::cell))
            return &item;
    return nullptr;
}

// Disabled choices are returned too; hovering, switching and choosing each check for them on their
// own.
int PickerView::itemAt (juce::Point<int> point) const
{
    for (const auto& item : laidOut)
        if ((item.kind == Item::row || item.kind == Item::cell) && item.bounds.contains (point))
            return item.choice;
    return -1;
}

void PickerView::paint (juce::Graphics& g)
{
    if (skin.drawBackground)
        skin.drawBackground (g, getLocalBounds());

    for (const auto& item : laidOut)
    {
        switch (item.kind)
        {
            case Item::title:
            case Item::sectionHeader:
                if (skin.drawHeader)
                    skin.drawHeader (g, item.bounds, item.text, item.kind == Item::sectionHeader);
                break;
            case Item::row:
            case Item::cell:
            {
                const Look look { hoverAmounts[(size_t) item.choice], keyboardShown && highlighted == item.choice, labelColumnWidth };
                const auto& paintItem = item.kind == Item::row ? skin.drawRow : skin.drawCell;
                if (paintItem)
                    paintItem (g, item.bounds, picker.choices[(size_t) item.choice], look);
                break;
            }
            case Item::separator:
                if (skin.drawSeparator)
                    skin.drawSeparator (g, item.bounds);
                break;
            case Item::footer:
                if (skin.drawFooter)
                {
                    // Worked out at paint time, so a change of hover or highlight needs only a
                    // repaint and no new layout.
                    const auto [text, isReason] = footerText();
                    skin.drawFooter (g, item.bounds, text, isReason);
                }
                break;
        }
    }
}

void PickerView::setHovered (int choice)
{
    // In a list a disabled choice does not hover. In a grid it does, because the footer then shows
    // its reason; only the cursor stays normal.
    if (choice >= 0 && picker.columns < 2 && ! picker.choices[(size_t) choice].enabled)
        choice = -1;
    // Mouse moves within one choice end here and do not restart the fade.
    if (choice == hovered)
        return;

    hovered = choice;
    setMouseCursor (choice >= 0 && picker.choices[(size_t) choice].enabled ? juce::MouseCursor::PointingHandCursor
                                                                           : juce::MouseCursor::NormalCursor);
    if (! skin.animationsEnabled || skin.animationsEnabled())
    {
        // Without this reset the first tick would measure the time since the previous fade ended.
        // A skin without animationsEnabled counts as animated.
        lastTick = juce::Time::getMillisecondCounterHiRes();
        startTimer (16);
    }
    else
    {
        for (size_t i = 0; i < hoverAmounts.size(); ++i)
            hoverAmounts[i] = (int) i == hovered ? 1.0f : 0.0f;
    }
    repaint();
}

void PickerView::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto dt = juce::jlimit (0.0, 0.1, (now - lastTick) / 1000.0);
    lastTick = now;
    // Moves each amount by a share of the remaining distance that depends on elapsed time, so the
    // fade lasts about as long at any tick rate. At 16 ms the share is 0.352, giving 0.35, then
    // 0.58; the limit of 1 prevents overshooting after a stall.
    const auto k = (float) std::min (1.0, 22.0 * dt);

    bool settled = true;
    for (size_t i = 0; i < hoverAmounts.size(); ++i)
    {
        const auto target = (int) i == hovered ? 1.0f : 0.0f;
        auto& amount = hoverAmounts[i];
        amount += k * (target - amount);
        // The approach only gets ever closer to its target, so it is snapped at the end; otherwise
        // the timer would keep running.
        if (std::abs (target - amount) < 0.01f)
            amount = target;
        settled = settled && amount == target;
    }
    if (settled)
        stopTimer();
    repaint();
}

void PickerView::mouseMove (const juce::MouseEvent& e) { setHovered (itemAt (e.getPosition())); }
void PickerView::mouseDrag (const juce::MouseEvent& e) { setHovered (itemAt (e.getPosition())); }
void PickerView::mouseExit (const juce::MouseEvent&) { setHovered (-1); }

// False for -1, for disabled choices and for those without a switch label, so callers can pass a
// hit test's result unchecked.
bool PickerView::isOnSwitch (int choice, juce::Point<int> point) const
{
    if (choice < 0)
        return false;
    const auto& c = picker.choices[(size_t) choice];
    const auto* item = itemOf (choice);
    return c.enabled && c.switchLabel.isNotEmpty() && item != nullptr && skin.switchArea
           && skin.switchArea (item->bounds).contains (point);
}

void PickerView::mouseDown (const juce::MouseEvent& e)
{
    pressed = itemAt (e.getPosition());
    pressOnSwitch = isOnSwitch (pressed, e.getPosition());
}

void PickerView::mouseUp (const juce::MouseEvent& e)
{
    const auto choice = pressed;
    pressed = -1;
    // Releasing on another choice or outside cancels the click.
    if (choice < 0 || itemAt (e.getPosition()) != choice)
        return;

    // Both ends of the click must lie on the switch to flip it; with only one end there, the
    // choice itself is chosen. Flipping leaves the picker open, and the new state is whatever
    // onSwitch returns.
    if (pressOnSwitch && isOnSwitch (choice, e.getPosition()))
    {
        auto& c = picker.choices[(size_t) choice];
        if (picker.onSwitch)
            c.switchOn = picker.onSwitch (c.id);
        repaint();
        return;
    }
    choose (choice);
}

void PickerView::choose (int choice)
{
    const auto& c = picker.choices[(size_t) choice];
    if (! c.enabled)
        return;

    // Copied before closing, because c and chosenCallback belong to this view, which may be
    // deleted once its box is told to close.
    auto callback = chosenCallback;
    const auto id = c.id;
    closeLevelHolding (*this);
    if (callback)
        callback (id);
}

// Does nothing without a highlight or outside a viewport, so it can be called for unframed pickers
// as well.
void PickerView::scrollToHighlighted()
{
    const auto* item = itemOf (highlighted);
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (item == nullptr || viewport == nullptr)
        return;

    const auto visible = viewport->getViewArea();
    // Scrolls just far enough to show the item plus padding. With 0 to 160 visible, padding 10 and
    // an item ending at 178, the view moves to 28.
    if (item->bounds.getY() - skin.padding < visible.getY())
        viewport->setViewPosition (0, item->bounds.getY() - skin.padding);
    else if (item->bounds.getBottom() + skin.padding > visible.getBottom())
        viewport->setViewPosition (0, item->bounds.getBottom() + skin.padding - visible.getHeight());
}

// Returns whether the key was used. Unused keys, Escape among them, pass on to the parents, which
// is how the surrounding box gets to close.
bool PickerView::keyPressed (const juce::KeyPress& key)
{
    const auto& choices = picker.choices;
    const auto count = (int) choices.size();
    if (count == 0)
        return false;

    const auto grid = picker.columns >= 2;
    int move = 0;
    if (key == juce::KeyPress::downKey)
        move = std::max (picker.columns, 1);
    else if (key == juce::KeyPress::upKey)
        move = grid ? -picker.columns : -1;
    else if (grid && key == juce::KeyPress::rightKey)
        move = 1;
    else if (grid && key == juce::KeyPress::leftKey)
        move = -1;

    if (move != 0)
    {
        keyboardShown = true;
        // Without a highlight a single step enters from the matching end: forward reaches index 0,
        // backward the last one.
        auto index = highlighted >= 0 ? highlighted : (move > 0 ? -1 : count);
        // Repeats the same move until it meets an enabled choice; the step limit ends the search
        // when all are disabled, leaving the highlight alone.
        for (int step = 0; step < count; ++step)
        {
            index += move;
            if (index < 0 || index >= count)
            {
                // Line moves in a grid stop at the ends, while single steps wrap. With 5 choices,
                // one step on from 4 gives 0; with 3 columns, Down from 3 would reach 6 and
                // changes nothing.
                if (std::abs (move) != 1)
                    break;
                index = (index + count) % count;
            }
            if (choices[(size_t) index].enabled)
            {
                highlighted = index;
                break;
            }
        }
        scrollToHighlighted();
        repaint();
        // Used even if nothing moved, so that a surrounding viewport does not scroll on the same
        // key.
        return true;
    }

    // Comparing key codes accepts these keys with modifiers held. They are used up even without a
    // highlight, so a space never reaches the typed keys below.
    if (key.getKeyCode() == juce::KeyPress::returnKey || key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        if (highlighted >= 0)
            choose (highlighted);
        return true;
    }

    const auto typed = juce::String::charToString (key.getTextCharacter()).toUpperCase();
    if (key.getTextCharacter() == 0)
        return false;
    // Ignores case, and the first enabled match wins.
    for (int i = 0; i < count; ++i)
        if (choices[(size_t) i].enabled && choices[(size_t) i].key.isNotEmpty() && choices[(size_t) i].key.toUpperCase() == typed)
        {
            choose (i);
            return true;
        }
    return false;
}

ScrollingPickerFrame::ScrollingPickerFrame (const Skin& frameSkin, std::unique_ptr<PickerView> view, int heightLimit)
    : skin (frameSkin), pickerView (std::move (view))
{
    // The false keeps ownership with pickerView instead of the viewport.
    viewport.setViewedComponent (pickerView.get(), false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
    addAndMakeVisible (viewport);
    // The extra 8 pixels hold the scroll bar, so it does not cover the view.
    setSize (pickerView->getWidth() + 8, std::min (pickerView->getHeight(), heightLimit));
    // Must follow setSize, since the visible area it scrolls within comes from the frame's size.
    pickerView->scrollToHighlighted();
}

void ScrollingPickerFrame::resized()
{
    viewport.setBounds (getLocalBounds());
}

void ScrollingPickerFrame::paint (juce::Graphics& g)
{
    // The view paints only its own area, so the strip beside it needs this background.
    if (skin.drawBackground)
        skin.drawBackground (g, getLocalBounds());
}
} // namespace detail

void picker (const Skin& skin, Picker request, const Opener& opener, std::function<void (int id)> chosen)
{
    auto* anchor = opener.anchor.getComponent();
    if (anchor == nullptr || ! opener.prepareToOpen())
        return;

    auto view = std::make_unique<detail::PickerView> (skin, std::move (request), std::move (chosen));
    // Ownership moves on below; this pointer is used again only if the box was shown, as the
    // content is destroyed otherwise.
    auto* viewPointer = view.get();
    auto* host = detail::findHost (anchor);
    if (host == nullptr)
        return;

    auto room = host->getHeight() - 96;
    if (skin.preferAbove)
    {
        const auto anchorArea = host->getLocalArea (nullptr, opener.anchorBounds());
        // Takes the larger side of the anchor, less 48. In a host 600 high with the anchor from
        // 400 to 430, that is 400 - 48 = 352.
        room = std::max (anchorArea.getY(), host->getHeight() - anchorArea.getBottom()) - 48;
    }

    std::unique_ptr<juce::Component> content;
    // A scrolling frame is allowed at least 160, even if the room is smaller. When no room is left
    // at all, the view goes in unframed.
    if (room > 0 && room < view->getHeight())
        content = std::make_unique<detail::ScrollingPickerFrame> (skin, std::move (view), std::max (room, 160));
    else
        content = std::move (view);

    if (detail::showInBox (skin, std::move (content), opener) != nullptr)
        viewPointer->grabKeyboardFocus();
}
} // namespace ZuPopup
