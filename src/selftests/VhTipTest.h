#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class VhMainComponent;

// "--test-tips": puts a main component on the desktop as a real window, loads a plug-in into
// slot A and plays a fixed script of pointer events through the window's native peer. After each
// situation it checks the tooltip and prints a PASS, FAIL or VOID row; a situation during which the
// window lost the front or the real cursor moved gives VOID rows, since its result says nothing.
// The run ends through onFinished with the number of FAIL and VOID rows as exit code.
class VhTipTest : private juce::Timer
{
public:
    explicit VhTipTest (const juce::String& pluginPath);
    ~VhTipTest() override;

    /** Called once, on the message thread, when the run has ended. */
    std::function<void (int exitCode)> onFinished;

    /** Where script steps aim, in the main component's pixels. */
    using Target = std::function<juce::Point<float>()>;

private:
    struct Step
    {
        double delay = 0.0; // milliseconds after the previous step ran
        std::function<void()> action;
    };

    void timerCallback() override;
    void buildScript();
    void finish();

    // Script building: every call appends, delays count from the moment the previous step ran, so
    // that a late tick on a busy machine delays what follows instead of shortening its pause.
    void addStep (double delay, std::function<void()> action);
    void begin (const juce::String& label);
    void move (double delay, Target target);
    void press (double delay);
    void release (double delay);
    void jitter (double delay);
    void wait (double delay);
    void check (double delay, const juce::String& detail, std::function<bool()> passes);
    void expectVisible (bool expected);
    void expectShows (bool expected);
    void reset();
    void closePopups();
    void clickOpensPicker (Target target);

    /** Injects one mouse event at the pointer through the window's peer. */
    void sendPointer (juce::Point<float> position, bool buttonDown);
    void report (bool pass, const juce::String& detail);
    bool windowReachable() const;
    /** The window cannot hear the events, or another program's window has the front. */
    bool frontLost() const;
    bool popupOpen() const;

    Target tab (int index);
    /** The step-th of `steps` points evenly down the rail, from the OVERVIEW entry to the last group. */
    Target railPoint (int step, int steps);
    Target chip (int index);
    Target measure();
    Target restPoint();
    Target slotCard();
    Target corner();

    std::unique_ptr<VhMainComponent> main;

    std::vector<Step> script;
    size_t nextStep = 0;
    double scriptStart = 0.0;
    double lastStepTime = 0.0;   // when the previous step ran
    double pointerArrived = 0.0; // when the pointer last moved onto a new target
    juce::int64 eventClock = 0;
    juce::Point<float> pointer;
    bool buttonHeld = false; // between a press and its release: moves drag, as the display sends them

    juce::String label;
    int shownAtLabel = 0;
    juce::Point<int> cursorAtLabel;
    int failRows = 0, voidRows = 0;
    bool settled = false, done = false, cursorMoved = false, lostFront = false;

    JUCE_DECLARE_NON_COPYABLE (VhTipTest)
};
