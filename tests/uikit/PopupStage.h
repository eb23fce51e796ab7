// A window on the test display with anchors that open popups on mouse-up, as the program's
// controls do, and clicks and keys injected through the window's peer so that JUCE's mouse
// sources see real presses.
#pragma once

#include "uikit/ZuPopupDetail.h"

#include "support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace popupstage
{
/** A control that opens a box (or, inside a box, a nested one) on mouse-up, unless the click only
    closed a popup. */
struct Anchor : juce::Component
{
    explicit Anchor (int openerKey = 0) : key (openerKey) {}

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseUp (const juce::MouseEvent&) override
    {
        ++mouseUps;
        if (ZuPopup::isDismissingClick())
        {
            ++ignoredUps;
            return;
        }
        if (open)
            open (*this);
    }

    int key;
    int mouseUps = 0, ignoredUps = 0;
    std::function<void (Anchor&)> open;
};

/** Opens a plain box of the given size through the popup rules. */
inline void openBox (Anchor& anchor, const ZuPopup::Skin& skin, juce::Component* inner = nullptr)
{
    const ZuPopup::Opener opener (&anchor, anchor.key);
    if (! opener.prepareToOpen())
        return;
    auto content = std::make_unique<juce::Component>();
    content->setSize (160, 120);
    if (inner != nullptr)
        content->addAndMakeVisible (inner);
    ZuPopup::detail::showInBox (skin, std::move (content), opener);
}

struct Stage : juce::Component
{
    Stage (int w = 600, int h = 400)
    {
        setSize (w, h);
        addToDesktop (0);
        setVisible (true);
        // JUCE's menus close when the program is not in front, so the window takes the focus.
        setWantsKeyboardFocus (true);
        toFront (true);
        (void) testsupport::waitUntil ("the window to take the focus", [] { return juce::Process::isForegroundProcess(); }, 5000);
    }
    ~Stage() override
    {
        ZuPopup::detail::closeFrom (0);
        juce::PopupMenu::dismissAllActiveMenus();
        (void) testsupport::waitUntil ("every popup to close", [] { return ZuPopup::detail::openPopups().entries.empty(); }, 5000);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    /** A press and release at a point of this window, a second apart in event time. The display's
        pointer is moved there first: JUCE's menus also follow the real pointer. */
    void click (juce::Point<int> where, juce::ModifierKeys extra = {})
    {
        juce::Desktop::setMousePosition (localPointToGlobal (where));
        auto* peer = getPeer();
        const auto at = where.toFloat();
        eventTime += 1000;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                extra.withFlags (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, eventTime);
        eventTime += 10;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, extra.withoutMouseButtons(), 1.0f, 0.0f, eventTime);
    }

    void clickOn (juce::Component& c) { click (getLocalPoint (&c, c.getLocalBounds().getCentre())); }

    /** A key press delivered as the window's peer delivers typed keys. */
    bool key (const juce::KeyPress& k) { return getPeer()->handleKeyPress (k); }

    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

/** Lets the grace time after opening a box run out: waits for the millisecond counter. */
inline void letGraceRunOut()
{
    const auto until = juce::Time::getMillisecondCounter() + 220;
    (void) testsupport::waitUntil ("the outside-click grace to run out", [until] { return juce::Time::getMillisecondCounter() > until; });
}

inline size_t openCount()
{
    size_t n = 0;
    for (const auto& e : ZuPopup::detail::openPopups().entries)
        if (! e->closing)
            ++n;
    return n;
}
} // namespace popupstage
