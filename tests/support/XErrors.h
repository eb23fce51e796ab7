#pragma once

namespace testsupport
{
/** The test process is not a JUCE application, so JUCE leaves Xlib's default error handler in
    place, which ends the process on the first X error. Under a bare Xvfb (no window manager)
    JUCE's windows query atoms that do not exist, which is harmless in the program itself
    because JUCE installs a handler that ignores such errors there. This installs the same. */
void ignoreXErrorsLikeTheApplication();
} // namespace testsupport
