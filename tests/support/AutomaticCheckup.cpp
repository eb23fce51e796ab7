#include "support/AutomaticCheckup.h"

#include "mainwindow/VhMainComponent.h"
#include "support/WaitUntil.h"

namespace testsupport
{
namespace
{
::testing::AssertionResult quietAfterAutomaticCheckups (VhMainComponent& window, bool cancel)
{
    // A job that ends with a slot changed meanwhile posts another checkup from its completion,
    // which is itself a message: the window is quiet only when two deliveries in a row find no
    // job running and none waiting.
    int quietRounds = 0;
    for (int round = 0; round < 8; ++round)
    {
        if (auto delivered = deliverQueuedMessages(); ! delivered)
            return delivered;
        if (! window.measurementRunning() && ! window.pageJobs().isCheckupPending())
        {
            if (++quietRounds == 2)
                return ::testing::AssertionSuccess();
            continue;
        }
        quietRounds = 0;
        if (cancel)
            window.tabContext().measurementEngine().signalThreadShouldExit();
        if (auto ended = waitUntil ("the automatic checkup to end", [&] { return ! window.measurementRunning(); }, 120000);
            ! ended)
            return ended;
    }
    return ::testing::AssertionFailure() << "the automatic checkup kept starting again";
}
} // namespace

::testing::AssertionResult cancelAutomaticCheckup (VhMainComponent& window)
{
    return quietAfterAutomaticCheckups (window, true);
}

::testing::AssertionResult waitForAutomaticCheckups (VhMainComponent& window)
{
    return quietAfterAutomaticCheckups (window, false);
}
} // namespace testsupport
