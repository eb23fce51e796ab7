#pragma once

#include <cstdio>

// The line a mode word prints while its mode is not part of this build yet.
inline int reportModeNotBuilt (const char* modeWord)
{
    std::printf ("error: the %s mode is not built yet in this version of KELDARA\n", modeWord);
    std::fflush (stdout);
    return 1;
}
