/*
 * Checks that a VhSoftwareResult survives the trip through its JSON file in both directions.
 * Python's json module acts as the independent judge: one script inspects a file the C++ writer
 * made, one makes a file for the C++ reader, and one compares two files. The key checks all draw
 * on the single table expectedKeys, so a key added to the written file needs a row at the same
 * position there. The other tests stay in C++ and compare records as JSON text, covering defaults,
 * missing keys and files that hold no usable object. Each test works in a ResultFolder of its own,
 * so no files are shared.
 */
#include "softwaretests/VhExchangeJson.h"
#include "softwaretests/VhSoftwareResultFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The file's keys in their order with their JSON kind: s string, n number, i int, b bool, l list.
const char* const expectedKeys =
    R"([["pluginName","s"],["error","s"],["sampleRate","n"],["testsRun","i"],["testFailure","l"],)"
    R"(["rtTested","b"],["rtHookedSlots","i"],["rtBlocks","i"],["rtHeapBlocks","i"],["rtHeapCalls","n"],)"
    R"(["rtWarmupHeapCalls","n"],["rtMoveBlocks","i"],["rtMoveHeapBlocks","i"],["rtMoveHeapCalls","n"],)"
    R"(["rtLocks","n"],["rtIo","n"],["rtSleeps","n"],["rtPrintBytes","n"],["rtPrintWindows","i"],)"
    R"(["rtIdlePrintWindows","i"],["freshTested","b"],["freshEmptyState","b"],["freshSilent","b"],)"
    R"(["freshNullDb","n"],["freshRepeatDb","n"],["freshSettleSeconds","n"],["freshLostNames","l"],)"
    R"(["freshLostValues","l"],["freshTidiedNames","l"],["freshSpectral","b"],["freshOnlyAfterPrepare","b"],)"
    R"(["instTested","b"],["instAudioDb","n"],["instFirstDb","n"],["instSecondDb","n"],["instRepeatDb","n"],)"
    R"(["instKnobDb","n"],["instCloseDb","n"],["instCloseBroken","b"],["instKnobLeaks","l"],)"
    R"(["saveTested","b"],["saveCount","i"],["saveBaselineWorstMs","n"],["saveWorstMs","n"],)"
    R"(["saveBudgetMs","n"],["saveSlowestSaveMs","n"],["saveNullDb","n"],["saveRepeatDb","n"],)"
    R"(["saveNonFinite","b"],["tpTested","b"],["tpTempoDependent","b"],["tpTempoDiffDb","n"],)"
    R"(["tpHasDivisions","b"],["tpDivisionsIgnoreTempo","b"],["tpDivisionControl","s"],)"
    R"(["tpSilentWithoutHead","b"],["tpNonFinite","b"],["tpStaysBroken","b"],["tpAfterDriftDb","n"],)"
    R"(["tpNotes","l"],["instrument","b"],["selfPlaying","b"],["soundsWithoutNotes","b"],)"
    R"(["spectralCompare","b"],["silentOutput","b"],["tpSilentStopped","b"],["nonFiniteOutput","b"],)"
    R"(["notesTested","b"],)"
    R"(["notesSilent","b"],["noteReleaseSeconds","n"],["noteTimingErrorSamples","n"],)"
    R"(["notesTimingJudged","b"],["notePeakDb","n"],["notesNonFinite","b"],["notesStuckAfter","l"],)"
    R"(["bigTested","b"],["bigWorstDb","n"],["bigWorstCase","s"],["bigFailures","l"],["bigPassed","l"]])";

// Checks a written file with python's own json reader: raw bytes, key order and kinds. Prints
// "ok" or what is wrong.
const char* const checkWrittenFile = R"PY(
import json, sys
keys = json.loads(sys.argv[1])
raw = open(sys.argv[2], 'rb').read()
problems = []
if raw.startswith(b'\xef\xbb\xbf'): problems.append('byte-order mark')
if raw.count(b'\n') < 80: problems.append('not multi-line')
if raw.count(b'\n') != raw.count(b'\r\n') or raw.count(b'\r') != raw.count(b'\r\n'): problems.append('line ends not CR LF')
pairs = json.loads(raw.decode('utf-8'), object_pairs_hook=lambda p: p)
names = [k for k, _ in pairs]
if names != [k for k, _ in keys]: problems.append('keys: %s' % names)
kinds = {'s': lambda v: isinstance(v, str), 'b': lambda v: isinstance(v, bool),
         'i': lambda v: isinstance(v, int) and not isinstance(v, bool),
         'n': lambda v: isinstance(v, (int, float)) and not isinstance(v, bool),
         'l': lambda v: isinstance(v, list) and all(isinstance(e, str) for e in v)}
values = dict(pairs)
for k, kind in keys:
    if k in values and not kinds[kind](values[k]): problems.append('%s is %r' % (k, values[k]))
for k in sys.argv[3:]:
    if values.get(k) != -999: problems.append('%s is %r, not -999' % (k, values.get(k)))
print('ok' if not problems else '; '.join(problems))
)PY";

// Writes a file in which every key holds a value of its kind that no other key holds.
const char* const writeDistinctFile = R"PY(
import json, sys
keys = json.loads(sys.argv[1])
out = {}
for n, (k, kind) in enumerate(keys):
    out[k] = {'s': 'text ' + k, 'n': n + 0.25, 'i': n, 'b': n % 2 == 1, 'l': [k + ' 1', k + ' 2']}[kind]
open(sys.argv[2], 'w').write(json.dumps(out))
)PY";

// "same" when both files hold the same keys and values, else the keys that differ.
const char* const compareFiles = R"PY(
import json, sys
a = json.load(open(sys.argv[1])); b = json.load(open(sys.argv[2]))
print('same' if a == b else 'differ: %s' % [k for k in a if a.get(k) != b.get(k)])
)PY";

// Returns the trimmed standard output, so the newline that print adds does not disturb a
// comparison with "ok" or "same". The args are taken by value because the command is put in front
// of them.
juce::String runPython (const char* script, juce::StringArray args)
{
    // Each insert goes to index 0, so they run in reverse to give python3, -c, script, args.
    // Python then sees "-c" as sys.argv[0] and the caller's first argument as sys.argv[1].
    args.insert (0, script);
    args.insert (0, "-c");
    args.insert (0, "python3");
    juce::ChildProcess python;
    if (! python.start (args, juce::ChildProcess::wantStdOut))
        return "python3 did not start";
    // Reading comes before waiting: it goes on until the script closes its output, and a script
    // with much to print could otherwise block on a full pipe. The 60 seconds below therefore
    // count only from the end of the output.
    const auto output = python.readAllProcessOutput().trim();
    python.waitForProcessToFinish (60000);
    return output;
}

// Turns a record into text so that two records can be compared in one step and a mismatch shows
// both in full. It covers just what the writer puts out, so slot and isolated play no part.
juce::String asText (const VhSoftwareResult& result)
{
    return juce::JSON::toString (juce::var (writeSoftwareResultJson (result).get()));
}

// A record whose values stand apart from the defaults, such as freshNullDb -41.5 against -999, so
// a reader that resets or overwrites a field is noticed. The failure list has empty texts around
// "hung" to show that positions in it count.
VhSoftwareResult filledRecord()
{
    VhSoftwareResult r;
    r.pluginName = "Filled";
    r.testsRun = 7;
    r.testFailure = { "", "hung", "" };
    r.saveCount = 9;
    r.freshNullDb = -41.5;
    r.tpSilentStopped = true;
    r.bigPassed = { "64 samples", "8192 samples" };
    r.tpNotes = { "a note" };
    return r;
}

// A directory under an unused temporary name. The destructor body runs before the member's own
// destructor, so the folder and its contents are gone before TemporaryFile cleans up; a plain
// delete would not remove a filled directory.
struct ResultFolder
{
    juce::TemporaryFile temporary;
    ResultFolder() { temporary.getFile().createDirectory(); }
    ~ResultFolder() { temporary.getFile().deleteRecursively(); }
    juce::File file (const char* name) const { return temporary.getFile().getChildFile (name); }
};
} // namespace

// JSON has no form for NaN or infinity, so both must arrive as -999. The quote and line feed in
// the name must be escaped, since a bare line feed would break the CR LF count and the parsing.
TEST (SoftwareResultFile, PythonReadsTheKeysInOrderWithCrLfAndNoNonFiniteNumbers)
{
    const ResultFolder folder;
    VhSoftwareResult result;
    result.pluginName = "Quote \" and\nline";
    result.freshNullDb = std::numeric_limits<double>::quiet_NaN();
    result.bigWorstDb = std::numeric_limits<double>::infinity();
    result.tpNotes = { "first", "second" };
    writeSoftwareResultFile (result, folder.file ("result.json"));

    // The names after the path become sys.argv[3:], the keys the script requires to be -999.
    EXPECT_EQ (runPython (checkWrittenFile, { expectedKeys, folder.file ("result.json").getFullPathName(),
                                              "freshNullDb", "bigWorstDb" }),
               "ok");
    EXPECT_EQ (folder.temporary.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no temporary file left beside it";
}

// Distinct numbers and texts reveal two keys swapped in the reader or the writer. Numbers follow
// the key's index: saveCount is at index 41 and holds 41, and sampleRate at index 2 holds 2.25.
// Booleans can only alternate, true at odd indexes.
TEST (SoftwareResultFile, EveryKeyTravelsBothWays)
{
    const ResultFolder folder;
    const auto written = folder.file ("python.json"), back = folder.file ("result.json");
    // The script prints nothing when it succeeds, hence the empty text.
    ASSERT_EQ (runPython (writeDistinctFile, { expectedKeys, written.getFullPathName() }), "");

    VhSoftwareResult result;
    result.slot = 1;
    readSoftwareResultFile (result, written);
    EXPECT_EQ (result.slot, 1) << "slot is not in the file";
    EXPECT_FALSE (result.isolated) << "isolated is not in the file";
    EXPECT_TRUE (result.tpSilentStopped) << "the 66th key (index 65, odd)";
    EXPECT_EQ (result.saveCount, 41);
    EXPECT_EQ (result.bigPassed, juce::StringArray ({ "bigPassed 1", "bigPassed 2" }));
    EXPECT_EQ (result.tpDivisionControl, "text tpDivisionControl");

    // The comparison works on parsed objects, so key order and layout do not matter here; the test
    // above covers those.
    writeSoftwareResultFile (result, back);
    EXPECT_EQ (runPython (compareFiles, { written.getFullPathName(), back.getFullPathName() }), "same");
}

TEST (SoftwareResultFile, DefaultRecordComesBackUnchanged)
{
    const ResultFolder folder;
    writeSoftwareResultFile (VhSoftwareResult(), folder.file ("result.json"));
    VhSoftwareResult read;
    // Both are set before reading to prove that the reader leaves fields alone that the file does
    // not carry.
    read.slot = 1;
    read.isolated = true;
    readSoftwareResultFile (read, folder.file ("result.json"));
    EXPECT_EQ (read.slot, 1);
    EXPECT_TRUE (read.isolated);
    read.slot = 0;
    read.isolated = false;
    EXPECT_EQ (asText (read), asText (VhSoftwareResult()));
    EXPECT_EQ (read.freshNullDb, -999.0);
    EXPECT_EQ (read.sampleRate, 48000.0);
}

// The file holds defaults apart from the three altered keys, and it is read over a filled record.
// So a 9 in saveCount can only be the old value, while freshNullDb going from -41.5 to -999 shows
// that a present key was applied.
TEST (SoftwareResultFile, MissingListKeyEmptiesTheListMissingScalarKeepsItsValue)
{
    const ResultFolder folder;
    auto object = writeSoftwareResultJson (VhSoftwareResult());
    object->removeProperty ("bigPassed");
    object->removeProperty ("saveCount");
    object->setProperty ("tpNotes", "not a list");
    ASSERT_TRUE (writeExchangeJsonFile (object, folder.file ("result.json")));

    auto result = filledRecord();
    readSoftwareResultFile (result, folder.file ("result.json"));
    EXPECT_TRUE (result.bigPassed.isEmpty());
    EXPECT_TRUE (result.tpNotes.isEmpty()) << "a key that holds no array empties the list";
    EXPECT_EQ (result.saveCount, 9);
    EXPECT_EQ (result.pluginName, "") << "present keys still apply";
    EXPECT_EQ (result.freshNullDb, -999.0);
    EXPECT_FALSE (result.tpSilentStopped);
}

// The record must come out as it went in, with no half-applied keys. Two cases carry a pluginName
// of "x" on purpose: one sits before the point where the JSON breaks off, the other in an object
// inside an array, and neither may reach the record.
TEST (SoftwareResultFile, UnreadableFilesChangeNothing)
{
    const ResultFolder folder;
    struct Case
    {
        const char* name;
        const char* content; // nullptr: no file
    };
    const Case cases[] = {
        { "missing file", nullptr },
        { "empty file", "" },
        { "bad JSON", "{ \"pluginName\": \"x\", " },
        { "array at the top", "[ { \"pluginName\": \"x\" } ]" },
        { "number at the top", "3" },
    };
    for (const auto& c : cases)
    {
        // The case name doubles as the file name, so each case has its own file and "missing file"
        // really finds none.
        const auto file = folder.file (c.name);
        if (c.content != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (c.content));
        }
        auto result = filledRecord();
        readSoftwareResultFile (result, file);
        EXPECT_EQ (asText (result), asText (filledRecord())) << c.name;
    }
}
