#pragma once

#include <csignal>

/** The signals by which a fault in the process (ours or a hosted plug-in's) ends it. */
inline constexpr int vhFatalSignals[] = { SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL };

/** Makes handler the one for every fatal signal, run on the calling thread's alternate stack when
    it has one (so that a stack overflow still reaches it). While it runs, the fatal signals are
    blocked: a second fault inside it ends the process instead of re-entering it. */
void vhHandleFatalSignals (void (*handler) (int));
