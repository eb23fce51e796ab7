#pragma once

#include <string>
#include <sys/types.h>

// An X display of a test's own: a fresh Xvfb server with a screen of the given size, so that a
// child program's window meets no other test's windows or pointer moves. The server ends with
// the object.
namespace testsupport
{
class PrivateDisplay
{
public:
    PrivateDisplay (int width, int height);
    ~PrivateDisplay();

    PrivateDisplay (const PrivateDisplay&) = delete;
    PrivateDisplay& operator= (const PrivateDisplay&) = delete;

    /** False when the server could not be started (no Xvfb). */
    bool started() const { return ! displayName.empty(); }
    /** ":N", for DISPLAY. */
    const std::string& name() const { return displayName; }
    /** "DISPLAY=:N", for a child's environment. */
    std::string variable() const { return "DISPLAY=" + displayName; }

private:
    pid_t serverPid = -1;
    std::string displayName;
};
} // namespace testsupport
