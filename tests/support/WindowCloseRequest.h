#pragma once

#include <string>

namespace testsupport
{
/** Makes the display know the atoms through which a window takes close requests. A desktop's
    window manager makes them before any program starts; a bare test display has none, and a
    program looks them up once, when it opens the display. Call before starting the program. */
bool makeCloseRequestAtoms();

/** Asks a window to close as a window manager's close button does: a WM_DELETE_WINDOW message sent
    to it through the display. The display hands the window its events in order, so the program
    sees every change made to the window before this request. False when the display or the window
    is not there. */
bool askWindowToClose (const std::string& window);
} // namespace testsupport
