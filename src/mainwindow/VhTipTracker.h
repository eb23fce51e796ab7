#pragma once

#include <juce_graphics/juce_graphics.h>

/** The hover dwell record behind the window's tooltips: which tip is hovered, which one the user
    pushed away, and when the pointer last came to rest. Times are milliseconds of the
    high-resolution counter, handed in by the caller so that the rules run on any clock. */
struct VhTipTracker
{
    /** A tip shows after the pointer rests this long on its control... */
    static constexpr double dwellMs = 900.0;
    /** ...or only this long when its hover began soon after the previous tip hid. */
    static constexpr double quickDwellMs = 200.0;
    static constexpr double quickWindowMs = 600.0;
    /** Pointer moves up to this far do not restart the dwell. */
    static constexpr float jitterPx = 4.0f;
    /** A hide time that no hover begins near enough to for the quick dwell. */
    static constexpr double longAgo = -1.0e12;

    juce::String hoverText;     // the hovered control's tip key; empty: nothing with a tip
    juce::String dismissedText; // pushed away; stays away while it stays hovered
    juce::Point<float> lastPos;
    double hoverStart = longAgo;
    double moveTime = longAgo;
    double hideTime = longAgo;
    bool shown = false;
    bool dismissRequest = false; // something hid the tip: the hover in place becomes dismissed
    bool dismissNext = false;    // nothing was hovered then: the next hover becomes dismissed
    int shownCount = 0;
    double shownTime = longAgo; // when the tip last started to show

    void noteHover (const juce::String& text, juce::Point<float> pos, double now);

    /** The hover ended: an open tip hides and nothing is hovered or dismissed any more. */
    void clear (double now);

    /** An overlay or popup covers the window: the tip hides and the hover in place is dismissed
        once the cover goes. */
    void suppress();

    /** A press: the tip hides, its control's tip stays away while hovered, and the next tip
        needs the full dwell. */
    void dismissByPress();

    /** One decision step: turns a pending dismissal into a dismissed key, and shows the hovered
        tip once its dwell has passed. Returns whether the tip shows. */
    bool update (double now);

    /** A tip waits for its dwell to pass. */
    bool isPending() const;
};
