/*
 * Moves a software-test record to and from a JSON file and merges the findings of two runs. One
 * template lists the keys and hands each field to a visitor, which either puts it into a JSON
 * object or gets it back; the field's type selects the overload. Writing goes from record to
 * object to file, and reading goes the other way into a record the caller already holds. The merge
 * uses the same conversion to compare whole records key by key, without naming the fields again.
 */
#include "softwaretests/VhSoftwareResultFile.h"

#include "softwaretests/VhExchangeJson.h"

#include <algorithm>

namespace
{
/** The file's keys in their order, each with its field. Writer and reader both walk this one
    list, so they cannot disagree on a name, a type or the order. */
template <typename Record, typename Visit>
void forEachResultKey (Record& r, Visit&& visit)
{
    // Record is const when writing and non-const when reading, so one list serves both. A new
    // field needs a line here and a type both visitors accept; a float would not compile, since it
    // cannot bind to GetKey's double reference. Reading goes by key, so moving a line changes only
    // the order in the written text.
    visit ("pluginName", r.pluginName);
    visit ("error", r.error);
    visit ("sampleRate", r.sampleRate);
    visit ("testsRun", r.testsRun);
    visit ("testFailure", r.testFailure);
    visit ("rtTested", r.rtTested);
    visit ("rtHookedSlots", r.rtHookedSlots);
    visit ("rtBlocks", r.rtBlocks);
    visit ("rtHeapBlocks", r.rtHeapBlocks);
    visit ("rtHeapCalls", r.rtHeapCalls);
    visit ("rtWarmupHeapCalls", r.rtWarmupHeapCalls);
    visit ("rtMoveBlocks", r.rtMoveBlocks);
    visit ("rtMoveHeapBlocks", r.rtMoveHeapBlocks);
    visit ("rtMoveHeapCalls", r.rtMoveHeapCalls);
    visit ("rtLocks", r.rtLocks);
    visit ("rtIo", r.rtIo);
    visit ("rtSleeps", r.rtSleeps);
    visit ("rtPrintBytes", r.rtPrintBytes);
    visit ("rtPrintWindows", r.rtPrintWindows);
    visit ("rtIdlePrintWindows", r.rtIdlePrintWindows);
    visit ("freshTested", r.freshTested);
    visit ("freshEmptyState", r.freshEmptyState);
    visit ("freshSilent", r.freshSilent);
    visit ("freshNullDb", r.freshNullDb);
    visit ("freshRepeatDb", r.freshRepeatDb);
    visit ("freshSettleSeconds", r.freshSettleSeconds);
    visit ("freshLostNames", r.freshLostNames);
    visit ("freshLostValues", r.freshLostValues);
    visit ("freshTidiedNames", r.freshTidiedNames);
    visit ("freshSpectral", r.freshSpectral);
    visit ("freshOnlyAfterPrepare", r.freshOnlyAfterPrepare);
    visit ("instTested", r.instTested);
    visit ("instAudioDb", r.instAudioDb);
    visit ("instFirstDb", r.instFirstDb);
    visit ("instSecondDb", r.instSecondDb);
    visit ("instRepeatDb", r.instRepeatDb);
    visit ("instKnobDb", r.instKnobDb);
    visit ("instCloseDb", r.instCloseDb);
    visit ("instCloseBroken", r.instCloseBroken);
    visit ("instKnobLeaks", r.instKnobLeaks);
    visit ("saveTested", r.saveTested);
    visit ("saveCount", r.saveCount);
    visit ("saveBaselineWorstMs", r.saveBaselineWorstMs);
    visit ("saveWorstMs", r.saveWorstMs);
    visit ("saveBudgetMs", r.saveBudgetMs);
    visit ("saveSlowestSaveMs", r.saveSlowestSaveMs);
    visit ("saveNullDb", r.saveNullDb);
    visit ("saveRepeatDb", r.saveRepeatDb);
    visit ("saveNonFinite", r.saveNonFinite);
    visit ("tpTested", r.tpTested);
    visit ("tpTempoDependent", r.tpTempoDependent);
    visit ("tpTempoDiffDb", r.tpTempoDiffDb);
    visit ("tpHasDivisions", r.tpHasDivisions);
    visit ("tpDivisionsIgnoreTempo", r.tpDivisionsIgnoreTempo);
    visit ("tpDivisionControl", r.tpDivisionControl);
    visit ("tpSilentWithoutHead", r.tpSilentWithoutHead);
    visit ("tpNonFinite", r.tpNonFinite);
    visit ("tpStaysBroken", r.tpStaysBroken);
    visit ("tpAfterDriftDb", r.tpAfterDriftDb);
    visit ("tpNotes", r.tpNotes);
    // The instrument flags and tpSilentStopped follow the transport keys, not the head.
    visit ("instrument", r.instrument);
    visit ("selfPlaying", r.selfPlaying);
    visit ("soundsWithoutNotes", r.soundsWithoutNotes);
    visit ("spectralCompare", r.spectralCompare);
    visit ("silentOutput", r.silentOutput);
    visit ("tpSilentStopped", r.tpSilentStopped);
    visit ("nonFiniteOutput", r.nonFiniteOutput);
    visit ("notesTested", r.notesTested);
    visit ("notesSilent", r.notesSilent);
    visit ("noteReleaseSeconds", r.noteReleaseSeconds);
    visit ("noteTimingErrorSamples", r.noteTimingErrorSamples);
    visit ("notesTimingJudged", r.notesTimingJudged);
    visit ("notePeakDb", r.notePeakDb);
    visit ("notesNonFinite", r.notesNonFinite);
    visit ("notesStuckAfter", r.notesStuckAfter);
    visit ("bigTested", r.bigTested);
    visit ("bigWorstDb", r.bigWorstDb);
    visit ("bigWorstCase", r.bigWorstCase);
    visit ("bigFailures", r.bigFailures);
    visit ("bigPassed", r.bigPassed);
}

// Holds a plain reference and owns nothing, so the caller must keep the object alive for the whole
// walk.
struct PutKey
{
    juce::DynamicObject& object;
    void operator() (const char* key, const juce::String& v) const { putJsonString (object, key, v); }
    void operator() (const char* key, double v) const { putJsonDouble (object, key, v); }
    void operator() (const char* key, int v) const { putJsonInt (object, key, v); }
    void operator() (const char* key, bool v) const { putJsonBool (object, key, v); }
    void operator() (const char* key, const juce::StringArray& v) const { putJsonStringList (object, key, v); }
};

// Mirrors PutKey, but takes each field by reference and changes it in place; the JSON object
// itself is only read.
struct GetKey
{
    const juce::DynamicObject& object;
    void operator() (const char* key, juce::String& v) const { getJsonString (object, key, v); }
    void operator() (const char* key, double& v) const { getJsonDouble (object, key, v); }
    void operator() (const char* key, int& v) const { getJsonInt (object, key, v); }
    void operator() (const char* key, bool& v) const { getJsonBool (object, key, v); }
    void operator() (const char* key, juce::StringArray& v) const { getJsonStringList (object, key, v); }
};
} // namespace

juce::DynamicObject::Ptr writeSoftwareResultJson (const VhSoftwareResult& result)
{
    // The reference-counted pointer owns the object from the start, so it stays alive during the
    // walk and can be returned to the caller.
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    forEachResultKey (result, PutKey { *object });
    return object;
}

void readSoftwareResultJson (const juce::DynamicObject& object, VhSoftwareResult& result)
{
    forEachResultKey (result, GetKey { object });
}

void overlaySoftwareResult (VhSoftwareResult& record, const VhSoftwareResult& found, const VhSoftwareResult& start)
{
    // As JSON, all three records can be compared by one loop whatever the field types. into begins
    // with the record's own values and takes over only the changed keys.
    const auto into = writeSoftwareResultJson (record);
    const auto before = writeSoftwareResultJson (start);
    const auto after = writeSoftwareResultJson (found);
    // Suppose start has saveCount 0 and found has 12: the record gets 12. A freshNullDb equal in
    // start and found leaves the record's own measurement alone. Comparing text covers lists too,
    // and two NaN values count as equal because both are written as -999.
    for (const auto& key : after->getProperties())
        if (juce::JSON::toString (key.value, true) != juce::JSON::toString (before->getProperty (key.name), true))
            into->setProperty (key.name, key.value);

    // Both fields are also in the key list, so the read below can replace them with found's
    // values; these copies keep the record's own for the merge.
    const auto ownFailures = record.testFailure;
    const auto ownTests = record.testsRun;
    readSoftwareResultJson (*into, record);
    // A bitwise OR joins the tests of both runs: 3 and 8 give 11.
    record.testsRun = ownTests | found.testsRun;
    record.testFailure.clear();
    // Entries are matched by position, and StringArray returns an empty string past its end, so
    // the lists may differ in length. Own entries "", "crash" with found entries "hang", "late"
    // give "hang", "crash".
    for (int i = 0; i < std::max (ownFailures.size(), found.testFailure.size()); ++i)
        record.testFailure.add (ownFailures[i].isNotEmpty() ? ownFailures[i] : found.testFailure[i]);
}

void writeSoftwareResultFile (const VhSoftwareResult& result, const juce::File& file)
{
    writeExchangeJsonFile (writeSoftwareResultJson (result), file);
}

void readSoftwareResultFile (VhSoftwareResult& result, const juce::File& file)
{
    // A null object means there was nothing usable to read, and the record is left as it was.
    if (const auto object = readExchangeJsonFile (file))
        readSoftwareResultJson (*object, result);
}
