#pragma once

#include "signal/VhPitchTrack.h"

#include <juce_core/juce_core.h>

#include <array>

/** A musical key: tonic pitch class (0 = C .. 11 = B) and mode (0 major, 1 minor, 2 chromatic);
    -1 in either when not given or not recognised. */
struct VhKey
{
    int tonic = -1;
    int mode = -1;
    bool readFromSinger = false; // false for a key the user picked
};

using VhPitchClassHistogram = std::array<double, 12>;

/** Weights of the twelve scale steps from the tonic (Krumhansl-Kessler key profiles). */
extern const VhPitchClassHistogram vhMajorKeyProfile;
extern const VhPitchClassHistogram vhMinorKeyProfile;

/** "C", "C#", ... "B" for a pitch class taken modulo 12 (-1 is "B"). */
juce::String noteName (int pitchClass);

/** "Chromatic", or the tonic's name with " Major" or " Minor". */
juce::String keyName (const VhKey& key);

/** The twelve steps of the key's scale as bits over (pitch class - tonic) modulo 12, bit 0 the
    tonic: major and natural minor, every other mode chromatic. */
int scaleMask (int mode) noexcept;

/** Whether a MIDI note lies on the key's scale. */
bool isInScale (const VhKey& key, int note) noexcept;

/** A frame of clear voice: a pitch between 75 Hz and 950 Hz read with a confidence above 0.93. */
bool isClearVoice (const VhPitchTrack& track, std::size_t frame) noexcept;

/** The key whose profile correlates best with the pitch classes of the track's clear voice
    (major before minor, tonics from C up, the first of equal scores); chromatic with tonic 0
    when there are less than 2 s of clear voice. Marked as read from the singer. */
VhKey detectKey (const VhPitchTrack& track);

/** The Pearson correlation of the histogram, rotated so the tonic comes first, with the
    profile; -1 when either has no variance. */
double keyProfileScore (const VhPitchClassHistogram& histogram, const VhPitchClassHistogram& profile, int tonic);

/** A typed key name: "A minor", "Bb major", "F#", "chromatic", "Am" (an m right after the note
    is not read as minor). What it does not recognise reads -1; the result is not marked as
    read from the singer. */
VhKey parseKey (const juce::String& text);
