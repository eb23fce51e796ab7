#pragma once

#include <gtest/gtest.h>

class VhMainComponent;

namespace testsupport
{
/** A plug-in loaded into a window that is not a self-test starts the automatic quick checkup on
    the next message. Tests about something else let it start, cancel it and wait until no job
    runs and none waits, so their own runs, live analysis and slot edits never meet a checkup. */
::testing::AssertionResult cancelAutomaticCheckup (VhMainComponent& window);
/** The same wait without the cancel: tests of what a checkup left let it run to its end. */
::testing::AssertionResult waitForAutomaticCheckups (VhMainComponent& window);
} // namespace testsupport
