#pragma once

#include "checkup/VhCheckupParams.h"
#include "tabs/VhJobRecords.h"

#include <array>

struct VhRunContext;

/** What a checkup job measures with, copied at its start. */
struct VhCheckupCaptures
{
    VhCheckupParams params;
    std::array<int, 2> types { 0, 0 };
    bool quick = false;
};

/** The checkup job on the measurement thread: every slot loaded at the start, by its type, each
    stage shown on the engine's progress with the slot's name. */
void runCheckupJob (const VhRunContext& run, const VhCheckupCaptures& captures, VhJobRecords& records);
