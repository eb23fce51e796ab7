/*
 * Holds the yes-or-no rules that decide which measured facts of a software run count as faults.
 * Small gates come first: whether sound could be compared, and whether a difference stands above
 * the plug-in's own variation between repeats. The per-test rules build on them, so changing a
 * gate moves several verdicts at once. Everything is computed from the record passed in, and
 * nothing is stored.
 */
#include "verdicts/VhSoftwareVerdict.h"

#include "core/VhNotMeasured.h"
#include "signal/VhStressResult.h"

#include <algorithm>

namespace
{
/** Blocks rendered while playing; a block of the moving-controls pass counts four times. */
double watchedBlocks (const VhSoftwareResult& r)
{
    return (double) r.rtBlocks + 4.0 * (double) r.rtMoveBlocks;
}
} // namespace

bool soundCompared (const VhSoftwareResult& r)
{
    return ! r.nonFiniteOutput;
}

// A plug-in whose identical renders differ is compared by spectrum, and its differences then do
// not count as faults here.
bool differsBeyondRepeat (const VhSoftwareResult& r, double differenceDb, double repeatDb)
{
    return soundCompared (r) && ! r.spectralCompare && vhStandsAboveRepeat (differenceDb, repeatDb);
}

// Uses freshSpectral where the other tests use spectralCompare, because the new session comparison
// carries its own flag.
bool newSessionSoundsDifferent (const VhSoftwareResult& r)
{
    return soundCompared (r) && ! r.freshSpectral && vhStandsAboveRepeat (r.freshNullDb, r.freshRepeatDb);
}

// A test with a failure text did start, so it does not count as not run. With testsRun = 5 (bits 0
// and 2), test 1 qualifies if a reason is set and its failure text is empty.
bool testNotRun (const VhSoftwareResult& r, int bit)
{
    return r.notRunReason.isNotEmpty() && (r.testsRun & (1 << bit)) == 0 && r.testFailure[bit].isEmpty();
}

// Depends on the opening word of the failure text, so the wording stored there has to keep these
// prefixes.
bool testCrashedOrHung (const VhSoftwareResult& r, int bit)
{
    const auto& failure = r.testFailure[bit];
    return failure.startsWith ("crashed") || failure.startsWith ("hung");
}

// The limit is 8 locks per weighted block. With 200 playing blocks and 50 moving ones, w is 400
// and more than 3200 locks fail.
bool locksOnAudioThread (const VhSoftwareResult& r)
{
    const auto w = watchedBlocks (r);
    return r.rtTested && r.rtHookedSlots > 0 && w > 0 && r.rtLocks > 8.0 * w;
}

// Either volume or pattern is enough: an average of one byte per weighted block, or printing in
// two or more playing windows with none while idle. The floor of 1.0 keeps zero bytes over zero
// blocks from counting.
bool printsOnAudioThread (const VhSoftwareResult& r)
{
    return r.rtTested
           && (r.rtPrintBytes >= std::max (1.0, watchedBlocks (r)) || (r.rtPrintWindows >= 2 && r.rtIdlePrintWindows == 0));
}

// Of 1000 playing blocks, an effect fails from 10 that use the heap, an instrument only from 200.
// The check on rtBlocks matters because 0 >= 0 would otherwise pass.
bool allocatesOnAudioThread (const VhSoftwareResult& r)
{
    const double allowance = r.instrument ? 0.2 : 0.01;
    return r.rtTested && r.rtBlocks > 0 && r.rtHeapBlocks >= r.rtBlocks * allowance;
}

bool audioThreadFails (const VhSoftwareResult& r)
{
    return (r.rtTested && (allocatesOnAudioThread (r) || locksOnAudioThread (r))) || r.rtIo > 0 || r.rtSleeps > 0
           || printsOnAudioThread (r);
}

bool newSessionJudged (const VhSoftwareResult& r)
{
    return r.freshTested && ! (r.instrument && r.silentOutput);
}

// Settings that land once the instance is prepared first clear the whole finding. Lost control
// values count even when no sound could be compared.
bool newSessionFails (const VhSoftwareResult& r)
{
    return ! r.freshOnlyAfterPrepare && newSessionJudged (r)
           && (r.freshEmptyState || (soundCompared (r) && r.freshSilent) || ! r.freshLostNames.isEmpty()
               || newSessionSoundsDifferent (r));
}

bool twoInstancesFail (const VhSoftwareResult& r)
{
    return r.instTested
           && ((soundCompared (r) && r.instCloseBroken) || ! r.instKnobLeaks.isEmpty()
               || differsBeyondRepeat (r, r.instAudioDb, r.instRepeatDb)
               || differsBeyondRepeat (r, r.instKnobDb, r.instRepeatDb) || differsBeyondRepeat (r, r.instCloseDb, r.instRepeatDb));
}

// The limit is the larger of two. At 48 kHz the budget is 512000 / 48000 = 10.7 ms: a baseline of
// 2 ms leaves that as the limit, a baseline of 4 ms raises it to 12 ms.
bool autosaveStalls (const VhSoftwareResult& r)
{
    return r.saveWorstMs > std::max (3.0 * r.saveBaselineWorstMs, r.saveBudgetMs);
}

bool autosaveFails (const VhSoftwareResult& r)
{
    return r.saveTested
           && ((soundCompared (r) && r.saveNonFinite) || autosaveStalls (r)
               || differsBeyondRepeat (r, r.saveNullDb, r.saveRepeatDb));
}

// Silence is no fault for a plug-in that plays by itself, but the other transport faults still
// apply to it.
bool transportFails (const VhSoftwareResult& r)
{
    return r.tpTested && soundCompared (r)
           && (r.tpNonFinite || (! r.selfPlaying && (r.tpSilentWithoutHead || r.tpSilentStopped)) || r.tpStaysBroken
               || r.tpDivisionsIgnoreTempo);
}

bool noteTimingOff (const VhSoftwareResult& r)
{
    return r.notesTested && r.notesTimingJudged && r.noteTimingErrorSamples > 256.0;
}

bool notesFail (const VhSoftwareResult& r)
{
    return r.notesTested && soundCompared (r) && (r.notesNonFinite || ! r.notesStuckAfter.isEmpty() || noteTimingOff (r) || r.notePeakDb > 30.0);
}

// The probe render must have sounded, which is what makes later silence on notes a finding.
bool fallsSilentOnNotes (const VhSoftwareResult& r)
{
    return r.instrument && ! r.selfPlaying && ! r.silentOutput && soundCompared (r) && r.notesTested && r.notesSilent;
}

bool bigBuffersFail (const VhSoftwareResult& r)
{
    return r.bigTested && soundCompared (r) && ! r.bigFailures.isEmpty();
}

bool comparedNoSound (const VhSoftwareResult& r, int bit)
{
    // Each test leaves its repeat (or worst) reading unmeasured when its own reference was silent.
    if (! soundCompared (r))
        return false;
    // Cases follow the test bits. Tests 0 and 6 have no such reading and give false. An empty
    // saved state or a failed big buffer case already explains a missing reading, so neither is
    // reported as silence.
    switch (bit)
    {
        case 1: return r.freshTested && ! r.freshEmptyState && ! vhIsMeasured (r.freshRepeatDb);
        case 2: return r.instTested && ! vhIsMeasured (r.instRepeatDb);
        case 3: return r.saveTested && ! vhIsMeasured (r.saveRepeatDb);
        case 4: return r.tpTested && ! vhIsMeasured (r.tpTempoDiffDb);
        case 5: return r.bigTested && r.bigFailures.isEmpty() && ! vhIsMeasured (r.bigWorstDb);
        default: return false;
    }
}
