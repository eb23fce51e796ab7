#pragma once

#include "verdicts/VhSoftwareResult.h"
#include "verdicts/VhVerdict.h"

/** The software tests as one verdict: crashes, hangs and each test's fault as problems, what could
    not be judged as notes. A pure function of the record. */
VhVerdict softwareVerdict (const VhSoftwareResult& result);

// Whether each test failed. The verdict, the report, the bench mode and the views all decide
// through these, so they never disagree.

/** The first render of the test signal was finite, so sounds could be compared at all. When not,
    no test's sound comparison counts as a fault: there was nothing to compare. */
bool soundCompared (const VhSoftwareResult& result);
/** d stands clearly above the repeat r (d > max(r + 12, -60)), and sounds compare sample by sample
    (and at all). */
bool differsBeyondRepeat (const VhSoftwareResult& result, double differenceDb, double repeatDb);
/** The new-session comparison stands above its repeat (it follows freshSpectral, not spectralCompare). */
bool newSessionSoundsDifferent (const VhSoftwareResult& result);
/** Test `bit` neither ran nor failed because the run ended before it (notRunReason says why). */
bool testNotRun (const VhSoftwareResult& result, int bit);
/** Test `bit`'s failure text begins with "crashed" or "hung"; a missing entry reads as empty. */
bool testCrashedOrHung (const VhSoftwareResult& result, int bit);
bool locksOnAudioThread (const VhSoftwareResult& result);
bool printsOnAudioThread (const VhSoftwareResult& result);
/** Heap use in at least 20 % of the played blocks for an instrument, 1 % otherwise. */
bool allocatesOnAudioThread (const VhSoftwareResult& result);
bool audioThreadFails (const VhSoftwareResult& result);
/** NEW SESSION ran on something that made sound. */
bool newSessionJudged (const VhSoftwareResult& result);
bool newSessionFails (const VhSoftwareResult& result);
bool twoInstancesFail (const VhSoftwareResult& result);
/** The worst block during the saves took over three baselines and over the real-time budget. */
bool autosaveStalls (const VhSoftwareResult& result);
bool autosaveFails (const VhSoftwareResult& result);
bool transportFails (const VhSoftwareResult& result);
bool noteTimingOff (const VhSoftwareResult& result);
bool notesFail (const VhSoftwareResult& result);
/** An instrument that sounded on the probe but not once its settings came back for NOTES. */
bool fallsSilentOnNotes (const VhSoftwareResult& result);
bool bigBuffersFail (const VhSoftwareResult& result);
/** Test `bit` ran but had no sound of the plug-in to compare (its reference render was silent),
    so none of its sound comparisons could find anything. */
bool comparedNoSound (const VhSoftwareResult& result, int bit);
