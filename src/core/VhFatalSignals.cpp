/*
 * Fills one sigaction with the handler and a mask of all fatal signals, then installs it for each.
 */
#include "core/VhFatalSignals.h"

void vhHandleFatalSignals (void (*handler) (int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_ONSTACK;
    sigemptyset (&action.sa_mask);
    for (int s : vhFatalSignals)
        sigaddset (&action.sa_mask, s);
    for (int s : vhFatalSignals)
        ::sigaction (s, &action, nullptr);
}
