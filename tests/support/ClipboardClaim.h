#pragma once

#include <memory>

namespace testsupport
{
/** Another client of the display (its own connection and window) that owns the desktop clipboard
    from its construction, as another program would after the user copied something there. What
    the display answers is read on that connection alone, so nothing this process has not yet
    sent can reach the answer. Owns nothing when there is no display. */
class ClipboardClaim
{
public:
    ClipboardClaim();
    ~ClipboardClaim();

    /** Whether the display still names this client as the clipboard's owner. */
    bool stillOwned() const;

    /** Whether another client took the clipboard within ms: the display serves each client's
        requests as it reads them, so a claim already sent may still be on its way. */
    bool lostWithin (int ms) const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace testsupport
