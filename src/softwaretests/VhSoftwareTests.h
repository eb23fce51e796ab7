#pragma once

#include "softwaretests/VhSoftwareContext.h"

namespace vhstress
{
// The software tests that measure, one per test bit. Each runs on the test thread, leaves what it
// finds in result, and puts an instance factory's failure into error; the runner restores the
// instance after each.

/** NEW SESSION: the state reloaded into the same instance and into fresh ones. */
void testNewSession (Ctx& ctx, VhSoftwareResult& result, juce::String& error);

/** TWO INSTANCES: a second instance playing alongside, moving its knobs, then closed. */
void testInstances (Ctx& ctx, VhSoftwareResult& result, juce::String& error);

/** AUTOSAVE: state saves while the probe plays at real-time pace; a second pass when the first
    looks slow or changes the sound. */
void testAutosave (Ctx& ctx, VhSoftwareResult& result, juce::String& error);

/** Whether an AUTOSAVE pass looks bad enough to be measured again: blocks during the saves slower
    than three times the baseline and than the block's budget, or (null depths only) a sound
    change beyond the repeat. */
bool autosaveNeedsSecondPass (const VhSoftwareResult& result, bool spectralCompare);

/** After a second AUTOSAVE pass: the better worst block time and null depth of the two stand. */
void keepBetterAutosavePass (VhSoftwareResult& result, double firstWorstMs, double firstNullDb);

/** TRANSPORT: other tempos, note divisions, no play head, jumps and a stopped transport. */
void testTransport (Ctx& ctx, VhSoftwareResult& result, juce::String& error);

/** A value text that reads as a note division: one or two digits, "/", then a digit ("3/16", "1/8T"). */
bool looksLikeDivision (const juce::String& text);

/** BIG BUFFERS: bounce-sized blocks, empty blocks and high sample rates against 512-sample blocks. */
void testBuffers (Ctx& ctx, VhSoftwareResult& result, juce::String& error);

/** NOTES (instruments): a held note, note timing, fast repeats, very short notes, 128 notes. */
void testNotes (Ctx& ctx, VhSoftwareResult& result, juce::String& error);
} // namespace vhstress
