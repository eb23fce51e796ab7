#pragma once

#include "analyzers/VhMaterialRender.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhPitchScore.h"
#include "verdicts/VhVerdict.h"

// The "--bench-audio" report of a finished render, every line ending in "\n".

/** "limit:" and the longest render at the rate when the render took less of the input than params
    asked for because of that limit; empty text otherwise. */
juce::String renderLimitText (const VhMaterialRender::Params& params, const VhMaterialResult& result);

/** From "plugin:" to the verdict line. */
juce::String audioReportText (const VhMaterialResult& result, const VhVerdict& verdict);

/** The eight lines of the resonance test's scorecard. */
juce::String resonanceReportText (const VhResonanceScore& score);

/** "pitch key:" and the "pitch:" line of the score. */
juce::String pitchReportText (const VhKey& key, const VhPitchScore& score, int newClicks);

/** "seconds,singer,plugin" and one row per frame of the singer's track: its time and both pitches
    in cents on the MIDI scale, a field left empty where no pitch was read. CRLF line ends. */
juce::String pitchTraceText (const VhPitchTrack& singer, const VhPitchTrack& plugin);
