#pragma once

#include "verdicts/VhVerdict.h"

/** A checkup's answer for one slot: the overall verdict and the five lanes it is drawn from.
    A new summary holds six default verdicts. */
struct VhVerdictSummary
{
    VhVerdict overall;
    VhVerdict sound;   // distortion
    VhVerdict tone;    // frequency response
    VhVerdict honesty; // trust checks
    VhVerdict robust;  // parameter stress
    VhVerdict software;
};
