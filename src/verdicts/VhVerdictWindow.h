#pragma once

/** The main window as its verdict lists see it: how many slots it has and which of them are on
    screen. The window implements it; the lane collectors only read it. */
class VhVerdictWindow
{
public:
    virtual ~VhVerdictWindow() = default;

    /** How many slots the window has. */
    virtual int slotCount() const = 0;

    /** False for a slot whose verdicts are left out: one with no plug-in, one the user hid, and
        slot B while slot A plays A minus B. Called only for indices below slotCount(). */
    virtual bool isSlotShown (int slot) const = 0;
};
