/*
 * Shows a message card over the whole window and keeps it there until OK, a press outside the
 * card, Return or Escape dismisses it. showMessage creates the toast, adds it to the top-level
 * component and gives it the focus; resized then sizes the card to its text, and a timer fades it
 * in. No one else owns the toast, so dismiss has to delete it.
 */
#include "panels/VhMessage.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

VhMessage::VhMessage (juce::String messageTitle, juce::String messageBody, bool error)
    : title (std::move (messageTitle)), body (std::move (messageBody)), isError (error),
      titleColour (error ? ZuColours::danger : ZuColours::accent), lastTick (juce::Time::getMillisecondCounterHiRes())
{
    // Without the focus, Return and Escape would not reach keyPressed.
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);
    startTimer (16);
}

void VhMessage::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto cw = juce::jlimit (320.0f, 420.0f, W - 80.0f);
    const auto textWidth = cw - 44.0f;

    // The body is wrapped at its final width first, because the card's height depends on it. Text
    // giving a body of 36 px makes a card of 166 px: 60 above the body and 70 below it for the
    // button. Beyond 220 px the body grows no further.
    juce::GlyphArrangement wrapped;
    wrapped.addJustifiedText (ZuFonts::font (13.0f, 500), body, 0.0f, 0.0f, textWidth, juce::Justification::topLeft);
    const auto bh = juce::jlimit (17.0f, 220.0f, wrapped.getBoundingBox (0, -1, true).getHeight() + 2.0f);

    const auto ch = bh + 130.0f;
    card = { W / 2.0f - cw / 2.0f, H / 2.0f - ch / 2.0f, cw, ch };
    titleArea = { card.getX() + 22.0f, card.getY() + 20.0f, std::max (0.0f, textWidth), 13.0f };
    dividerY = card.getY() + 45.0f;
    bodyArea = { card.getX() + 22.0f, card.getY() + 60.0f, textWidth, bh };
    okButton = { card.getX() + 22.0f + textWidth - 96.0f, card.getBottom() - 48.0f, 96.0f, 30.0f };
}

// Keeps the backdrop over the whole parent when the window is resized; the new size leads to
// resized, which centres the card again.
void VhMessage::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void VhMessage::paint (juce::Graphics& g)
{
    // Drawn before the transform, so the backdrop stays still while the card slides up its last 10
    // px.
    g.fillAll (juce::Colours::black.withAlpha (fade * 0.53f));

    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, (1.0f - fade) * 10.0f));
    g.beginTransparencyLayer (juce::jlimit (0.0f, 1.0f, fade));

    // A soft shadow built from rings, the widest and faintest first: alpha rises from about 0.007
    // at 12 px out to 0.081 at 1 px.
    for (int n = 12; n >= 1; --n)
    {
        g.setColour (juce::Colours::black.withAlpha ((1.0f - (float) n / 13.0f) * 0.088f));
        g.drawRoundedRectangle (card.expanded ((float) n).translated (0.0f, 0.35f * (float) n), (float) n + 8.0f, 1.4f);
    }

    ZuHouseTheme::drawGradientPanel (g, card, 8.0f, ZuColours::panelLight.interpolatedWith (ZuColours::surface, 0.4f), ZuColours::surface);
    g.setColour (ZuColours::outline);
    g.drawRoundedRectangle (card.reduced (0.5f), 8.0f, 1.0f);

    g.setFont (ZuFonts::font (12.0f, 700));
    g.setColour (isError ? ZuColours::danger : ZuColours::textMuted);
    ZuHouseTheme::drawTrackedText (g, title.toUpperCase(), titleArea, juce::Justification::centredLeft, 1.6f);

    g.setColour (ZuColours::outline);
    g.fillRect (titleArea.getX(), dividerY, titleArea.getWidth(), 1.0f);

    g.setFont (ZuFonts::font (13.0f, 500));
    g.setColour (ZuColours::text);
    g.drawFittedText (body, bodyArea.toNearestInt(), juce::Justification::topLeft, 8);

    ZuHouseTheme::drawTogglePill (g, okButton, okButton.getHeight() / 2.0f, 1.0f, ZuColours::accent, hoverOk ? 1.0f : 0.0f);
    g.setFont (ZuFonts::font (12.0f, 700));
    g.setColour (ZuColours::text);
    ZuHouseTheme::drawTrackedText (g, "OK", okButton, juce::Justification::centred, 1.6f);

    g.endTransparencyLayer();
}

void VhMessage::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // The fade follows elapsed time, not the number of ticks: 16 ms cover about 22 % of what
    // remains. The limit keeps a clock jump from giving a negative or huge step.
    const auto dt = juce::jlimit (0.0, 0.1, (now - lastTick) / 1000.0);
    lastTick = now;
    fade += (1.0f - fade) * (float) std::min (1.0, 14.0 * dt);
    // Each step covers only a share of the rest, so the end is set by hand; hasFadedIn waits for
    // exactly 1.
    if (fade > 0.995f)
    {
        fade = 1.0f;
        stopTimer();
    }
    repaint();
}

void VhMessage::mouseMove (const juce::MouseEvent& e)
{
    const auto over = okButton.contains (e.position);
    if (over != hoverOk)
    {
        hoverOk = over;
        repaint();
    }
}

void VhMessage::mouseExit (const juce::MouseEvent&)
{
    if (hoverOk)
    {
        hoverOk = false;
        repaint();
    }
}

// Presses on the card itself, apart from OK, do nothing.
void VhMessage::mouseDown (const juce::MouseEvent& e)
{
    if (okButton.contains (e.position) || ! card.contains (e.position))
        dismiss();
}

bool VhMessage::keyPressed (const juce::KeyPress& key)
{
    const auto plain = ! key.getModifiers().isAnyModifierKeyDown();
    if (plain && (key.getKeyCode() == juce::KeyPress::returnKey || key.getKeyCode() == juce::KeyPress::escapeKey))
        dismiss();
    return true; // nothing behind the toast reacts to the keyboard
}

void VhMessage::dismiss()
{
    // Two quick presses post two calls; the first deletes the toast, which empties the second
    // call's pointer.
    juce::MessageManager::callAsync ([toast = juce::Component::SafePointer<VhMessage> (this)] {
        if (auto* message = toast.getComponent())
        {
            if (auto* parent = message->getParentComponent())
                parent->removeChildComponent (message);
            delete message;
        }
    });
}

VhMessage* frontMessage (juce::Component& anyComponent)
{
    auto* top = anyComponent.getTopLevelComponent();
    // Children are stored back to front, so counting down finds the front toast first.
    for (int i = top->getNumChildComponents(); --i >= 0;)
        if (auto* toast = dynamic_cast<VhMessage*> (top->getChildComponent (i)))
            return toast;
    return nullptr;
}

void showMessage (juce::Component& anyComponent, const juce::String& title, const juce::String& body, bool isError)
{
    auto* top = anyComponent.getTopLevelComponent();
    auto* toast = new VhMessage (title, body, isError);
    toast->setVisible (true);
    top->addChildComponent (toast);
    // parentSizeChanged answers only later changes, so the first size is set here.
    toast->setBounds (top->getLocalBounds());
    toast->toFront (true);
    // Comes last, as a component can take the focus only once it is showing.
    toast->grabKeyboardFocus();
}
