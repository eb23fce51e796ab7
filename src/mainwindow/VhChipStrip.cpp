/*
 * Shows the setting chips, finds the one under the pointer and runs its click. Painting, hovering
 * and clicking each fold the current chips and lay them out afresh in the panel, so an index means
 * the same chip to all of them as long as chips and panel stay the same. Opening a picker relies
 * on openChip, which a click sets first so that the popup is tied to the right chip. Rare chips
 * are reached in two steps, through the SETUP picker and then their own.
 */
#include "mainwindow/VhChipStrip.h"

#include "mainwindow/VhChipFace.h"
#include "mainwindow/VhChipFolding.h"
#include "mainwindow/VhChipLayout.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuPopupSkin.h"

#include <utility>

VhChipStrip::VhChipStrip()
{
    setComponentID ("chips");
    // The window keeps the keyboard: its shortcuts work whichever chip was clicked last.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

// Takes the full list, rare chips included; folding happens when the chips are needed. It asks for
// no repaint.
void VhChipStrip::setChips (std::vector<VhChip> chipsToShow)
{
    chips = std::move (chipsToShow);
}

// Sets the area that drawing and hit testing work in, and the row count that decides whether paint
// may show a help title.
void VhChipStrip::setPanel (juce::Rectangle<float> area, int rows) noexcept
{
    panel = area;
    panelRows = rows;
}

std::vector<VhChip> VhChipStrip::shownChips() const
{
    // The click can outlive the strip, since it is copied along with the chip, so it holds a safe
    // pointer and does nothing once the strip is gone. The cast is needed because this method is
    // const while opening a picker is not.
    return foldRareChips (chips, [safe = juce::Component::SafePointer<VhChipStrip> (const_cast<VhChipStrip*> (this))] {
        if (safe != nullptr)
            safe->showSetupPicker();
    });
}

static VhChipLayout layOutChipsIn (const std::vector<VhChip>& chips, juce::Rectangle<float> area)
{
    std::vector<VhChipWidths> widths;
    for (const auto& chip : chips)
        widths.push_back (measureChip (chip));
    return layoutChipRow (widths, area);
}

/** The first rectangle holding the point, -1 for none. */
static int chipIndexAt (const std::vector<juce::Rectangle<float>>& rects, juce::Point<float> point)
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains (point))
            return (int) i;
    return -1;
}

VhChipLayout VhChipStrip::layOut (const std::vector<VhChip>& shown) const
{
    return layOutChipsIn (shown, panel);
}

// Tries the chips in the given area without storing it, so the row count can be asked before
// setPanel is called.
int VhChipStrip::rowsNeeded (juce::Rectangle<float> area) const
{
    return layOutChipsIn (shownChips(), area).rows;
}

// Gives an empty rectangle for an index outside the shown chips.
juce::Rectangle<float> VhChipStrip::chipBounds (int index) const
{
    const auto rects = layOut (shownChips()).rects;
    return index >= 0 && index < (int) rects.size() ? rects[(size_t) index] : juce::Rectangle<float>();
}

int VhChipStrip::chipAt (juce::Point<float> point) const
{
    return chipIndexAt (layOut (shownChips()).rects, point);
}

ZuPopup::Opener VhChipStrip::openChipOpener()
{
    // Falls back to the first chip when none has been opened yet. The key built from the index is
    // the one paint asks about to draw a chip as open.
    const auto index = std::max (openChip, 0);
    return ZuPopup::Opener (this, popupKeyBase + index, chipBounds (index).toNearestInt());
}

void VhChipStrip::openPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen)
{
    // When a seam is set it receives the picker and the callback, and no popup is opened here.
    if (pickerSeam)
        pickerSeam (picker, std::move (chosen));
    else
        ZuPopup::picker (ZuHouseTheme::popupSkin(), std::move (picker), openChipOpener(), std::move (chosen));
}

void VhChipStrip::showSetupPicker()
{
    // The labels are copied when the picker opens, so an id still names the entry the user saw
    // even if the chips change in the meantime.
    const auto labels = rareChipLabels (chips);
    openPicker (setupPicker (chips), [safe = juce::Component::SafePointer<VhChipStrip> (this), labels] (int id) {
        // Ids start at 1; anything outside the list, such as 0, is ignored.
        if (id < 1 || id > labels.size())
            return;
        // The chip's own picker opens once the SETUP picker has gone.
        juce::MessageManager::callAsync ([safe, label = labels[id - 1]] {
            // Checked again because the strip may be deleted between posting the message and its
            // arrival.
            if (safe != nullptr)
                safe->openFromSetup (label);
        });
    });
}

// Runs the click of a folded chip. That chip has no place of its own in the row, so openChip is
// pointed at the SETUP chip first and the next picker opens from there.
void VhChipStrip::openFromSetup (const juce::String& label)
{
    const auto shown = shownChips();
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].label == "SETUP")
            openChip = (int) i;

    for (const auto& chip : chips)
    {
        if (chip.label != label)
            continue;
        // A click hands the strip new chips: the click runs from a copy.
        if (const auto click = chip.onClick; ! chip.isLocked() && click)
            click();
        // Must leave the loop here: the click may have replaced the list being walked, which would
        // make the loop's reference and iterator invalid.
        return;
    }
}

bool VhChipStrip::hitTest (int x, int y)
{
    // The chips lie inside the strip: elsewhere no chip needs laying out.
    const juce::Point<float> point ((float) x, (float) y);
    return panel.contains (point) && chipAt (point) >= 0;
}

void VhChipStrip::paint (juce::Graphics& g)
{
    ZuHouseTheme::drawRaisedButton (g, panel, 6);

    const auto shown = shownChips();
    const auto layout = layOut (shown);
    int hovered = -1;
    for (size_t i = 0; i < shown.size() && i < layout.rects.size(); ++i)
    {
        const auto area = layout.rects[i];
        VhChipLook look;
        // Builds the same owner and key as openChipOpener; if they differed, a chip with its
        // picker up would not be drawn as open.
        look.open = ZuPopup::isOpen (ZuPopup::Opener (this, popupKeyBase + (int) i));
        look.hovered = hoverPoint.has_value() && area.contains (*hoverPoint);
        look.stacked = layout.stacked != 0;
        // The first match wins, as in chipIndexAt, so the title and the click agree on the chip.
        if (look.hovered && hovered < 0)
            hovered = (int) i;
        drawChipFace (g, shown[i], area, look);
    }

    // The hovered chip's help title beside the chips, when one row leaves room for it.
    if (hovered < 0 || panelRows != 1 || layout.rects.empty())
        return;
    const auto& chip = shown[(size_t) hovered];
    const auto title = chipHelp (chip.label).heading;
    const auto left = layout.rects.back().getRight() + 14.0f;
    const auto right = titleEnd;
    // The title needs more than 90 of room: with the last chip ending at 500 it would start at
    // 514, so a titleEnd of 600 leaves 86 and nothing is drawn.
    if (title.isEmpty() || right - left <= 90.0f)
        return;
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (12, 500));
    g.drawText (title + (chip.kind == 1 ? " - click to toggle" : " - click to change"),
                juce::Rectangle<float> (left, panel.getY(), right - left, panel.getHeight()), juce::Justification::centredLeft,
                true);
}

void VhChipStrip::mouseEnter (const juce::MouseEvent& event)
{
    mouseMove (event);
}

void VhChipStrip::mouseMove (const juce::MouseEvent& event)
{
    const auto point = event.position;
    const auto shown = shownChips();
    const auto rects = layOut (shown).rects;
    const auto under = chipIndexAt (rects, point);

    hoverPoint = point;
    // The strip also shows the hovered chip's title.
    if (under != hoveredChip)
        repaint (panel.getSmallestIntegerContainer().expanded (4));
    hoveredChip = under;

    const auto usable = under >= 0 && under < (int) shown.size() && ! shown[(size_t) under].isLocked();
    setMouseCursor (usable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (onHoverTip == nullptr)
        return;
    // No chip or a locked one reports an empty id and empty texts, with the pointer's place still
    // given.
    if (! usable)
        return onHoverTip ({}, {}, {}, {}, point, false);
    const auto& label = shown[(size_t) under].label;
    const auto help = chipHelp (label);
    onHoverTip ("chip" + label, help.heading, help.explanation, rects[(size_t) under], point, false);
}

void VhChipStrip::mouseExit (const juce::MouseEvent&)
{
    // Without a hovered chip there is no highlight or title to remove, so no repaint is needed.
    if (hoveredChip >= 0)
        repaint (panel.getSmallestIntegerContainer().expanded (4));
    hoverPoint.reset();
    hoveredChip = -1;
    if (onHoverTip != nullptr)
        onHoverTip ({}, {}, {}, {}, {}, false);
}

void VhChipStrip::mouseDown (const juce::MouseEvent& event)
{
    // Remembers the chip's index, or -1 for none, for mouseUp to compare with.
    pressedChip = chipAt (event.position);
}

void VhChipStrip::mouseUp (const juce::MouseEvent& event)
{
    // A press dragged off its chip and let go elsewhere is no click: it acts on neither.
    const auto shown = shownChips();
    const auto index = chipIndexAt (layOut (shown).rects, event.position);
    // Reads the press and clears it in one go, so it cannot affect a later release. A press on
    // chip 2 let go on chip 3 does nothing; a release with no recorded press counts as a click.
    const auto pressedOn = std::exchange (pressedChip, std::nullopt);
    if ((pressedOn.has_value() && *pressedOn != index) || index < 0 || index >= (int) shown.size())
        return;
    // Asked once a chip has been found and before it acts; a false answer drops the click.
    if (clickPassesOverlays != nullptr && ! clickPassesOverlays())
        return;

    // Refers to the local list and not to the member, so the click keeps running from live memory
    // even if it calls setChips.
    const auto& chip = shown[(size_t) index];
    if (chip.isLocked() || ! chip.onClick)
        return;
    // Set before the click, because the click may open a picker at once and openChipOpener reads
    // this index.
    openChip = index;
    chip.onClick();
}
