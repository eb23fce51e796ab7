/*
 * Paints the parameter rows and turns drags, clicks and typed text into normalised parameter
 * values. Each action starts from a row, which rowAt finds from the mouse position and
 * parameterOfRow resolves through owner.visibleParams to the plug-in's parameter. A press, its
 * drag and its release share pressedRow, startValue and gestureOpen, and mouseUp clears that state
 * for the next press. Typing keeps the parameter index in typeInParam instead, and Return, Escape
 * and lost focus all end in finishTypeIn.
 */
#include "panels/VhParamDeck.h"

#include "panels/VhValueBar.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"

#include <cmath>

VhParamDeck::ListComp::ListComp (VhParamDeck& deck) : owner (deck) {}

VhParamDeck::ListComp::~ListComp()
{
    // The editor is destroyed after this body has run. Without this, a focus loss during its
    // teardown could call back into a list that is half gone.
    if (typeIn != nullptr)
        typeIn->removeListener (this);
}

int VhParamDeck::ListComp::rowAt (juce::Point<int> position) const
{
    // Integer division rounds toward zero, so y = -5 would otherwise count as row 0.
    if (position.y < 0)
        return -1;
    const int row = position.y / rowHeight;
    return row < (int) owner.visibleParams.size() ? row : -1;
}

juce::AudioProcessorParameter* VhParamDeck::ListComp::parameterOfRow (int row) const
{
    auto* plugin = owner.shownInstance();
    // Two checks are needed: the row against the filtered list, and below, the stored index
    // against the plug-in's present list. The plug-in can be replaced before the deck's timer
    // rebuilds visibleParams.
    if (plugin == nullptr || row < 0 || row >= (int) owner.visibleParams.size())
        return nullptr;
    const auto& parameters = plugin->getParameters();
    const int index = owner.visibleParams[(size_t) row];
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
}

void VhParamDeck::ListComp::paint (juce::Graphics& g)
{
    if (owner.shownInstance() == nullptr)
        return;

    const auto clip = g.getClipBounds();
    const int rows = (int) owner.visibleParams.size();
    // Only rows near the clip are drawn. A clip from 40 to 100 gives rows 1 to 4: the end rounds
    // up, which costs one extra row at most.
    const int first = std::max (clip.getY() / rowHeight, 0);
    const int last = std::min ((clip.getBottom() + rowHeight - 1) / rowHeight, rows - 1);
    const float ringX = (float) std::min (getWidth(), ringColumn) * 0.5f;
    const auto colour = slotColour (owner.selectedSlot);

    for (int i = first; i <= last; ++i)
    {
        auto* p = parameterOfRow (i);
        if (p == nullptr)
            continue;
        const int index = owner.visibleParams[(size_t) i];
        const bool ringed = index == owner.ringedParam;
        const bool ringHovered = hoverRow == i && hoverOnRing;
        const float cy = (float) (rowHeight * i) + 16.0f;

        g.setColour (ringed ? ZuColours::highlight
                            : ringHovered ? ZuColours::text : ZuColours::dim.withAlpha ((juce::uint8) 0xb2));
        g.drawEllipse (ringX - 4.5f, cy - 4.5f, 9.0f, 9.0f, ringed || ringHovered ? 1.6f : 1.1f);
        if (ringed)
            g.fillEllipse (ringX - 1.8f, cy - 1.8f, 3.6f, 3.6f);

        const float value = juce::jlimit (0.0f, 1.0f, p->getValue());
        // A pressed row stays lit even when the drag has moved the mouse over other rows.
        const bool barHovered = pressedRow == i || (hoverRow == i && ! hoverOnRing);
        paintValueBar (g, juce::Rectangle<float> (22.0f, (float) (rowHeight * i) + 3.0f, (float) getWidth() - 22.0f, 26.0f),
                       p->getName (128), formatValueText (p->getText (value, 24)), value, colour, barHovered ? 1.0f : 0.0f);
    }
}

void VhParamDeck::ListComp::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    // Hits left of 18 pixels belong to the ring. The bar is painted from 22, and the strip between
    // already counts as bar.
    const bool onRing = row >= 0 && e.x < ringColumn;
    if (row != hoverRow || onRing != hoverOnRing)
    {
        hoverRow = row;
        hoverOnRing = onRing;
        repaint();
    }
    setMouseCursor (row < 0 ? juce::MouseCursor::NormalCursor
                            : onRing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::UpDownLeftRightResizeCursor);
}

void VhParamDeck::ListComp::mouseExit (const juce::MouseEvent&)
{
    if (hoverRow != -1)
    {
        // hoverOnRing may keep its old value, since paint looks at it only for the row that equals
        // hoverRow.
        hoverRow = -1;
        repaint();
    }
}

void VhParamDeck::ListComp::mouseDown (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    dragging = false;
    if (row < 0 || owner.shownInstance() == nullptr)
    {
        pressedRow = -1;
        return;
    }
    pressedRow = row;
    pressedOnRing = e.x < ringColumn;
    if (e.mods.isRightButtonDown() && ! pressedOnRing)
    {
        startTypeIn (row);
        // With no pressed row, the drag and release that follow this right-click do nothing.
        pressedRow = -1;
        return;
    }
    if (auto* p = parameterOfRow (row))
        startValue = p->getValue();
    gestureOpen = false;
}

void VhParamDeck::ListComp::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedRow < 0 || pressedOnRing || owner.busy())
        return;
    auto* p = parameterOfRow (pressedRow);
    if (p == nullptr)
        return;

    const int dx = e.getDistanceFromDragStartX();
    const int dy = e.getDistanceFromDragStartY();
    if (! dragging)
    {
        // Movement under 3 pixels in total is treated as a click. A move of 2 right and 1 up
        // reaches 3 and opens the change gesture, once, before the first value is sent.
        if (std::abs (dx) + std::abs (dy) < 3)
            return;
        dragging = true;
        gestureOpen = true;
        p->beginChangeGesture();
    }
    // y grows downward, so subtracting dy makes up as well as right raise the value. From 0.25, a
    // drag of 35 pixels right adds 35 / 140 and gives 0.5, while with Shift 48 pixels add just
    // 0.1.
    const float delta = (float) (dx - dy);
    const float span = e.mods.isShiftDown() ? 480.0f : 140.0f;
    p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, startValue + delta / span));
    repaint();
}

void VhParamDeck::ListComp::mouseUp (const juce::MouseEvent& e)
{
    if (pressedRow >= 0)
    {
        // There is no busy test here: if a measurement starts during a drag, the values stop but
        // the open gesture is still closed.
        if (gestureOpen)
        {
            if (auto* p = parameterOfRow (pressedRow))
                p->endChangeGesture();
        }
        else if (pressedOnRing && ! e.mouseWasDraggedSinceMouseDown())
        {
            const int index = owner.visibleParams[(size_t) pressedRow];
            // A click on the ringed parameter clears the ring, any other moves it. The index is
            // stored rather than the row, so the ring stays with its parameter when the search
            // reorders rows.
            owner.ringedParam = owner.ringedParam == index ? -1 : index;
            // The deck is repainted too, because its SWEEP button and hint depend on ringedParam.
            owner.repaint();
            repaint();
        }
    }
    dragging = false;
    gestureOpen = false;
    pressedRow = -1;
    pressedOnRing = false;
}

void VhParamDeck::ListComp::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The ring column is left out, so two quick clicks there toggle the ring twice and reset
    // nothing.
    if (e.x < ringColumn || owner.busy())
        return;
    if (auto* p = parameterOfRow (rowAt (e.getPosition())))
    {
        p->setValueNotifyingHost (p->getDefaultValue());
        repaint();
    }
}

void VhParamDeck::ListComp::startTypeIn (int row)
{
    auto* p = parameterOfRow (row);
    if (p == nullptr || owner.busy())
        return;

    // The index is kept because a new search can put another parameter in this row while the
    // editor is open.
    typeInParam = owner.visibleParams[(size_t) row];
    if (typeIn != nullptr)
        typeIn->removeListener (this);
    typeIn = std::make_unique<juce::TextEditor>();
    const auto colour = slotColour (owner.selectedSlot);
    typeIn->setColour (juce::TextEditor::backgroundColourId, ZuColours::well);
    typeIn->setColour (juce::TextEditor::textColourId, ZuColours::text);
    typeIn->setColour (juce::TextEditor::highlightColourId, colour.withAlpha ((juce::uint8) 0x4c));
    typeIn->setColour (juce::TextEditor::highlightedTextColourId, ZuColours::text);
    typeIn->setColour (juce::TextEditor::outlineColourId, colour.withAlpha ((juce::uint8) 0x99));
    typeIn->setColour (juce::TextEditor::focusedOutlineColourId, colour);
    typeIn->setColour (juce::CaretComponent::caretColourId, colour);
    typeIn->setFont (ZuFonts::font (13.0f, 400));
    typeIn->setJustification (juce::Justification::centredRight);
    typeIn->setIndents (8, typeIn->getTopIndent());
    // Covers the value bar exactly as paint places it: row 2 gives y = 67.
    typeIn->setBounds (22, rowHeight * row + 3, getWidth() - 22, 26);
    typeIn->setText (p->getText (p->getValue(), 1024).trim(), false);
    typeIn->selectAll();
    typeIn->addListener (this);
    addAndMakeVisible (*typeIn);
    // Focus comes last, since a component has to be on screen before it can take the keyboard.
    typeIn->grabKeyboardFocus();
}

void VhParamDeck::ListComp::finishTypeIn (bool apply)
{
    if (typeIn == nullptr)
        return;

    auto* plugin = owner.shownInstance();
    if (apply && ! owner.busy() && plugin != nullptr)
    {
        const auto text = typeIn->getText().trim();
        const auto& parameters = plugin->getParameters();
        // Blank text, or an index the present plug-in does not have, changes nothing but still
        // closes the editor.
        if (juce::isPositiveAndBelow (typeInParam, parameters.size()) && text.isNotEmpty())
        {
            auto* p = parameters[typeInParam];
            p->beginChangeGesture();
            p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, p->getValueForText (text)));
            p->endChangeGesture();
        }
    }
    // Marks the entry as done. The editor lives a little longer, and the focus loss on its way out
    // then arrives with apply false, so a value is not sent twice and Escape stays a cancel.
    typeInParam = -1;

    // The editor may be inside its own callback now, so it goes once that has returned.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ListComp> (this)]
    {
        // The list itself may have been destroyed before this message runs.
        if (safe == nullptr)
            return;
        if (safe->typeIn != nullptr)
            safe->typeIn->removeListener (safe.getComponent());
        safe->typeIn.reset();
        safe->repaint();
    });
}

void VhParamDeck::ListComp::textEditorReturnKeyPressed (juce::TextEditor&) { finishTypeIn (true); }
void VhParamDeck::ListComp::textEditorEscapeKeyPressed (juce::TextEditor&) { finishTypeIn (false); }
// Clicking away from an open entry applies it, unless Return or Escape has already ended it.
void VhParamDeck::ListComp::textEditorFocusLost (juce::TextEditor&) { finishTypeIn (typeInParam >= 0); }
