/*
 * Plays scripted mouse and key input into a real window and scores when tooltips show. The
 * constructor builds the whole script as a list of closures before the timer starts; nothing in it
 * runs until the window can be reached. From then on the timer runs the steps in order, each once
 * its delay has passed since the step before. begin records a baseline (tip count, cursor place,
 * front state) that later checks compare with, so a situation needs its begin ahead of its checks.
 * Outside disturbances seen between the two turn the result into a VOID row.
 */
#include "selftests/VhTipTest.h"

#include "bench/VhBenchFrame.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhNavigation.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "mainwindow/VhTipCard.h"
#include "mainwindow/VhWindowFront.h"
#include "uikit/ZuPopupDetail.h"

namespace
{
constexpr int tipTickMs = 10;
constexpr double settleLimitMs = 10000.0;
constexpr int tipWindowWidth = 1440, tipWindowHeight = 900;
constexpr int windowX = 40, windowY = 40;

double tipNowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Needs a child with this ID that is a VhTipCard, since the result is dereferenced. It is looked
// up anew at every call, so no pointer to the card is kept.
VhTipCard& tipCardOf (VhMainComponent& main)
{
    return *dynamic_cast<VhTipCard*> (main.findChildWithID ("overlay.tip"));
}

template <typename Child>
const Child& childOf (const juce::Component& window, const char* componentId)
{
    return dynamic_cast<const Child&> (*window.findChildWithID (componentId));
}
} // namespace

VhTipTest::VhTipTest (const juce::String& pluginPath)
{
    VhSelfTestFlag::set (true);
    main = std::make_unique<VhMainComponent>();
    main->setSize (tipWindowWidth, tipWindowHeight);
    main->setAlwaysOnTop (true);
    main->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    main->setTopLeftPosition (windowX, windowY);
    main->setVisible (true);
    main->toFront (true);

    if (pluginPath.isNotEmpty())
    {
        juce::String error;
        // A plug-in that doesn't load is reported but adds no FAIL row; the script plays on with
        // the window as it is.
        if (! main->loadPluginIntoSlot (0, pluginPath, error))
            benchPrint ("  plugin did not load: " + error + "\n");
    }

    // Event times start at the wall clock and rise by 1 per event, so they strictly increase even
    // when several steps run in the same millisecond. They don't show the real spacing: a press
    // and its release 80 ms later are 1 apart.
    eventClock = juce::Time::currentTimeMillis();
    buildScript();
    scriptStart = tipNowMs();
    startTimer (tipTickMs);
}

VhTipTest::~VhTipTest()
{
    stopTimer();
    // Popups that a step left open are closed while the main component still exists.
    ZuPopup::detail::closeFrom (0);
    main.reset();
}

void VhTipTest::timerCallback()
{
    // The step that sets done only ends the loop below; finish follows on the next tick, outside
    // any script step.
    if (done)
        return finish();

    if (! settled)
    {
        const bool reachable = windowReachable();
        const auto waited = tipNowMs() - scriptStart;
        // Up to 10 seconds are granted for the window to come up where events can reach it. No
        // step runs in that time.
        if (! reachable && waited < settleLimitMs)
            return;
        settled = true;
        // Both clocks restart here, so the first step's delay counts from now and not from the
        // start of the wait.
        scriptStart = lastStepTime = tipNowMs();
        benchPrint ("  mode: " + juce::String (reachable ? "REAL (events through the window)" : "NOT REACHABLE")
                    + ", settled after " + juce::String ((int) waited) + " ms\n");
        if (! reachable)
        {
            benchPrint ("  ABORT: events cannot reach the window (screen locked or another Space?)\n");
            // Counted as one failure, so the run can't end with exit code 0 when nothing was
            // tested.
            ++failRows;
            done = true;
            return;
        }
    }

    // These two flags stay set until the next begin. They are updated ahead of the steps, so a
    // check that runs in this tick already sees a disturbance found in it.
    if (juce::Desktop::getMousePosition() != cursorAtLabel)
        cursorMoved = true;
    if (frontLost())
        lostFront = true;

    // Steps with delay 0 run in the same tick as the step before them. With delays 0, 0 and 130,
    // the first two run together and the third at least 130 ms later.
    while (! done && nextStep < script.size() && tipNowMs() - lastStepTime >= script[nextStep].delay)
    {
        // Taken before the action, so the time an action needs counts toward the next step's
        // delay.
        lastStepTime = tipNowMs();
        script[nextStep++].action();
    }
}

void VhTipTest::finish()
{
    stopTimer();
    if (onFinished)
        onFinished (failRows + voidRows);
}

bool VhTipTest::windowReachable() const
{
    return VhWindowFront::containsCentre (*main);
}

bool VhTipTest::frontLost() const
{
    return ! windowReachable() || VhWindowFront::anotherProgramInFront();
}

bool VhTipTest::popupOpen() const
{
    return ZuPopup::anyOpen();
}

void VhTipTest::sendPointer (juce::Point<float> position, bool buttonDown)
{
    auto* peer = main->getPeer();
    if (peer == nullptr)
        return;
    const auto modifiers = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    // JUCE works out presses and releases from the button state changing between two events. A
    // press is therefore an event at the same place with the left button now held, and a move with
    // it held becomes a drag.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            eventClock++);
}

void VhTipTest::report (bool pass, const juce::String& detail)
{
    // A disturbance outranks the result: even a passed check becomes a VOID row, which still
    // counts in the exit code.
    if (lostFront || cursorMoved)
    {
        juce::StringArray why;
        if (lostFront)
            why.add ("window lost the front");
        if (cursorMoved)
            why.add ("real cursor moved");
        benchPrint ("  VOID  " + label + " -> " + detail + "   [" + why.joinIntoString (", ") + "]\n");
        ++voidRows;
        return;
    }

    auto line = juce::String (pass ? "  PASS  " : "  FAIL  ") + label + " -> " + detail;
    if (! pass)
    {
        line << "   [target '" << tipCardOf (*main).dwell().hoverText << "', popup " << (popupOpen() ? 1 : 0) << ", modal "
             << juce::ModalComponentManager::getInstance()->getNumModalComponents() << ", real cursor "
             << (cursorMoved ? "MOVED" : "still") << "]";
        ++failRows;
    }
    benchPrint (line + "\n");
}

// -- Script building

void VhTipTest::addStep (double delay, std::function<void()> action)
{
    script.push_back ({ delay, std::move (action) });
}

// The baseline is a step like the others: it is read when the script gets there, not while the
// script is being built.
void VhTipTest::begin (const juce::String& text)
{
    addStep (0.0, [this, text] {
        label = text;
        shownAtLabel = tipCardOf (*main).dwell().shownCount;
        cursorAtLabel = juce::Desktop::getMousePosition();
        cursorMoved = false;
        // Judged now rather than cleared: a check at the label's own moment must not miss it.
        lostFront = frontLost();
    });
}

// The target is a function called when the step runs, so it gives the place according to the
// layout at that moment. pointerArrived is set here but not by jitter, so small movements don't
// restart the time measured from the arrival.
void VhTipTest::move (double delay, Target target)
{
    addStep (delay, [this, target] {
        pointer = target();
        pointerArrived = tipNowMs();
        sendPointer (pointer, buttonHeld);
    });
}

void VhTipTest::press (double delay)
{
    addStep (delay, [this] {
        buttonHeld = true;
        sendPointer (pointer, true);
    });
}

void VhTipTest::release (double delay)
{
    addStep (delay, [this] {
        buttonHeld = false;
        sendPointer (pointer, false);
    });
}

// Moves the pointer 1 px to the right and keeps it there, so two calls shift it by 2 px. This
// tests that a trembling hand is not taken for a new arrival.
void VhTipTest::jitter (double delay)
{
    addStep (delay, [this] {
        pointer.x += 1.0f;
        sendPointer (pointer, buttonHeld);
    });
}

// The caller needs its own begin before this, as the final check counts tips from there on. The
// picker is left open, so the caller decides when to close it.
void VhTipTest::clickOpensPicker (Target target)
{
    // A click opens a picker; the pointer then trembles and rests on it, and no tip may show.
    move (0.0, std::move (target));
    press (300.0);
    release (80.0);
    check (150.0, "picker is open", [this] { return popupOpen(); });
    jitter (60.0);
    jitter (60.0);
    wait (1300.0);
    expectShows (false);
}

// An empty step: it moves the time from which the next delay counts, so a following step with
// delay 0 runs right after the pause.
void VhTipTest::wait (double delay)
{
    addStep (delay, [] {});
}

void VhTipTest::check (double delay, const juce::String& detail, std::function<bool()> passes)
{
    addStep (delay, [this, detail, passes] {
        // The tip as of now: the tip clock's last tick may lie up to a period back, or further
        // when the machine is busy.
        tipCardOf (*main).refresh();
        report (passes(), detail);
    });
}

// Looks at this moment alone; a tip that came and went earlier goes unnoticed. expectShows covers
// that case.
void VhTipTest::expectVisible (bool expected)
{
    check (0.0, expected ? "tip on screen" : "tip gone", [this, expected] { return tipCardOf (*main).isTipShown() == expected; });
}

// Compares the count of tips shown with the one at begin, so it also catches a tip that has gone
// again. With 3 at begin and 4 now, expecting none fails.
void VhTipTest::expectShows (bool expected)
{
    check (0.0, expected ? "a tip appears" : "no tip, not even for a frame",
           [this, expected] { return (tipCardOf (*main).dwell().shownCount != shownAtLabel) == expected; });
}

// Brings the pointer to a neutral place and lets 800 ms pass, so the next situation doesn't
// inherit a resting pointer. It neither releases the button nor closes popups; the script does
// that before calling it where needed.
void VhTipTest::reset()
{
    move (0.0, restPoint());
    wait (800.0);
}

void VhTipTest::closePopups()
{
    addStep (0.0, [] { ZuPopup::detail::closeFrom (0); });
}

// -- Targets

VhTipTest::Target VhTipTest::tab (int index)
{
    return [this, index] { return childOf<VhNavigation> (*main, "navigation").placeOf (vhTabNearest (index)).getCentre(); };
}

VhTipTest::Target VhTipTest::railPoint (int step, int steps)
{
    return [this, step, steps] {
        const auto top = VhNavigation::overviewRowBounds().getCentre();
        const auto bottom = VhNavigation::railRowBounds (3).getCentre();
        // Of 9 steps, step 0 lies on the top point, step 4 halfway and step 8 on the bottom one.
        // The max keeps a single step from dividing by zero.
        return top + (bottom - top) * ((float) step / (float) std::max (steps - 1, 1));
    };
}

VhTipTest::Target VhTipTest::chip (int index)
{
    return [this, index] {
        const auto chip = childOf<VhChipStrip> (*main, "chips").chipBounds (index);
        // A chip with empty bounds gives the window's top left corner as the target.
        return chip.isEmpty() ? juce::Point<float>() : chip.getCentre();
    };
}

VhTipTest::Target VhTipTest::measure()
{
    // The bar along the bottom that holds MEASURE.
    return [this] {
        const auto strip = childOf<VhChipStrip> (*main, "chips").getPanel();
        return juce::Point<float> (strip.getRight() - 80.0f, strip.getY() + 24.0f);
    };
}

VhTipTest::Target VhTipTest::restPoint()
{
    return [] { return juce::Point<float> (700.0f, 500.0f); };
}

VhTipTest::Target VhTipTest::slotCard()
{
    // At the window's width of 1440 this is x = 1080.
    return [this] { return juce::Point<float> ((float) main->getWidth() * 0.75f, 66.0f); };
}

VhTipTest::Target VhTipTest::corner()
{
    return [this] { return juce::Point<float> ((float) main->getWidth() - 26.0f, 20.0f); };
}

// -- The script

void VhTipTest::buildScript()
{
    reset();

    begin ("sweep down the whole rail");
    // Every step lands somewhere new: the tabs of one group share a rail row, so stepping through
    // the tabs would rest on each row for several steps.
    constexpr int sweepSteps = 9;
    // Nine points 130 ms apart: the pointer is over the rail for more than a second in all, but
    // only briefly at any one point.
    for (int k = 0; k < sweepSteps; ++k)
        move (130.0, railPoint (k, sweepSteps));
    move (130.0, restPoint());
    expectShows (false);
    reset();

    begin ("arrive on MEASURE and press within 700 ms");
    move (0.0, measure());
    press (650.0);
    wait (1600.0);
    // The pointer leaves with the button still down, so the release lands on the rest point and
    // doesn't click MEASURE.
    move (0.0, restPoint());
    release (0.0);
    expectShows (false);
    reset();

    begin ("press and HOLD on a tab for 1.6 s");
    move (0.0, tab (1));
    press (200.0);
    wait (1600.0);
    release (0.0);
    expectShows (false);
    reset();

    begin ("rest on a tab");
    move (0.0, tab (2));
    // A tick that comes late may find the tip up; it passes when the tip came no sooner than 500 ms.
    check (500.0, "not yet after 500 ms",
           [this] { return ! tipCardOf (*main).isTipShown() || tipCardOf (*main).dwell().shownTime - pointerArrived >= 500.0; });
    // Together with the 500 ms above, the pointer has now rested for at least 1100 ms, and the tip
    // must be up.
    wait (600.0);
    expectVisible (true);
    check (0.0, "sits beside the rail, off the other tabs",
           [this] {
               return tipCardOf (*main).tipArea().getX()
                      >= childOf<VhNavigation> (*main, "navigation").placeOf (VhTab::compression).getCentreX();
           });

    // No reset before this one: it needs the tip from the previous situation to be up still. The
    // pointer then stays on the tab after the click, and the tip must not return.
    begin ("press while a tip is up");
    press (0.0);
    expectVisible (false);
    release (80.0);
    jitter (60.0);
    jitter (60.0);
    wait (1300.0);
    expectVisible (false);
    reset();

    begin ("leave after that click and come back to rest");
    move (0.0, tab (3));
    wait (1100.0);
    expectShows (true);

    // Also starts without a reset, with a tip up. The wait of 450 ms is shorter than the 500 ms in
    // which a first tip may not appear, so this checks that a reader gets the neighbour's tip
    // sooner.
    begin ("tip up, move to the neighbour and rest (reading)");
    move (0.0, tab (4));
    wait (450.0);
    expectVisible (true);
    reset();

    begin ("click a footer chip: picker opens");
    clickOpensPicker (chip (0));

    // The picker opened above is still open here and stays so until closePopups in the next
    // situation.
    begin ("picker open, wander and rest elsewhere");
    move (0.0, tab (5));
    wait (1300.0);
    move (0.0, measure());
    wait (1300.0);
    expectShows (false);

    // The pointer has been on MEASURE since before the picker closed. Closing must not count as an
    // arrival, so a tip may come only after the pointer has left and returned, which the next
    // situation checks.
    begin ("picker closes with the pointer resting");
    closePopups();
    wait (1300.0);
    expectShows (false);

    begin ("after the picker, leave and come back to rest");
    move (0.0, restPoint());
    wait (100.0);
    move (0.0, measure());
    wait (1100.0);
    expectShows (true);
    reset();

    begin ("click the empty slot card: browse picker opens");
    clickOpensPicker (slotCard());
    closePopups();
    reset();

    begin ("rest on the slot card");
    move (0.0, slotCard());
    wait (1100.0);
    expectShows (true);
    reset();

    begin ("a key while a tip is on its way");
    move (0.0, corner());
    // The key arrives 300 ms into the rest, before a tip is due, and must call it off for the
    // whole rest.
    addStep (300.0, [this] { main->keyPressed (juce::KeyPress (juce::KeyPress::F12Key)); });
    wait (1100.0);
    expectShows (false);
    reset();

    begin ("shortcuts sheet up, rest on a tab");
    addStep (0.0, [this] { main->toggleShortcuts(); });
    move (100.0, tab (6));
    wait (1300.0);
    expectShows (false);
    // Sent after the check, so the sheet is still up while the tip is being judged.
    addStep (0.0, [this] { main->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); });
    addStep (100.0, [this] {
        benchPrint ("  tips test: " + juce::String (failRows) + " FAIL rows, " + juce::String (voidRows) + " VOID rows"
                    + (voidRows > 0 ? " (rerun hands off)" : "") + "\n");
        done = true;
    });
}
