#pragma once

#include "signal/VhPitchTrack.h"

#include <atomic>
#include <functional>
#include <vector>

/** How a pitch tracking run is stopped, reports progress and shares its work. */
struct VhPitchRun
{
    std::function<bool()> cancel;           // called from every worker thread: must be thread-safe
    std::atomic<float>* progress = nullptr; // from + span x frames done / frames, written by the caller's thread
    float progressFrom = 0.0f;
    float progressSpan = 1.0f;
    int workers = 0;                        // threads including the caller's; 0: by the machine
};

/** The number of pitch workers for a machine with this many hardware threads: one less than it,
    from 1 to 8 (a machine reporting 0 or 1 gets 1). */
int pitchWorkersFor (unsigned hardwareThreads) noexcept;

/** Reads the pitch of a mono signal every 5 ms (60 Hz .. 1300 Hz). Worker k of N reads frames k,
    k + N, k + 2N, ...; the calling thread is worker 0 and the others are joined before it
    returns. A cancel gives an empty track. */
VhPitchTrack trackPitch (const std::vector<float>& signal, double sampleRate, const VhPitchRun& run = {});

/** Re-reads the frames of `track` (read from `signal`) that sit an octave (within 100 cents)
    from `reference` within half an octave of the reference's pitch, keeping the new reading
    where it is confident (above 0.5). */
void fixOctaveErrors (VhPitchTrack& track, const std::vector<float>& signal, const VhPitchTrack& reference,
                      double sampleRate);
