#pragma once

#include <functional>

// Ctrl-C (SIGINT), SIGTERM and SIGHUP (a closed terminal) during a bench mode. The first one asks the running measurement to
// stop at its next block, so it ends with "error: aborted" and writes no result; a second one
// ends the process at once, for a plug-in that does not come back to the block loop, and so does
// the end of the grace time after the first, for a run that does not notice the request soon.
namespace VhBenchInterrupt
{
/** How long a run may take to end after the first signal. */
constexpr int graceMs = 1500;

/** Routes SIGINT, SIGTERM and SIGHUP here. Call once, before a bench mode runs. */
void install();

/** Whether a first signal arrived. */
bool requested();

/** The cancel test that the bench modes hand to the analyzers. */
std::function<bool()> cancelTest();

/** The exit code of a run ended by the signal: 128 + its number (130 SIGINT, 143 SIGTERM, 129 SIGHUP);
    0 when none arrived. */
int exitCode();
} // namespace VhBenchInterrupt
