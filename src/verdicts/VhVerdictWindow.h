#pragma once

#include "verdicts/VhVerdict.h"

struct VhMaterialResult;

/** The main window as its verdict lists see it: how many slots it has, which of them are on
    screen, and how the YOUR AUDIO view sums up a render. The window implements it; the lane
    collectors only read it. */
class VhVerdictWindow
{
public:
    virtual ~VhVerdictWindow() = default;

    /** How many slots the window has. */
    virtual int slotCount() const = 0;

    /** False for a slot whose verdicts are left out: one with no plug-in, one the user hid, and
        slot B while slot A plays A minus B. Called only for indices below slotCount(). */
    virtual bool isSlotShown (int slot) const = 0;

    /** The verdict of one render of the user's audio as the YOUR AUDIO view on screen shows it. */
    virtual VhVerdict pitchSummary (const VhMaterialResult& result) const = 0;
};
