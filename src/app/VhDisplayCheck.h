#pragma once

/** Whether the window system can be reached: false when no X display can be opened, where
    creating any window would fail. */
bool displayAvailable();
