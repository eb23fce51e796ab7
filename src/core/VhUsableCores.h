#pragma once

/** The hardware threads this process may run on: those of its CPU affinity (a `taskset` or a
    container's CPU set narrows them), else the machine's; at least 1. */
int vhUsableCores();
