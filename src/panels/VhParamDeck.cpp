/*
 * Shows the parameters of the plug-in in the selected slot as a filtered list, with slot selectors
 * above and three actions below. rebuildList is the meeting point: search edits, resizes, slot
 * clicks and a changed plug-in lead to it, and it fills visibleParams, which the row component
 * reads to paint and edit. Plug-in changes are found by polling, as timerCallback compares the
 * current instance with the last one seen. The selectors and action buttons are drawn rectangles,
 * not child components, so painting and hit-testing have to use the same bounds. ringedParam is an
 * index into the selected plug-in's parameters and is reset whenever that plug-in changes.
 */
#include "panels/VhParamDeck.h"

#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
// The first two ids equal the slot indices, because paint compares hovered directly with the slot
// number. The action ids start at 10 to stay clear of them, and -1 means no control.
constexpr int hoverSlotA = 0, hoverSlotB = 1, hoverStash = 10, hoverRecall = 11, hoverSweep = 12;

bool isFilteredName (const juce::String& name)
{
    // The first two prefixes match in either case, the last one only as written and only with a
    // bar in the name: "MIDI CC 7|1" is hidden, "MIDI CC Depth" stays.
    return name.isEmpty() || name.startsWithIgnoreCase ("ChannelBalance") || name.startsWithIgnoreCase ("SignalPath")
           || (name.startsWith ("MIDI CC ") && name.containsChar ('|'));
}
} // namespace

VhParamDeck::VhParamDeck (VhSlotManager& slotManager) : slots (slotManager)
{
    search.setColour (juce::TextEditor::backgroundColourId, ZuColours::well);
    search.setColour (juce::TextEditor::textColourId, ZuColours::text);
    search.setColour (juce::TextEditor::highlightColourId, ZuColours::highlight.withAlpha ((juce::uint8) 0x4c));
    search.setColour (juce::TextEditor::highlightedTextColourId, ZuColours::text);
    search.setColour (juce::TextEditor::outlineColourId, ZuColours::outline.darker());
    search.setColour (juce::TextEditor::focusedOutlineColourId, ZuColours::accent.withAlpha ((juce::uint8) 0x8c));
    search.setColour (juce::CaretComponent::caretColourId, ZuColours::accent);
    search.setFont (ZuFonts::font (13.0f, 500));
    // setFont covers text inserted from now on, while this call restyles what the editor already
    // holds.
    search.applyFontToAllText (ZuFonts::font (13.0f, 500));
    search.setTextToShowWhenEmpty ("search parameters...", ZuColours::dim);
    search.onTextChange = [this] { rebuildList(); };
    search.onEscapeKey = [this]
    {
        // Passing true sends the change message, so onTextChange runs and the full list comes
        // back.
        search.setText ({}, true);
        search.giveAwayKeyboardFocus();
    };
    addAndMakeVisible (search);

    // The false leaves ownership with the deck: listComp is a member and must not be deleted by
    // the viewport.
    viewport.setViewedComponent (&listComp, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (6);
    addAndMakeVisible (viewport);

    startTimer (125);
}

VhParamDeck::~VhParamDeck()
{
    stopTimer();
    // listComp is declared after viewport and so is destroyed before it. Detaching it here keeps
    // the viewport from holding a view that is already gone.
    viewport.setViewedComponent (nullptr, false);
}

// Looks the plug-in up afresh on each call and returns null for a missing or empty slot. Callers
// use this result, while shownPlugin is kept only for comparison and is never dereferenced.
juce::AudioPluginInstance* VhParamDeck::shownInstance() const
{
    auto* slot = slots.getSlot (selectedSlot);
    return slot != nullptr && slot->memberCount() > 0 ? slot->firstPlugin() : nullptr;
}

bool VhParamDeck::slotHoldsPlugin (int slot) const
{
    auto* s = slots.getSlot (slot);
    return s != nullptr && s->memberCount() > 0;
}

void VhParamDeck::rebuildList()
{
    // visibleParams maps a row to an index in the plug-in's full parameter list. With "Gain", an
    // unnamed parameter and "Mix", the search "mi" gives { 2 }, so row 0 edits parameter 2.
    visibleParams.clear();
    if (auto* plugin = shownInstance())
    {
        const auto filter = search.getText().trim();
        const auto& parameters = plugin->getParameters();
        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto name = parameters[i]->getName (128);
            if (isFilteredName (name))
                continue;
            if (filter.isEmpty() || name.containsIgnoreCase (filter))
                visibleParams.push_back (i);
        }
    }
    // The list is as tall as its rows, 32 pixels each, and the viewport scrolls it. The floor of
    // 10 keeps the component from collapsing when nothing matches.
    listComp.setSize (std::max (viewport.getMaximumVisibleWidth(), 10),
                      std::max ((int) visibleParams.size() * ListComp::rowHeight, 10));
    listComp.repaint();
    repaint();
}

void VhParamDeck::resized()
{
    const int w = std::max (getWidth() - 20, 0);
    const int h = std::max (getHeight() - 20, 0);
    // Height is handed out from a running remainder, so a short panel shrinks parts to zero
    // instead of making them negative. At height 400, h is 380: title 24, search 24 and gap 6
    // leave 326, the bottom block takes 92 and the list gets 234.
    int remaining = std::max (h - std::min (h, 24), 0);
    const int searchHeight = std::min (remaining, 24);
    search.setBounds (10, 34, w, searchHeight);
    remaining -= searchHeight;

    const int gap = std::min (remaining, 6);
    remaining -= gap;
    const int block = std::min (remaining, 92);
    const int listHeight = std::max (remaining - block, 0);
    viewport.setBounds (10, 64, w, listHeight);

    // The block is anchored to the bottom edge. In the same example it starts at 298, exactly
    // where the list ends (64 + 234), and its 92 pixels split into 6, 24, 6, 26 and 30 for the
    // hint.
    int y = 10 + h - block;
    int left = block;
    const int gapTop = std::min (left, 6);
    y += gapTop;
    left -= gapTop;
    const int s = std::min (w, (w - 6) / 2);
    const int buttonHeight = std::min (left, 24);
    stashArea = { 10, y, s, buttonHeight };
    recallArea = { 10 + s + 6, y, std::max (w - s - 6, 0), buttonHeight };
    y += buttonHeight;
    left -= buttonHeight;
    const int gapMid = std::min (left, 6);
    y += gapMid;
    left -= gapMid;
    const int sweepHeight = std::min (left, 26);
    sweepArea = { 10, y, w, sweepHeight };
    y += sweepHeight;
    left -= sweepHeight;
    hintArea = { 10, y, w, std::max (left, 0) };

    // The row width follows the viewport's visible width, so the list is sized again after the
    // viewport has its bounds.
    rebuildList();
}

juce::Rectangle<int> VhParamDeck::slotSelectorBounds (int slot) const
{
    // In a 300 pixel panel the first selector spans 238 to 262 and the second 266 to 290, 10
    // pixels from the right edge.
    return { getWidth() - (slot == 0 ? 62 : 34), 12, 24, 20 };
}

int VhParamDeck::controlAt (juce::Point<int> position) const
{
    // Goes by position alone, with a later match replacing an earlier one. Whether the control can
    // be used is decided in paint and mouseUp.
    int control = -1;
    if (slotSelectorBounds (0).contains (position))
        control = hoverSlotA;
    if (slotSelectorBounds (1).contains (position))
        control = hoverSlotB;
    if (stashArea.contains (position))
        control = hoverStash;
    if (recallArea.contains (position))
        control = hoverRecall;
    if (sweepArea.contains (position))
        control = hoverSweep;
    return control;
}

void VhParamDeck::paint (juce::Graphics& g)
{
    const int w = std::max (getWidth() - 20, 0);
    ZuHouseTheme::drawRaisedButton (g, getLocalBounds().toFloat(), 8.0f);

    for (int slot = 1; slot >= 0; --slot)
    {
        const auto area = slotSelectorBounds (slot).toFloat();
        const bool loaded = slotHoldsPlugin (slot);
        const bool selected = slot == selectedSlot;
        const bool isHovered = hovered == slot;
        const auto colour = slotColour (slot);
        ZuHouseTheme::drawTogglePill (g, area, area.getHeight() * 0.5f, selected && loaded ? 1.0f : 0.0f, colour,
                                      isHovered && loaded ? 1.0f : 0.0f);
        g.setColour (selected ? colour.interpolatedWith (juce::Colours::white, 1.0f / 6.0f)
                     : isHovered ? ZuColours::text
                     : ! loaded  ? ZuColours::dim
                                 : ZuColours::textMuted);
        g.setFont (ZuFonts::font (12.0f, 700));
        g.drawText (slotLetter (slot), area, juce::Justification::centred, false);
    }

    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (12.0f, 700));
    // The width of w - 56 ends the title 4 pixels before the first selector.
    ZuHouseTheme::drawTrackedText (g, "PARAMETER DECK", juce::Rectangle<float> (10.0f, 10.0f, (float) (w - 56), 24.0f),
                                   juce::Justification::centredLeft, 1.4f);

    const bool shown = shownInstance() != nullptr;
    const auto drawButton = [&] (juce::Rectangle<int> area, const juce::String& label, bool enabled, bool lit, int id)
    {
        const bool isHovered = hovered == id && enabled;
        ZuHouseTheme::drawTogglePill (g, area.toFloat(), (float) area.getHeight() * 0.5f, lit ? 1.0f : 0.0f,
                                      ZuColours::accent, isHovered ? 1.0f : 0.0f);
        g.setColour (lit || isHovered ? ZuColours::text : enabled ? ZuColours::textMuted : ZuColours::dim);
        g.setFont (ZuFonts::font (12.0f, 700));
        ZuHouseTheme::drawTrackedText (g, label, area.toFloat(), juce::Justification::centred, 1.0f);
    };
    drawButton (stashArea, "STASH", shown, false, hoverStash);
    // The mask keeps selectedSlot, a public int, inside the two-element arrays.
    drawButton (recallArea, "RECALL", shown && stashed[(size_t) (selectedSlot & 1)], false, hoverRecall);
    const bool sweepEnabled = shown && ringedParam >= 0;
    drawButton (sweepArea, ringedParam < 0 ? "SWEEP - PICK A KNOB" : "SWEEP THIS KNOB", sweepEnabled, sweepEnabled,
                hoverSweep);

    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (12.0f, 500));
    g.drawFittedText (ringedParam < 0 ? "drag a value to edit - double-click resets - right-click types - click a ring, then SWEEP"
                                      : "SWEEP measures the response at 5 positions of the ringed knob",
                      hintArea, juce::Justification::centredTop, 3);

    if (! shown)
    {
        g.setFont (ZuFonts::font (12.0f, 700));
        g.drawFittedText ("LOAD A PLUGIN TO SEE ITS PARAMETERS", viewport.getBounds(), juce::Justification::centred, 2);
    }
}

void VhParamDeck::mouseMove (const juce::MouseEvent& e)
{
    const int control = controlAt (e.getPosition());
    if (control == hovered)
        return;
    hovered = control;
    setMouseCursor (control >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void VhParamDeck::mouseExit (const juce::MouseEvent&)
{
    if (hovered != -1)
    {
        hovered = -1;
        repaint();
    }
}

void VhParamDeck::mouseUp (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    for (int slot = 1; slot >= 0; --slot)
    {
        // A click on an empty slot's selector is skipped here, while one on the slot already
        // selected is consumed without a rebuild.
        if (! slotSelectorBounds (slot).contains (position) || ! slotHoldsPlugin (slot))
            continue;
        if (slot != selectedSlot)
        {
            selectedSlot = slot;
            // The ringed index belongs to the other plug-in's list and would point at an unrelated
            // parameter.
            ringedParam = -1;
            rebuildList();
        }
        return;
    }

    if (shownInstance() == nullptr)
        return;

    // STASH only reads values, so it also works while busy. recallValues makes its own busy check,
    // and SWEEP is checked here.
    if (stashArea.contains (position))
        stashValues();
    else if (recallArea.contains (position) && stashed[(size_t) (selectedSlot & 1)])
        recallValues();
    else if (sweepArea.contains (position) && ringedParam >= 0 && onSweep != nullptr && ! busy())
        onSweep (selectedSlot, ringedParam);
}

void VhParamDeck::stashValues()
{
    auto& saved = stash[(size_t) (selectedSlot & 1)];
    saved.clear();
    // Saves every parameter, including those hidden by the name filter or the search, so a
    // position in the stash equals the parameter index. The caller has already ruled out a null
    // instance.
    for (auto* p : shownInstance()->getParameters())
        saved.push_back (p->getValue());
    stashed[(size_t) (selectedSlot & 1)] = true;
    repaint();
}

void VhParamDeck::recallValues()
{
    if (busy())
        return;
    const auto& saved = stash[(size_t) (selectedSlot & 1)];
    const auto& parameters = shownInstance()->getParameters();
    // The shorter list sets the limit: 40 saved values against 25 parameters write only the first
    // 25.
    const int count = std::min (parameters.size(), (int) saved.size());
    for (int i = 0; i < count; ++i)
        if (std::abs (parameters[i]->getValue() - saved[(size_t) i]) > 1.0e-6f)
            parameters[i]->setValueNotifyingHost (saved[(size_t) i]);
    listComp.repaint();
}

void VhParamDeck::timerCallback()
{
    if (! isShowing())
        return;

    // An empty selected slot also looks again, so a deck made before any load finds the
    // plug-in that arrives in the other slot.
    auto* instance = shownInstance();
    if (instance != shownPlugin || (instance == nullptr && slots.loadedSlotCount() > 0))
    {
        shownPlugin = instance;
        ringedParam = -1;
        if (instance == nullptr)
        {
            // The lowest loaded slot wins. With slot 0 empty and slot 1 loaded, the selection
            // moves to 1, and shownPlugin is read again so that the next tick sees no change.
            for (int slot = 0; slot < 2; ++slot)
                if (slotHoldsPlugin (slot))
                {
                    selectedSlot = slot;
                    shownPlugin = shownInstance();
                    break;
                }
        }
        rebuildList();
        return;
    }
    // The same plug-in is still there, so only the rows are redrawn, to follow values that changed
    // outside this panel.
    listComp.repaint();
}
