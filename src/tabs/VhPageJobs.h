#pragma once

#include "tabs/VhJobRecords.h"
#include "tabs/VhOverviewContent.h"
#include "tabs/VhPageActionCodes.h"
#include "tabs/VhPageJobWindow.h"
#include "tabs/VhShootoutContent.h"
#include "tabs/VhTabContext.h"
#include "tabs/VhTabView.h"
#include "verdicts/VhReportRecords.h"

#include <vector>

/** The window's page jobs, the checkup and the shootout, with what the overview and shootout
    pages show of their results: the runs start from the pages' buttons, the menus and the slots'
    changes, file their records into the tabs and show their page; the overview's links and slot
    actions open the tab and view that answer them. Lives as long as its window, on the message
    thread. */
class VhPageJobs
{
public:
    VhPageJobs (VhTabContext& context, VhPageJobWindow& window);

    /** The checkup of every loaded slot by its test type (a quick one leaves STRESS and SOFTWARE
        out); nothing while a job runs or with nothing loaded. */
    void startCheckup (bool quick);
    /** View > Run Checkup and the screenshot runner's "--checkup": cancels a running job, whatever
        it is, else starts the full checkup. */
    void runOrCancelCheckup();
    /** Measures A and B and then A against B, on the shootout page; refused with a toast without
        two effects. */
    void startShootout();
    /** View > Run Shootout and the "shootout" screenshot step: the shootout, unless a job runs. */
    void shootoutIfIdle();
    /** The slots changed: a quick checkup follows, or waits for the running job to end. */
    void checkAfterSlotChange();
    /** A job has ended: the checkup that waited for it starts. */
    void jobEnded();
    /** An overview slot action: VhSlotAction::openPlugin opens the plug-in, a test type 0..8 picks
        it and re-checks, any other re-checks. */
    void runSlotAction (VhSlotAction action);
    /** A link of an overview result card: the tab and view that answer it. */
    void openOverviewLink (VhOverviewLink link);

    /** The cards under slot 0 or 1's lane, from its last checkup's type plan and the current
        results, in display order; none for General or any other slot. */
    std::vector<VhOverviewCard> overviewCards (int slot) const;
    /** What the overview page shows: the home screen with nothing loaded, else a lane per loaded slot. */
    VhOverviewContent overviewContent() const;
    /** What the shootout page shows: A against B after a shootout. */
    VhShootoutContent shootoutContent() const;
    /** Whether A against B was measured without failing: then the shootout page has a result to show. */
    bool hasShootoutResult() const;

    /** A checkup waits for the running job to end. */
    bool isCheckupPending() const noexcept { return pendingCheckup; }
    bool wasLastCheckupQuick() const noexcept { return lastCheckupQuick; }
    /** The automatic checkup that waits for the slots to settle no longer waits. */
    void dropPendingCheckup() noexcept { pendingCheckup = false; }

private:
    VhTabContext& context;
    VhPageJobWindow& window;
    bool pendingCheckup = false;   // a slot changed while a job ran: a quick checkup follows it
    bool lastCheckupQuick = false; // the last checkup started was the quick one

    template <typename Tab>
    Tab& tab() const
    {
        return static_cast<Tab&> (window.tabView (Tab::id));
    }
    bool slotHasPlugin (int slot) const;
    /** The test type a checkup measures a slot as: its chosen type when its first plug-in takes
        audio (slots A and B), else General. */
    int checkupTypeOf (int slot) const;
    /** The checkup's completion: its records become the current ones, the type plans too. */
    void finishCheckup (bool quick, VhJobRecords&& records);
    void finishShootout (VhJobRecords&& records);
    /** One loaded slot's lane: its verdict, its next step and its four questions. */
    VhOverviewLane overviewLane (int slot) const;
    /** Every tab's current result lists, as the exports read them; each list stays the tab's own
        until the tab changes it. */
    VhReportInput currentLists() const;

    JUCE_DECLARE_NON_COPYABLE (VhPageJobs)
};
