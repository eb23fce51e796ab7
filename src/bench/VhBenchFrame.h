#pragma once

#include "verdicts/VhVerdict.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VhPluginSlot;

// What every bench handler shares: loading and refusing a plug-in path, "--param" assignments,
// the instrument gate and the report's line conventions. Reports go to standard output only,
// one flushed line at a time.

/** Writes text to standard output and flushes it. */
void benchPrint (const juce::String& text);

/** The run's exit code once its report is out: 1, said on standard error, when a write to
    standard output failed (a full disk, a closed pipe), else exitCode. */
int exitCodeAfterReport (int exitCode);

/** Prints "error: " + message and returns exit code 1. */
int benchError (const juce::String& message);

/** Loads the path into the slot as its only plug-in; refuses "native:" sources. A relative path
    resolves against the current folder. False with the error text on failure. */
bool loadPluginArg (VhPluginSlot& slot, const juce::String& path, juce::String& error);

/** Sets each "name=0..1" assignment (by index, by name ignoring case, else by the first name that
    contains it; a name alone sets 0, a value outside 0..1 its nearer end) on the slot's first
    plug-in, prints what was set, then lets the slot settle on 50 silent blocks of the size it was
    prepared for. Every assignment is checked first: a name that matches no parameter, a value that
    is not a number or a parameter the host may not automate sets nothing and returns the
    "--param" error sentence; otherwise returns empty text. */
juce::String applyParamArgs (VhPluginSlot& slot, const juce::StringArray& assignments);

/** Gives the message thread a moment to deliver what plug-ins posted to the host (latency changes,
    parameter flushes), so that what is read next is current. Bench modes run before the message loop. */
void deliverPendingMessages();

/** True when the slot holds no plug-in that takes audio in (an instrument). */
bool isWithoutAudioInput (const VhPluginSlot& slot);

/** The instrument gate's two lines; returns exit code 0. */
int printInstrumentNotMeasured (const VhPluginSlot& slot);

/** label + headline, then " - " + detail when there is one. */
void printVerdictLine (const juce::String& label, const VhVerdict& verdict);

/** The value with two decimals and " dB"; "n/a" for a reading not taken or not finite. */
juce::String benchDbText (double value);

/** "n/a" for a reading not taken (at or below -998) or not finite, else the value with one
    decimal and " dB". */
juce::String dbTextOrNa (double value);
