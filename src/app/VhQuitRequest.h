#pragma once

#include <functional>

// The system asks a Linux program to quit with SIGTERM (session end, `kill`). This turns the
// signal into a call on the message thread, so the window can close in order.
namespace VhQuitRequest
{
/** Routes SIGTERM to onRequest, called on the message thread once per signal. Call once, on the
    message thread, after the message manager exists. */
void install (std::function<void()> onRequest);
} // namespace VhQuitRequest
