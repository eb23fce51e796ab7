#pragma once

#include "charts/VhTabs.h"

// The action codes that the overview and shootout painters register with their elements and the
// pointer handling acts on. A code is a plain int (0 or more selects the tab of that index);
// VhPageAction turns it into what it does and back, so that no painter or handler does the
// arithmetic of the code ranges.

/** The page buttons' own actions. */
enum class VhPageCommand
{
    fullCheckup = -1,
    runShootout = -10,
    openShootoutPage = -11,
    listen = -20,
    saveScoreboard = -21,
    backToOverview = -22
};

/** The links of the overview cards: each opens the tab and view that show one measurement. */
enum class VhOverviewLink
{
    decayTail = -30,
    pitch = -31,
    resonanceTest = -32,
    phase = -33,
    transferCurve = -40,
    attackRelease = -41,
    thdAgainstFrequency = -42,
    curveAtLevels = -43,
    decayWaterfall = -44,
    yourAudio = -45,
    spectrum = -46,
    whatItAdded = -47,
    curve = -48,
    singleTone = -49
};

/** A button under a slot's lane on the overview: code -(1000 + 100 x slot + sub). */
struct VhSlotAction
{
    /** The sub-codes past the test types 0 to 8, which pick that type and check again. */
    static constexpr int openPlugin = 20;
    static constexpr int measureAgain = 21;

    int slot = -1; // -1 for a code that is no slot action
    int sub = -1;

    int toCode() const noexcept;
    /** The slot and sub-code of a code at or below -1000; slot -1 for any other code. */
    static VhSlotAction fromCode (int code) noexcept;
};

/** What a page action code does. */
struct VhPageAction
{
    enum class Kind
    {
        none, // a code that names nothing
        selectTab,
        command,
        overviewLink,
        slotAction
    };

    Kind kind = Kind::none;
    int tabIndex = 0; // selectTab: the tab's index in tab order (vhTabNearest reads it)
    VhPageCommand command = VhPageCommand::fullCheckup;
    VhOverviewLink link = VhOverviewLink::curve;
    VhSlotAction slot;

    static VhPageAction selecting (VhTab tab) noexcept;
    static VhPageAction of (VhPageCommand command) noexcept;
    static VhPageAction of (VhOverviewLink link) noexcept;
    static VhPageAction of (VhSlotAction slot) noexcept;

    int toCode() const noexcept;
    static VhPageAction fromCode (int code) noexcept;
};
