#pragma once

#include "signal/VhResultHead.h"

#include <juce_core/juce_core.h>

#include <array>

/** The seven software tests by bit. Bit i of a test mask and of VhSoftwareResult::testsRun, and
    entry i of VhSoftwareResult::testFailure, always mean test i. */
struct VhSoftwareTest
{
    const char* name;    // shown in capitals
    const char* caption; // what the test does, in a few words
};

inline constexpr std::array<VhSoftwareTest, 7> vhSoftwareTests {{
    { "AUDIO THREAD", "not measured on this system" },
    { "NEW SESSION", "reopening it in a new copy" },
    { "TWO INSTANCES", "a second copy plays alongside it" },
    { "AUTOSAVE", "saving while it plays in real time" },
    { "TRANSPORT", "other tempos, loops and stops" },
    { "BIG BUFFERS", "bounce-sized buffers and high sample rates" },
    { "NOTES", "held notes, fast repeats, 128 keys" },
}};

inline constexpr int vhSoftwareTestCount = (int) vhSoftwareTests.size();

/** The mask of all seven tests. */
inline constexpr int vhAllSoftwareTests = (1 << vhSoftwareTestCount) - 1;

/** Everything the software tests find about one plug-in. A record in which no test ran keeps every
    default below; -999 in a dB field means "not measured". The head's slot is not written to the
    result file, nor are isolated and notRunReason. */
struct VhSoftwareResult : VhResultHead
{
    bool isolated = false;           // set by the harness on every record it returns, never by the child
    bool instrument = false;         // the plug-in counts as an instrument
    bool spectralCompare = false;    // identical instrument renders differ, so sounds compare by spectrum
    bool silentOutput = false;       // the instrument's probe render was silent (RMS below 1e-5)
    bool selfPlaying = false;        // silent at first, then sounded without notes
    bool soundsWithoutNotes = false; // sounds without notes after a 1.5 s warm-up
    bool nonFiniteOutput = false;    // the first render of the test signal held NaN or infinity: no sound compares
    int testsRun = 0;                // tests that ran to their end; bit 6 also for an effect
    juce::StringArray testFailure;   // one entry per test bit, empty when the test did not fail
    juce::String notRunReason;       // why the run ended with tests neither run nor failed; set by the harness

    // AUDIO THREAD (test 0)
    bool rtTested = false;
    int rtHookedSlots = 0;           // watch points installed; locks are judged only above 0
    int rtBlocks = 0;                // blocks watched while playing
    int rtHeapBlocks = 0;            // of those, blocks that used the heap
    double rtHeapCalls = 0.0;
    double rtWarmupHeapCalls = 0.0;
    int rtMoveBlocks = 0;            // blocks watched while knobs moved
    int rtMoveHeapBlocks = 0;
    double rtMoveHeapCalls = 0.0;
    double rtLocks = 0.0;
    double rtIo = 0.0;               // file or network calls
    double rtSleeps = 0.0;
    double rtPrintBytes = 0.0;       // bytes of debug text printed
    int rtPrintWindows = 0;          // time windows with printing while playing
    int rtIdlePrintWindows = 0;      // time windows with printing while idle

    // NEW SESSION (test 1)
    bool freshTested = false;        // also when the saved state was empty
    bool freshEmptyState = false;    // the state was empty; nothing else was tested
    bool freshSilent = false;        // the fresh instance is silent where the reference sounds
    double freshNullDb = -999.0;     // reloaded instance against a fresh one given its state
    double freshRepeatDb = -999.0;   // repeat floor of those comparisons
    double freshSettleSeconds = 0.0;
    juce::StringArray freshLostNames;   // knobs whose saved value did not come back
    juce::StringArray freshLostValues;  // per lost knob: saved value and the value it came back with
    juce::StringArray freshTidiedNames; // knobs changed on loading as on reloading its own state
    bool freshSpectral = false;
    bool freshOnlyAfterPrepare = false; // prepared before loading, the fresh instance gets it right

    // TWO INSTANCES (test 2)
    bool instTested = false;
    double instAudioDb = -999.0;     // the larger of instFirstDb and instSecondDb
    double instFirstDb = -999.0;     // first instance alone against paired
    double instSecondDb = -999.0;    // second instance alone against paired
    double instRepeatDb = -999.0;
    double instKnobDb = -999.0;      // first instance after the second's knobs moved
    double instCloseDb = -999.0;     // first instance after the second was deleted
    bool instCloseBroken = false;
    juce::StringArray instKnobLeaks; // first instance's knobs moved by the second's

    // AUTOSAVE (test 3)
    bool saveTested = false;
    int saveCount = 0;               // saves completed while the paced render ran
    double saveBaselineWorstMs = 0.0;
    double saveWorstMs = 0.0;
    double saveBudgetMs = 0.0;       // 512000 / sampleRate
    double saveSlowestSaveMs = 0.0;
    double saveNullDb = -999.0;
    double saveRepeatDb = -999.0;
    bool saveNonFinite = false;

    // TRANSPORT (test 4)
    bool tpTested = false;
    bool tpTempoDependent = false;
    double tpTempoDiffDb = -999.0;
    bool tpHasDivisions = false;
    bool tpDivisionsIgnoreTempo = false;
    juce::String tpDivisionControl;
    bool tpSilentWithoutHead = false;
    bool tpSilentStopped = false;    // an instrument silent while the transport is stopped
    bool tpNonFinite = false;
    bool tpStaysBroken = false;
    double tpAfterDriftDb = 0.0;
    juce::StringArray tpNotes;

    // NOTES (test 6)
    bool notesTested = false;
    bool notesSilent = false;
    double noteReleaseSeconds = 0.0; // 0 when the held note is stuck
    double noteTimingErrorSamples = 0.0;
    bool notesTimingJudged = false;
    double notePeakDb = -999.0;      // all 128 notes held
    bool notesNonFinite = false;
    juce::StringArray notesStuckAfter;

    // BIG BUFFERS (test 5)
    bool bigTested = false;
    double bigWorstDb = -999.0;
    juce::String bigWorstCase;
    juce::StringArray bigFailures;   // per failed case: its name and the reason
    juce::StringArray bigPassed;
};
