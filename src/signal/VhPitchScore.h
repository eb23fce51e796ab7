#pragma once

#include "signal/VhKey.h"
#include "signal/VhPitchTrack.h"

#include <cstdint>
#include <limits>
#include <vector>

/** One point of the melody the singer meant: a frame of clear voice on a 10 ms grid, its cents,
    and the note of the key nearest to the median pitch of the 0.15 s around it (MIDI number). */
struct VhNoteTarget
{
    std::uint64_t frame = 0;
    double cents = 0.0;
    int note = 0;
};

/** How a pitch corrector's output track follows the notes the singer meant. */
struct VhPitchScore
{
    static constexpr double notScored = std::numeric_limits<double>::quiet_NaN();

    bool scored = false;               // at least 20 note-target points
    int points = 0;                    // note-target points, 10 ms each
    double medianCentsOff = notScored; // distance of the output's pitch from the note meant
    double p95CentsOff = notScored;
    double onScalePercent = notScored;   // voiced output frames within 25 cents of a note of the key
    double wrongNotePercent = notScored; // counted frames on a wrong note
    double flickerPerSecond = notScored; // output note changes the singer did not make
    double landsInMs = notScored;        // median time to hold the new note after the singer's change
    int landings = 0;
    double seconds = 0.0;                // length of the singer's track
};

/** The notes the singer meant, in time order. */
std::vector<VhNoteTarget> segmentNotes (const VhPitchTrack& singer, const VhKey& key);

/** Scores the plug-in's track against the notes the singer meant; both tracks are read by the
    same tracker from one render, frame for frame. */
VhPitchScore scorePitchCorrection (const VhPitchTrack& singer, const VhPitchTrack& plugin, const VhKey& key);
