// A fault in what the program is given (a file, a folder, a limit, a closed stream, a plug-in's
// output) is named for what it is, the run ends with exit code 1, and no earlier file is lost:
// the built program is run on real files, FIFOs and limits made in the test's own folder.
#include "support/AppProcess.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The default initialiser of the folder member runs before the constructor's body, so the path is
// already chosen when the directory is made. The destructor deletes the whole tree, also when a
// failed ASSERT leaves the test early, so whatever a test makes has to lie under this folder to be
// removed.
struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    std::string path (const juce::String& name) const { return file (name).getFullPathName().toStdString(); }
    juce::File folder = juce::File::createTempFile ("input-faults");
};

void append32 (juce::MemoryOutputStream& out, juce::uint32 value)
{
    out.writeInt ((int) value); // little-endian, as RIFF is
}

/** A RIFF WAVE file of the given chunks, each an id and its bytes; a chunk's size field says what
    claimedSize says when that is set, else its real size. */
struct Chunk
{
    // Exactly four bytes are copied from here without a length check, so a shorter name must be
    // padded with spaces, as in "fmt ".
    const char* id;
    juce::MemoryBlock bytes;
    std::optional<juce::uint32> claimedSize = {};
};

// The body is put together first because the RIFF size has to count "WAVE" and the chunks but not
// the eight bytes before them. With a 16-byte fmt chunk and 192000 bytes of floats it is 4 + 24 +
// 192008 = 192036. Chunks are written in the order given, which is how a file with data before fmt
// comes about. No padding byte follows a chunk, so the bytes of a chunk must be even in number.
juce::MemoryBlock waveFile (const std::vector<Chunk>& chunks)
{
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    for (const auto& c : chunks)
    {
        body.write (c.id, 4);
        // A claimed size changes this field alone: the real bytes still follow, and the RIFF size
        // still counts what is really there.
        append32 (body, c.claimedSize.value_or ((juce::uint32) c.bytes.getSize()));
        body.write (c.bytes.getData(), c.bytes.getSize());
    }
    juce::MemoryOutputStream file;
    file.write ("RIFF", 4);
    append32 (file, (juce::uint32) body.getDataSize());
    file.write (body.getData(), body.getDataSize());
    return file.getMemoryBlock();
}

/** The fmt chunk of mono audio at 48 kHz: 16-bit integers (format 1) or 32-bit floats (format 3). */
juce::MemoryBlock formatChunk (bool floats)
{
    // Without an extension the chunk is 16 bytes long. The byte rate and the frame size both
    // follow from the sample's width: floats give 192000 bytes a second and 4 a frame, integers
    // 96000 and 2.
    juce::MemoryOutputStream out;
    const int bytes = floats ? 4 : 2;
    out.writeShort (floats ? 3 : 1);
    out.writeShort (1);
    out.writeInt (48000);
    out.writeInt (48000 * bytes);
    out.writeShort ((short) bytes);
    out.writeShort ((short) (8 * bytes));
    return out.getMemoryBlock();
}

/** One second of a 440 Hz sine at half scale, as 32-bit floats, with bad put at frame badFrame. */
juce::MemoryBlock floatSamples (int badFrame, float bad)
{
    // With one channel a sample's index is its frame number, so badFrame is the very number the
    // error message must show. It has to lie in 0 to 47999, otherwise the file holds a plain sine
    // and no fault.
    juce::MemoryOutputStream out;
    for (int i = 0; i < 48000; ++i)
        out.writeFloat (i == badFrame ? bad : 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 48000.0));
    return out.getMemoryBlock();
}

juce::MemoryBlock shortSamples()
{
    // The peak of 16000 is a little under half of the 16-bit range, so the cast cannot overflow.
    // The result is 96000 bytes.
    juce::MemoryOutputStream out;
    for (int i = 0; i < 48000; ++i)
        out.writeShort ((short) (16000.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 48000.0)));
    return out.getMemoryBlock();
}

bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

mode_t permissionsOf (const juce::File& file)
{
    // The mask drops the file type that st_mode also carries, leaving the permission, set-id and
    // sticky bits. A failed stat gives 0, which cannot pass for the 0600 the test compares with.
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

/** How a mount namespace of its own is had here: as root directly, else as root of a user
    namespace of its own; empty when neither is allowed. */
std::vector<std::string> privateMountCommand()
{
    // The plain form is tried first, and the user namespace is the fallback. Each is probed by
    // running "true" inside it, so a refusal by the system shows up here as a non-zero exit and
    // not later as a failed row.
    for (std::vector<std::string> command : { std::vector<std::string> { "-m" }, { "-r", "-m" } })
    {
        auto args = command;
        args.push_back ("true");
        const auto probe = appprocess::runProgram ("/usr/bin/unshare", args, 10000);
        if (probe.ending.exited && probe.ending.exitCode == 0)
            return command;
    }
    // The caller takes an empty command as leave to omit the full-folder row, so the test still
    // passes on a system that forbids such namespaces.
    return {};
}

const std::string sh = "/bin/sh";
// The parameter is normalised: 23 modes have 22 steps between them, so index 9 is 9 / 22, written
// as 0.409091. Times 22 that is 9.000002, which rounds back to 9.
const std::string nanModeParam = "Mode=" + std::to_string (9.0 / 22.0); // the test effect's "NaN"
} // namespace

TEST (InputFaults, EachIsNamedForWhatItIsAndNothingIsLost)
{
    // Everything below lives in this folder, and the last loop of the test counts any file at its
    // top level whose name begins with a dot as left behind. An input of such a name would
    // therefore fail the test.
    const Folder folder;
    const auto app = appprocess::appPath();
    const auto effect = testplugins::oursPath ("KeldaraTestEffect");

    ASSERT_TRUE (writeFile (folder.file ("nan.wav"), waveFile ({ { "fmt ", formatChunk (true) },
                                                                  { "data", floatSamples (1000, std::numeric_limits<float>::quiet_NaN()) } })));
    ASSERT_TRUE (writeFile (folder.file ("inf.wav"), waveFile ({ { "fmt ", formatChunk (true) },
                                                                  { "data", floatSamples (7, std::numeric_limits<float>::infinity()) } })));
    // 0xfffffff0 is 4294967280, the figure the expected message quotes. The chunk really holds 16
    // bytes.
    ASSERT_TRUE (writeFile (folder.file ("fmt4g.wav"), waveFile ({ { "fmt ", formatChunk (false), 0xfffffff0u }, { "data", shortSamples() } })));
    ASSERT_TRUE (writeFile (folder.file ("datafirst.wav"), waveFile ({ { "data", shortSamples() }, { "fmt ", formatChunk (false) } })));

    // A bundle whose shared library is a FIFO: loading it would wait for a writer for ever.
    const auto fifoBundle = folder.file ("fifo").getChildFile ("KeldaraTestEffect.vst3");
    // The library's folder inside a bundle is named after the platform, so its name is taken from
    // the real bundle. The imitation then has its FIFO at the place where a library is looked for.
    const auto realLibraries = testplugins::ours ("KeldaraTestEffect").getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false);
    // This has to stop the test before realLibraries[0] is used below.
    ASSERT_EQ (realLibraries.size(), 1);
    const auto fifoLibrary = fifoBundle.getChildFile ("Contents").getChildFile (realLibraries[0].getFileName()).getChildFile ("KeldaraTestEffect.so");
    ASSERT_TRUE (fifoLibrary.getParentDirectory().createDirectory());
    ASSERT_EQ (::mkfifo (fifoLibrary.getFullPathName().toRawUTF8(), 0600), 0);

    // A valid bundle in a folder whose name is not UTF-8.
    const std::string latinFolder = folder.path ("caf") + "\xe9";
    // The name goes to the system call as raw bytes, since a juce::String holds Unicode text and
    // could not carry it unchanged. A lone 0xe9 opens a three-byte sequence in UTF-8, so the name
    // is invalid without its continuation bytes.
    ASSERT_EQ (::mkdir (latinFolder.c_str(), 0700), 0);
    const std::string latinBundle = latinFolder + "/KeldaraTestEffect.vst3";
    // The link leads to the real bundle, so the odd folder name is the one thing out of the
    // ordinary and the row can expect success.
    ASSERT_EQ (::symlink (effect.c_str(), latinBundle.c_str()), 0);

    // 251 letters and a four-letter extension make 255 bytes, the longest name common Linux file
    // systems take. A temporary name formed by adding anything to the target's name would be too
    // long.
    const std::string longName (251, 'n');
    const auto longCsv = folder.file (longName + ".csv");
    const auto privateCsv = folder.file ("private.csv");
    ASSERT_TRUE (privateCsv.replaceWithText ("old"));
    // The mode is set explicitly, whatever the umask. A replacement created with the usual default
    // mode would be readable by others and fail the comparison.
    ASSERT_EQ (::chmod (privateCsv.getFullPathName().toRawUTF8(), 0600), 0);
    const auto limitedCsv = folder.file ("limited.csv");
    ASSERT_TRUE (limitedCsv.replaceWithText ("old"));
    const auto pipeCsv = folder.file ("pipe.csv");
    ASSERT_EQ (::mkfifo (pipeCsv.getFullPathName().toRawUTF8(), 0600), 0);
    // This path is only named and never created, because its absence is the fault.
    const auto noTemporaryFolder = folder.path ("no such folder");
    const auto limitedPng = folder.file ("limited.png");
    ASSERT_TRUE (limitedPng.replaceWithText ("old"));
    const auto limitedMp4 = folder.file ("limited.mp4");
    ASSERT_TRUE (limitedMp4.replaceWithText ("old"));
    const auto plainFile = folder.file ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("old"));
    // An ordinary file stands where a folder is needed, so opening this path fails with "not a
    // directory" and not with "no such file".
    const auto throughAFile = plainFile.getChildFile ("card.png").getFullPathName().toStdString();
    const auto longMp4 = folder.file (longName + ".mp4");

    // The returned function holds its own copy of the file, so it stays valid in the table after
    // this call. "old" is what the targets were given above, so any truncation or partial write
    // shows.
    const auto keptOld = [] (const juce::File& file) { return [file] { EXPECT_EQ (file.loadFileAsString(), "old"); }; };
    const auto isCurveCsv = [] (const juce::File& file)
    { return [file] { EXPECT_TRUE (file.loadFileAsString().startsWith ("hz,db,")) << file.getFileName(); }; };
    const auto isMp4 = [] (const juce::File& file)
    {
        return [file]
        {
            // A box starts with a four-byte size and then its four-letter type, hence the offset
            // of 4. The size test comes before the read and keeps it inside the data.
            juce::MemoryBlock head;
            EXPECT_TRUE (file.loadFileAsData (head) && head.getSize() > 8 && juce::String (static_cast<const char*> (head.getData()) + 4, 4) == "ftyp")
                << "an MP4 file begins with its ftyp box";
        };
    };
    // After -c and the script, the shell takes the next argument as $0, here the program, and the
    // rest as "$@". exec keeps the process and its limit, so the exit code seen is the program's
    // own. Writing past the limit raises SIGXFSZ, which by default kills; the rows demand an
    // ordinary exit with code 1.
    const std::string fileSizeLimited = "ulimit -f 16; exec \"$0\" \"$@\""; // 16 blocks of 1024 bytes

    struct Row
    {
        const char* what;
        std::string program;
        std::vector<std::string> args;
        std::string expected; // what the output says
        int exitCode;
        // Left empty when the output and exit code say enough; the loop tests for that before
        // calling, since calling an empty std::function throws.
        std::function<void()> after = {};
        appprocess::Environment environment = {};
    };
    // The rows that close standard output depend on the order of the redirections: "2>&1" first
    // points standard error at the captured output, then ">&-" closes standard output. The other
    // way round, the error message would have nowhere to go. The table is not const because one
    // more row may be added below.
    std::vector<Row> rows {
        { "NaN in the user's file, --bench-audio", app, { "--bench-audio", effect, "--file", folder.path ("nan.wav") },
          "error: could not read nan.wav: it holds a sample that is not a finite number (NaN or infinity), the first at frame 1000", 1 },
        { "infinity in the user's file, --bench-audio", app, { "--bench-audio", effect, "--file", folder.path ("inf.wav") },
          "error: could not read inf.wav: it holds a sample that is not a finite number (NaN or infinity), the first at frame 7", 1 },
        { "NaN in the user's file, --bench-null", app, { "--bench-null", effect, effect, "--file", folder.path ("nan.wav") },
          "error: could not read nan.wav: it holds a sample that is not a finite number (NaN or infinity), the first at frame 1000", 1 },
        { "an fmt chunk claiming 4 GB", app, { "--bench-audio", effect, "--file", folder.path ("fmt4g.wav") },
          "error: could not read fmt4g.wav: its fmt chunk claims 4294967280 bytes, more than the file holds", 1 },
        { "the data chunk before the fmt chunk", app, { "--bench-audio", effect, "--file", folder.path ("datafirst.wav") },
          "error: could not read datafirst.wav: its data chunk comes before its fmt chunk", 1 },
        { "a plug-in whose library is a FIFO", app, { "--list-params", fifoBundle.getFullPathName().toStdString() },
          "error: could not read the plug-in's library " + fifoLibrary.getFullPathName().toStdString() + ": it is not a regular file", 1 },
        { "a plug-in in a folder whose name is not UTF-8", app, { "--list-params", latinBundle }, "[1]  Mode  =  Wire   (norm 0.000)  steps 23", 0 },
        { "a live run on NaN output", app, { "--bench-live", effect, "--seconds", "0.3", "--param", nanModeParam },
          "error: no live snapshot produced: the plugin produced non-finite output (NaN/inf)", 1 },
        { "an output name of 255 bytes", app, { "--bench-curve", effect, "--csv", longCsv.getFullPathName().toStdString() },
          "csv:           " + longCsv.getFullPathName().toStdString() + "  (2048 points)", 0, isCurveCsv (longCsv) },
        { "a replaced file keeps its mode", app, { "--bench-curve", effect, "--csv", privateCsv.getFullPathName().toStdString() },
          "csv:           " + privateCsv.getFullPathName().toStdString() + "  (2048 points)", 0,
          [&] { isCurveCsv (privateCsv)(); EXPECT_EQ (permissionsOf (privateCsv), (mode_t) 0600); } },
        { "a file-size limit", sh, { "-c", fileSizeLimited, app, "--bench-curve", effect, "--csv", limitedCsv.getFullPathName().toStdString() },
          "error: could not write " + limitedCsv.getFullPathName().toStdString() + " (file too large)", 1, keptOld (limitedCsv) },
        { "a card beyond a file-size limit", sh, { "-c", fileSizeLimited, app, "--bench-card", effect, limitedPng.getFullPathName().toStdString(), "--scale", "0.5" },
          "error: could not write " + limitedPng.getFullPathName().toStdString() + " (file too large)", 1, keptOld (limitedPng) },
        { "a video beyond a file-size limit", sh, { "-c", fileSizeLimited, app, "--bench-card", effect, limitedMp4.getFullPathName().toStdString(), "--scale", "0.5" },
          "error: could not write " + limitedMp4.getFullPathName().toStdString() + " (file too large)", 1, keptOld (limitedMp4) },
        { "a card whose folder is a file", app, { "--bench-card", effect, throughAFile, "--scale", "0.5" },
          "error: could not write " + throughAFile + " (not a directory)", 1, keptOld (plainFile) },
        { "a video name of 255 bytes", app, { "--bench-card", effect, longMp4.getFullPathName().toStdString(), "--scale", "0.5" },
          "video: " + longMp4.getFullPathName().toStdString(), 0, isMp4 (longMp4) },
        { "a missing temporary folder for a FIFO's output", app, { "--bench-curve", effect, "--csv", pipeCsv.getFullPathName().toStdString() },
          "error: could not write " + pipeCsv.getFullPathName().toStdString() + " (the temporary folder " + noTemporaryFolder
              + ": no such file or directory)", 1, {}, { "TMPDIR=" + noTemporaryFolder } },
        { "a closed standard output", sh, { "-c", "exec \"$0\" \"$@\" 2>&1 >&-", app, "--list-params", effect },
          "error: the report could not all be written to standard output", 1 },
        { "a closed standard output, --version", sh, { "-c", "exec \"$0\" \"$@\" 2>&1 >&-", app, "--version" },
          "error: the report could not all be written to standard output", 1 },
    };

    // A full temporary folder: a small one of its own, filled, in a mount namespace of its own.
    if (const auto unshare = privateMountCommand(); ! unshare.empty())
    {
        const auto full = folder.path ("full");
        ASSERT_TRUE (folder.file ("full").createDirectory());
        auto args = unshare;
        // Here $0 is "sh" and $1 the folder; after the shift, "$@" is the program and its
        // arguments. A failed mount exits with 77, which the row reports as a wrong exit code.
        // "yes" writes until the 64 KB are used up and then ends by its write error, so the folder
        // is full before the program starts. The mount exists only in the private namespace and
        // goes with its last process, leaving an empty directory to delete.
        for (const auto& a : std::vector<std::string> { "/bin/sh", "-c",
                                                        "dir=$1; shift; mount -t tmpfs -o size=64k tmpfs \"$dir\" || exit 77; "
                                                        "yes > \"$dir/fill\" 2>&-; TMPDIR=\"$dir\" exec \"$@\"",
                                                        "sh", full, app, "--bench-software", effect })
            args.push_back (a);
        rows.push_back ({ "a full temporary folder, --bench-software", "/usr/bin/unshare", args,
                          "the temporary folder " + full + ": it is full", 1 });
    }

    // The checks in the loop are EXPECTs, so one failing row does not keep the later ones from
    // running, and the trace names the row.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto result = appprocess::runProgram (row.program, row.args, 60000, row.environment);
        EXPECT_FALSE (result.ending.timedOut);
        // A run ended by a signal fails here even if it printed the right message first.
        EXPECT_TRUE (result.ending.exited) << "signal " << result.ending.signal;
        EXPECT_EQ (result.ending.exitCode, row.exitCode) << result.output;
        EXPECT_NE (result.output.find (row.expected), std::string::npos) << "expected \"" << row.expected << "\" in:\n" << result.output;
        if (row.after)
            row.after();
    }

    // Nothing of a write is left beside its target: no temporary file, whatever became of it.
    for (const auto& entry : juce::RangedDirectoryIterator (folder.folder, false, ".*", juce::File::findFiles))
        ADD_FAILURE() << "left behind: " << entry.getFile().getFileName();
}
