/*
 * Handles the layout, hover help and clicks of the card that stands for one plug-in slot. The
 * button rectangles are all derived from editorButtonBounds, so moving that one moves the others.
 * Hovering runs through zoneAt to reportHoverTip, while mouseUp tests the same rectangles itself
 * after sorting out cancelled and busy clicks. An empty slot has no zones: the whole card is then
 * one target that starts browsing for a plug-in.
 */
#include "panels/VhSlotCard.h"

#include "panels/VhMessage.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuPopup.h"

namespace
{
const juce::String busyTitle = "Measurement running";
const juce::String busyText = "Wait for the measurement to finish before changing plugins.";

bool inside (juce::Rectangle<float> r, juce::Point<float> p)
{
    // The left and top edges count as inside, the right and bottom ones do not, so touching
    // rectangles never both match. An empty rectangle matches no point, which the type chip relies
    // on.
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}
} // namespace

VhSlotCard::VhSlotCard (VhPluginSlot& slotToShow, VhSettings& settingsStore) : slot (slotToShow), settings (settingsStore)
{
    setRepaintsOnMouseActivity (true);
    // Default way to show a message. say() goes through this function, so assigning another one
    // redirects the card's messages.
    onMessage = [this] (const juce::String& title, const juce::String& body, bool isError)
    {
        showMessage (*this, title, body, isError);
    };
}

VhSlotCard::~VhSlotCard() = default;

//==============================================================================
juce::Rectangle<float> VhSlotCard::editorButtonBounds() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // R is the right edge of the content, 8 pixels in from the card. On a card of 600 by 56, R is
    // 592 and the button spans 508 to 560, vertically centred from 16 to 40.
    const float R = std::max (w - 16.0f, 0.0f) + 8.0f;
    const float rowY = std::max (h - 16.0f, 0.0f) * 0.5f + 8.0f - 12.0f;
    return { R - 84.0f, rowY, 52.0f, 24.0f };
}

juce::Rectangle<float> VhSlotCard::removeButtonBounds() const
{
    // Sits 4 pixels right of the editor button: 564 to 588 on the 600 pixel card.
    return editorButtonBounds().withX (editorButtonBounds().getX() + 56.0f).withWidth (24.0f);
}

juce::Rectangle<float> VhSlotCard::visibilityButtonBounds() const
{
    // Spans 472 to 504 in that example, 4 pixels left of the editor button.
    return editorButtonBounds().withX (editorButtonBounds().getX() - 36.0f).withWidth (32.0f);
}

juce::Rectangle<float> VhSlotCard::chainButtonBounds() const
{
    // Spans 412 to 468, leaving 4 pixels before the visibility button.
    return editorButtonBounds().withX (editorButtonBounds().getX() - 96.0f).withWidth (56.0f);
}

juce::Rectangle<float> VhSlotCard::typeChipBounds() const
{
    // Without a type getter or a loaded plug-in there is no chip. The empty rectangle is never
    // hit, and presetsBounds takes it as free space.
    if (typeGetter == nullptr || slot.memberCount() == 0)
        return {};
    return editorButtonBounds().withX (editorButtonBounds().getX() - 196.0f).withWidth (92.0f);
}

juce::Rectangle<float> VhSlotCard::presetsBounds() const
{
    const float cw = std::max ((float) getWidth() - 24.0f, 0.0f);
    const float ch = std::max ((float) getHeight() - 16.0f, 0.0f);
    const auto chip = typeChipBounds();
    // The reserve is the room the buttons need on the right. At width 600 the area starts at 44
    // and ends at 298 when the chip (312 to 404) is there, or at 400 when it is not, short of the
    // chain button at 412. On a narrow card the width falls to zero.
    const float reserve = chip.getWidth() > 0.0f && chip.getHeight() > 0.0f ? 290.0f : 188.0f;
    const float badge = std::min (cw, 32.0f);
    return { 12.0f + badge, 8.0f, std::max (cw - badge - reserve, 0.0f), ch };
}

bool VhSlotCard::hasPresets() const
{
    auto* plugin = slot.memberCount() > 0 ? slot.firstPlugin() : nullptr;
    // A single program leaves nothing to choose from, so it does not count as having presets.
    return plugin != nullptr && plugin->getNumPrograms() > 1;
}

// Says why the type is fixed, or returns an empty string when the user may choose it. A single
// plug-in with input channels is the one case that gives the empty string.
juce::String VhSlotCard::forcedGeneralReason() const
{
    auto* plugin = slot.memberCount() > 0 ? slot.firstPlugin() : nullptr;
    if (plugin != nullptr && plugin->getTotalNumInputChannels() > 0)
        return slot.memberCount() == 1 ? juce::String()
                                       : juce::String ("A chain is tested as General: a type drives one plugin where it works.");
    // Reached when the first plug-in has no input channels, even at the head of a longer chain. An
    // empty slot would land here as well, so callers check for that first.
    return "An instrument is tested as General: it is played notes, not driven by a signal.";
}

VhSlotCard::Zone VhSlotCard::zoneAt (juce::Point<float> p) const
{
    // Nothing on an empty card is a separate target, even though the button rectangles still have
    // positions.
    if (slot.memberCount() == 0)
        return Zone::none;
    if (inside (editorButtonBounds(), p))
        return Zone::editor;
    if (inside (removeButtonBounds(), p))
        return Zone::remove;
    if (inside (visibilityButtonBounds(), p))
        return Zone::visibility;
    if (inside (chainButtonBounds(), p))
        return Zone::chain;
    if (inside (typeChipBounds(), p))
        return Zone::type;
    if (hasPresets() && inside (presetsBounds(), p))
        return Zone::presets;
    return Zone::none;
}

//==============================================================================
void VhSlotCard::say (const juce::String& title, const juce::String& body, bool isError)
{
    if (onMessage != nullptr)
        onMessage (title, body, isError);
}

void VhSlotCard::refuseWhileBusy()
{
    say (busyTitle, busyText, false);
}

void VhSlotCard::reportHoverTip (Zone zone)
{
    if (onHoverTip == nullptr)
        return;
    const auto L = slotLetter (slot.index);
    const juce::Rectangle<float> whole (0.0f, 0.0f, (float) getWidth(), (float) getHeight());
    // Handled before the zones, because zoneAt gives none for an empty slot and the text for a
    // loaded card would be shown. The slot letter at the end of each id keeps the tips of
    // different slots apart.
    if (slot.memberCount() == 0)
    {
        onHoverTip (*this, "slot-empty" + L, "Load a plugin into slot " + L,
                    "Click to pick a plugin - from the scanned list or by browsing for a file - or simply drag a .vst3 or "
                    ".component (AU) straight onto this card. Load a second plugin in the other slot to compare the two.",
                    whole);
        return;
    }
    switch (zone)
    {
        case Zone::editor:
            onHoverTip (*this, "slot-editor" + L, "Open the plugin's own window",
                        "Shows the plugin's interface. Turn its knobs while the LIVE preview runs and watch the chart follow "
                        "in realtime.",
                        editorButtonBounds());
            return;
        case Zone::remove:
            onHoverTip (*this, "slot-remove" + L, "Unload this plugin",
                        "Empties the slot. Its traces and readouts disappear with it - press STORE first if you want to keep "
                        "a reference curve to compare against.",
                        removeButtonBounds());
            return;
        case Zone::visibility:
            onHoverTip (*this, "slot-vis" + L, "Show / hide its traces",
                        "Temporarily hides this plugin's curves and readouts on every tab without unloading it - useful when "
                        "charts get crowded. Click again to bring them back.",
                        visibilityButtonBounds());
            return;
        case Zone::chain:
            onHoverTip (*this, "slot-chain" + L, "Plugin chain " + L,
                        "Run up to six plugins in series: add one after the others, bypass any member, open its window, "
                        "reorder or remove it. Every measurement runs through the whole chain. Tip: hold SHIFT while "
                        "dropping a plugin file here to add it to the chain.",
                        chainButtonBounds());
            return;
        case Zone::type:
            // Uses the same test as the click in mouseUp: when a reason exists, the tip explains
            // it and the chip opens no menu.
            if (const auto reason = forcedGeneralReason(); reason.isNotEmpty())
                onHoverTip (*this, "slot-type-general" + L, "Tested as General", reason, typeChipBounds());
            else
                onHoverTip (*this, "slot-type" + L, "What it is tested as",
                            "The type decides how hard the CHECKUP drives it and what it measures on top - never what it "
                            "lets slide. CLIPPER / SATURATOR: measured where it distorts, music pushed past it. LIMITER / "
                            "COMPRESSOR: its real gain curve, gain added where it does nothing, its Mix checked for time. "
                            "EQ: a linear-phase switch checked. RESONANCE SUPPRESSOR: its Mix, and whether it did anything "
                            "at all. REVERB / DELAY: its tail. A check that moves a control puts it back. Suggested from its "
                            "name and controls.",
                            typeChipBounds());
            return;
        case Zone::presets:
            onHoverTip (*this, "slot-presets" + L, "Step through its presets",
                        "This plugin exposes built-in presets (programs). Click its name to pick one, then MEASURE or go "
                        "LIVE to see how that preset behaves.",
                        presetsBounds());
            return;
        case Zone::none:
            break;
    }
    // Only Zone::none gets here, as each of the other cases returns. It describes the card as a
    // whole.
    onHoverTip (*this, "slot-card" + L, "Plugin slot " + L,
                "Everything measured below runs through this plugin. Drop a different plugin file here to swap it - the "
                "color matches its traces in the chart.",
                whole);
}

void VhSlotCard::mouseMove (const juce::MouseEvent& e)
{
    const auto zone = zoneAt (e.position);
    hovered = true;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The repaint is limited to zone changes, but the tip is reported on every move.
    if (zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }
    reportHoverTip (zone);
}

void VhSlotCard::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    hoverZone = Zone::none;
    if (onHoverTip != nullptr)
        onHoverTip (*this, {}, {}, {}, {});
    repaint();
}

void VhSlotCard::forgetAndClear()
{
    slot.clear();
    // The index is read after the slot has been cleared, so clear() has to leave it unchanged.
    settings.forgetSlot (slot.index);
}

void VhSlotCard::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // The release can arrive from outside the card after a press on it, and dragging off is a way
    // to cancel. A click that ZuPopup reports as a dismissing one is dropped as well.
    if (p.x < 0.0f || p.y < 0.0f || p.x >= (float) getWidth() || p.y >= (float) getHeight() || ZuPopup::isDismissingClick())
        return;

    const bool empty = slot.memberCount() == 0;
    // While busy a click ends in one of three ways: changes to the slot get the message, the
    // editor button carries on as usual, and the rest of the card, presets included, stays silent.
    if (busy())
    {
        if (empty || inside (removeButtonBounds(), p) || inside (visibilityButtonBounds(), p)
            || inside (chainButtonBounds(), p) || inside (typeChipBounds(), p))
        {
            refuseWhileBusy();
            return;
        }
        if (! inside (editorButtonBounds(), p))
            return;
    }

    if (empty)
    {
        browseForPlugin (false);
        return;
    }
    if (inside (editorButtonBounds(), p))
    {
        // The first member's window decides the direction. If it is open, the windows of all chain
        // members close; if not, only the first member's opens, even when others are showing.
        if (slot.isMemberEditorOpen (0))
            slot.closeAllEditors();
        else
            slot.showEditor (0);
        repaint();
    }
    else if (inside (removeButtonBounds(), p))
    {
        forgetAndClear();
    }
    else if (inside (visibilityButtonBounds(), p))
    {
        slot.setVisible (! slot.isVisible());
        // The card calls the slot's change callback itself after flipping the flag, and the
        // callback may be unset.
        if (slot.onChange != nullptr)
            slot.onChange();
        repaint();
    }
    else if (inside (chainButtonBounds(), p))
    {
        showChainMenu();
    }
    else if (inside (typeChipBounds(), p))
    {
        // The chip can be clicked but opens no menu for an instrument or a chain, whose type is
        // fixed as General.
        if (forcedGeneralReason().isEmpty())
            showTypeMenu();
    }
    else if (hasPresets() && inside (presetsBounds(), p))
    {
        showPresetsMenu();
    }
}
