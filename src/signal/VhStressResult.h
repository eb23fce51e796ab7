#pragma once

#include "signal/VhResultHead.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What the stress run found: block sizes, sample rates, control moves and their extremes, and a
    save, scramble and reload of the plug-in's state. Readings not taken keep their initial value
    (-999 for levels in dB). */
struct VhStressResult : VhResultHead
{
    bool buffersTested = false;          // the 512-block render had signal
    bool defaultOutputNonFinite = false; // the renders at the default settings put out NaN / inf:
                                         // no control was moved, none is blamed for it
    bool silentDefaultOutput = false;    // the renders at the default settings were finite and silent
    double buffersRepeatDb = -999.0;     // null of two identical 512-block renders
    double buffersDiffDb = -999.0;       // null of the worse of the 64-sample and uneven renders
    juce::String buffersWorstCase;       // "64" or "uneven"
    int buffersDelayShift = 0;           // samples the worse render lags the reference

    bool ratesTested = false;
    double ratesRepeatDb = 0.0;          // largest dB difference of two runs with the same noise
    double ratesOtherNoiseDb = 0.0;      // largest dB difference of runs with other noise
    double ratesDriftDb = 0.0;           // difference at the point with the largest drift ratio
    double ratesDriftHz = 0.0;
    double ratesDriftSlope = 0.0;        // dB per octave of the reference there
    double ratesDriftRatio = 0.0;        // drift over its tolerance: above 1 the sound shifts
    double ratesDriftRate = 0.0;         // the other sample rate, Hz

    int knobs = 0;                       // picked controls
    int knobsMoved = 0;                  // moved in the first pass
    int knobsInternal = 0;               // picked controls the host may not automate
    int knobsInternalMoved = 0;
    int clicks = 0;
    int changedNothing = 0;
    juce::StringArray noEffect;
    int judgedLater = 0;                 // changed nothing on the single tone, something later
    juce::StringArray judged;            // changed the sound only with switches set
    juce::StringArray unsure;            // edge may be the signal's own distortion
    juce::StringArray movesInTime;       // moving them changes the reported latency
    juce::StringArray timed;             // jump-test lines
    double worstEdgeDb = -999.0;
    juce::String worstEdgeKnob;
    juce::StringArray clickKnobs;
    std::vector<double> clickDb;         // edge levels of clickKnobs, same order

    int extremeFailures = 0;
    double loudestDb = -999.0;           // loudest peak at any control's end, dBFS
    juce::String firstFailureKnob;
    juce::String firstFailureText;       // "NaN / inf", "stays broken" or "+n dBFS"
    juce::StringArray extremeProblems;
    juce::StringArray loudNotBroken;

    bool recallTested = false;
    bool savesNoState = false;
    int controlsLost = 0;
    juce::StringArray lost;
    juce::StringArray internalLost;
    double recallNullDb = -999.0;
    double recallRepeatDb = -999.0;
    double settleSeconds = 0.0;

    /** The buffer-size test ran and the delay moved, or the sound differs clearly above the repeat. */
    bool bufferSizesFail() const;
    /** The rate test ran, the reference repeats within 0.5 dB, and the response drifts past tolerance. */
    bool soundShiftsWithRate() const;
    /** The rate test ran and found a drift that prints as a number (0.005 dB or more) at some point. */
    bool ratesDrift() const;
    /** The reload test ran and the sound or a control came back wrong, or nothing was saved. */
    bool recallFails() const;
    /** The reload test ran, but the sound before it was silent or not finite: no null was read. */
    bool recallSoundNotCompared() const;
    /** Why the tests that need the output's signal did not run: "NaN / inf output at default
        settings" or "silent output". */
    juce::String notTestedReason() const;
    /** The output was silent at the default settings: a control that changed nothing had no
        sound to act on, so its effect was not measured. */
    bool silentAtDefaults() const { return silentDefaultOutput; }
};

/** A difference d (dB) counts against the repeat r when it stands clearly above it: d > max(r + 12, -60). */
bool vhStandsAboveRepeat (double differenceDb, double repeatDb);
