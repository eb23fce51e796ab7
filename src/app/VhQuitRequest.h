#pragma once

#include <functional>

// The system asks a Linux program to quit with SIGTERM (session end, `kill`), or with SIGHUP when
// the terminal it was started from closes. This turns the signal into a call on the message
// thread, so the window can close in order.
namespace VhQuitRequest
{
/** Routes SIGTERM and SIGHUP to onRequest, called on the message thread once per signal. Call
    once, on the message thread, after the message manager exists. */
void install (std::function<void()> onRequest);
} // namespace VhQuitRequest
