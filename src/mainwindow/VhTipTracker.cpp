/*
 * Decides when a hovered tip may show. Hover reports set the key and the rest time, update() turns
 * them into a shown tip, and presses or covers mark a key as dismissed. Covers only leave a
 * request, which the next update() resolves.
 */
#include "mainwindow/VhTipTracker.h"

void VhTipTracker::noteHover (const juce::String& text, juce::Point<float> pos, double now)
{
    if (text != hoverText)
    {
        if (shown)
        {
            hideTime = now;
            shown = false;
        }
        hoverText = text;
        hoverStart = moveTime = now;
        lastPos = pos;
    }
    else if (! shown && lastPos.getDistanceFrom (pos) > jitterPx)
    {
        // lastPos moves only on a restart, so slow drift adds up until it passes the limit.
        moveTime = now;
        lastPos = pos;
    }

    if (dismissNext)
    {
        dismissedText = text;
        dismissNext = false;
    }
    else if (dismissedText != text)
    {
        dismissedText.clear();
    }
}

void VhTipTracker::clear (double now)
{
    if (shown)
    {
        hideTime = now;
        shown = false;
    }
    hoverText.clear();
    dismissedText.clear();
}

void VhTipTracker::suppress()
{
    shown = false;
    dismissRequest = true;
    hideTime = longAgo;
}

void VhTipTracker::dismissByPress()
{
    shown = false;
    dismissedText = hoverText;
    hideTime = longAgo;
}

bool VhTipTracker::update (double now)
{
    if (dismissRequest)
    {
        dismissRequest = false;
        if (hoverText.isNotEmpty())
            dismissedText = hoverText;
        else
            dismissNext = true;
    }
    else if (isPending())
    {
        // A hide at 1000 and a hover begun at 1500 are 500 apart, so 200 ms of rest is enough;
        // begun at 1700 it takes 900.
        const double dwell = hoverStart - hideTime <= quickWindowMs ? quickDwellMs : dwellMs;
        if (now - moveTime >= dwell)
        {
            shown = true;
            shownTime = now;
            ++shownCount;
        }
    }
    return shown;
}

bool VhTipTracker::isPending() const
{
    return ! shown && hoverText.isNotEmpty() && hoverText != dismissedText;
}
