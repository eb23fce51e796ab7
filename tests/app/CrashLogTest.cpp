// The crash handler in forked children of the test: each crash appends one well-formed block.
#include "app/VhCrashLog.h"
#include "support/AppProcess.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The reference spelling of a time, from the C library's calendar instead of our own arithmetic.
std::string referenceTime (std::time_t t, long utcOffset)
{
    std::time_t shifted = t + utcOffset;
    std::tm tm {};
    ::gmtime_r (&shifted, &tm);
    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    char text[64];
    std::snprintf (text, sizeof (text), "%d %s %04d %d:%02d:%02d%s", tm.tm_mday, months[tm.tm_mon],
                   tm.tm_year + 1900, tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, tm.tm_min, tm.tm_sec,
                   tm.tm_hour < 12 ? "am" : "pm");
    return text;
}

std::string formatted (std::time_t t, long utcOffset)
{
    char text[64];
    auto length = VhCrashLog::formatTime (t, utcOffset, text, sizeof (text));
    EXPECT_EQ (length, std::strlen (text));
    return text;
}

// Forks a child that installs the handler on folder, sends its standard output to stdoutFd and
// crashes by the given means.
appprocess::Ending crashChild (const juce::File& folder, int stdoutFd, void (*crash)())
{
    std::fflush (nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2 (stdoutFd, STDOUT_FILENO);
        VhCrashLog::install (folder, "1.3.0");
        crash();
        ::_exit (0); // not reached when the handler works
    }
    return appprocess::waitForChild (pid, 30000);
}

appprocess::Ending crashChild (const juce::File& folder, const juce::File& stdoutFile, void (*crash)())
{
    const int out = ::open (stdoutFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    auto ending = crashChild (folder, out, crash);
    ::close (out);
    return ending;
}

void segmentationFault() { ::raise (SIGSEGV); }
void abortCall() { std::abort(); }

std::vector<std::string> splitCrLfLines (const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find ("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back (text.substr (start, end - start));
    EXPECT_EQ (start, text.size()) << "text after the last CR LF";
    return lines;
}

// One block of the log: the optional plug-in line, the header, the build id and the frames.
struct CrashBlock
{
    std::string pluginLine;
    std::string time;
    std::string buildId;
    std::vector<std::string> frames;
};

std::vector<CrashBlock> parseBlocks (const std::vector<std::string>& lines)
{
    const std::regex header (R"(=== KELDARA crash (\d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d\d:\d\d[ap]m) \(v1\.3\.0\) ===)");
    const std::regex buildId (R"(build id: ([0-9a-f]{16,}))");
    const std::regex frame (R"(\d+: .+)");

    std::vector<CrashBlock> blocks;
    for (size_t i = 0; i < lines.size();)
    {
        CrashBlock block;
        if (lines[i].rfind ("=== ", 0) != 0)
            block.pluginLine = lines[i++];

        std::smatch m;
        if (i >= lines.size() || ! std::regex_match (lines[i], m, header))
        {
            ADD_FAILURE() << "not a header: " << (i < lines.size() ? lines[i] : "(end)");
            break;
        }
        block.time = m[1];
        if (++i < lines.size() && std::regex_match (lines[i], m, buildId))
        {
            block.buildId = m[1];
            ++i;
        }
        for (; i < lines.size() && ! lines[i].empty(); ++i)
        {
            EXPECT_TRUE (std::regex_match (lines[i], frame)) << lines[i];
            EXPECT_EQ (lines[i].rfind (std::to_string (block.frames.size()) + ": ", 0), 0u) << lines[i];
            block.frames.push_back (lines[i]);
        }
        EXPECT_LT (i, lines.size()) << "block without its closing empty line";
        ++i;
        blocks.push_back (std::move (block));
    }
    return blocks;
}

std::vector<CrashBlock> readLogBlocks (const juce::File& folder)
{
    return parseBlocks (splitCrLfLines (folder.getChildFile (VhCrashLog::fileName).loadFileAsString().toStdString()));
}

// What a tool prints, e.g. readelf or addr2line from binutils as the independent reading of a binary.
std::string toolOutput (const juce::StringArray& command)
{
    juce::ChildProcess tool;
    if (! tool.start (command, juce::ChildProcess::wantStdOut))
        return {};
    auto text = tool.readAllProcessOutput().toStdString();
    tool.waitForProcessToFinish (60000);
    return text;
}

// The built program in a folder of the test's own (a hard link, else a copy), so that its crash
// log lands there; the folder goes with the object.
struct ProgramCopy
{
    juce::File folder = juce::File::createTempFile ("keldara-crash");
    juce::File program = folder.getChildFile ("KELDARA");

    ProgramCopy()
    {
        folder.createDirectory();
        if (::link (appprocess::appPath().c_str(), program.getFullPathName().toRawUTF8()) != 0)
            juce::File (appprocess::appPath()).copyFileTo (program);
    }
    ~ProgramCopy() { folder.deleteRecursively(); }
};
} // namespace

TEST (CrashLog, TimeIsWrittenLikeTheCalendarSaysTable)
{
    const std::pair<std::time_t, long> cases[] = {
        { 0, 0 },                          // 1 Jan 1970 12:00:00am
        { 43200, 0 },                      // noon: 12:00:00pm
        { 43199, 0 },                      // 11:59:59am
        { 951782400, 0 },                  // 29 Feb 2000
        { 4107542400, 0 },                 // 1 Mar 2100 (no leap day in 2100)
        { 1772899509, 0 },                 // 7 Mar 2026 4:05:09pm
        { 1772899509, 3600 },              // one hour east
        { 1772899509, -5 * 3600 - 1800 },  // half an hour zone west
        { 1798761599, 3600 },              // the year turns over in the local zone only
        { 1704067199, -36000 },
        { -1, 0 },                         // before 1970
    };
    for (auto& [t, offset] : cases)
        EXPECT_EQ (formatted (t, offset), referenceTime (t, offset)) << t << " " << offset;
    EXPECT_EQ (formatted (1772899509, 0), "7 Mar 2026 4:05:09pm");

}

TEST (CrashLog, TwoCrashesAppendTwoBlocksWithCrLfLinesAndTheProcessesEnd)
{
    juce::TemporaryFile tempFolder;
    auto folder = tempFolder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    auto stdoutFile = folder.getChildFile ("stdout.txt");

    const auto before = std::time (nullptr);
    const std::pair<void (*)(), int> crashes[] = { { segmentationFault, SIGSEGV }, { abortCall, SIGABRT } };
    for (auto& [crash, signal] : crashes)
    {
        auto ending = crashChild (folder, stdoutFile, crash);
        EXPECT_FALSE (ending.timedOut);
        EXPECT_TRUE (ending.signal == signal || (ending.exited && ending.exitCode != 0))
            << "exit " << ending.exitCode << " signal " << ending.signal;
    }
    const auto after = std::time (nullptr);

    auto log = folder.getChildFile (VhCrashLog::fileName).loadFileAsString().toStdString();
    auto lines = splitCrLfLines (log);
    EXPECT_EQ (log.find ('\n'), log.find ("\r\n") + 1) << "a line feed without carriage return";
    EXPECT_EQ (std::count (log.begin(), log.end(), '\n'), std::count (log.begin(), log.end(), '\r'));

    // Blocks: a header, the build id, numbered frame lines, an empty line.
    std::tm local {};
    ::localtime_r (&before, &local);
    const auto blocks = parseBlocks (lines);
    ASSERT_EQ (blocks.size(), 2u);
    for (auto& block : blocks)
    {
        EXPECT_EQ (block.pluginLine, "") << "no plug-in call was marked";
        bool timeMatches = false;
        for (auto t = before; t <= after; ++t)
            timeMatches = timeMatches || block.time == referenceTime (t, local.tm_gmtoff);
        EXPECT_TRUE (timeMatches) << block.time;
        EXPECT_NE (block.buildId, "");
        EXPECT_GE (block.frames.size(), 2u);
    }

    // The same text goes to standard output.
    auto printed = stdoutFile.loadFileAsString().toStdString();
    EXPECT_EQ (std::count (printed.begin(), printed.end(), '='), std::count (log.begin(), log.end(), '='));
    EXPECT_NE (printed.find (lines.front() + "\n"), std::string::npos);
}

TEST (CrashLog, WithoutAWritableLogTheTextStillReachesStandardOutput)
{
    juce::TemporaryFile tempFolder;
    auto folder = tempFolder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    auto stdoutFile = folder.getChildFile ("stdout.txt");
    auto missingFolder = folder.getChildFile ("no such folder");

    auto ending = crashChild (missingFolder, stdoutFile, segmentationFault);
    EXPECT_FALSE (ending.timedOut);
    EXPECT_EQ (ending.signal, SIGSEGV);
    EXPECT_FALSE (missingFolder.exists());

    auto printed = stdoutFile.loadFileAsString().toStdString();
    EXPECT_EQ (printed.rfind ("=== KELDARA crash ", 0), 0u) << printed;
    EXPECT_NE (printed.find (" (v1.3.0) ===\nbuild id: "), std::string::npos) << printed;
    EXPECT_NE (printed.find ("\n0: "), std::string::npos) << printed;
    EXPECT_EQ (printed.substr (printed.size() - 4), "\r\n\n\n");
}

// Standard output that cannot take the text must neither cut the file short nor keep the process
// from ending by its own signal.
TEST (CrashLog, TheFileHoldsTheWholeBlockWhenStandardOutputIsAClosedOrFullPipeTable)
{
    enum class Pipe { closed, fullAndUnread };
    for (auto pipeKind : { Pipe::closed, Pipe::fullAndUnread })
    {
        SCOPED_TRACE (pipeKind == Pipe::closed ? "closed pipe" : "full pipe nobody reads");
        juce::TemporaryFile tempFolder;
        auto folder = tempFolder.getFile();
        ASSERT_TRUE (folder.createDirectory());

        int ends[2];
        ASSERT_EQ (::pipe (ends), 0);
        if (pipeKind == Pipe::closed)
        {
            ::close (ends[0]);
            ends[0] = -1;
        }
        else
        {
            ::fcntl (ends[1], F_SETFL, O_NONBLOCK);
            const std::string filler (4096, 'x');
            while (::write (ends[1], filler.data(), filler.size()) > 0) {}
            ::fcntl (ends[1], F_SETFL, 0);
        }

        auto ending = crashChild (folder, ends[1], segmentationFault);
        ::close (ends[1]);
        if (ends[0] >= 0)
            ::close (ends[0]);

        EXPECT_FALSE (ending.timedOut);
        EXPECT_EQ (ending.signal, SIGSEGV);
        const auto blocks = readLogBlocks (folder);
        ASSERT_EQ (blocks.size(), 1u);
        EXPECT_NE (blocks[0].buildId, "");
        EXPECT_GE (blocks[0].frames.size(), 2u);
    }
}

// A plug-in that crashes the program: the block's first line says which plug-in and which step,
// in the file and on standard output.
TEST (CrashLog, ACrashInAPluginNamesThePluginAndTheStepTable)
{
    const auto effect = testplugins::ours ("KeldaraTestEffect");
    ASSERT_TRUE (effect.exists()) << effect.getFullPathName();
    const std::string crashMode = "Mode=" + std::to_string (10.0 / 22.0); // "Crash", the 11th of 23 modes
    const struct
    {
        const char* triggerBlock; // normalised: 0, or 60 of 0 .. 1000000 blocks
        const char* step;
    } cases[] = {
        { "Trigger Block=0", "setting parameters" }, // the parameters' settling blocks crash
        { "Trigger Block=0.00006", "measuring" },    // the settling's 50 blocks pass; the measurement's do not
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        const ProgramCopy copy;
        auto result = appprocess::runProgram (copy.program.getFullPathName().toStdString(),
                                              { "--bench", effect.getFullPathName().toStdString(), "--param",
                                                crashMode, "--param", c.triggerBlock },
                                              120000);
        EXPECT_FALSE (result.ending.timedOut);
        EXPECT_EQ (result.ending.signal, SIGSEGV) << result.output;

        const std::string expected = std::string ("Crashed in a call to the plug-in \"KeldaraTestEffect\" while ") + c.step;
        const auto blocks = readLogBlocks (copy.folder);
        ASSERT_EQ (blocks.size(), 1u);
        EXPECT_EQ (blocks[0].pluginLine, expected);
        EXPECT_NE (result.output.find (expected + "\n=== KELDARA crash "), std::string::npos) << result.output;
    }
}

// The program exports nothing a hosted plug-in could bind to instead of its own functions: only
// the linker's section marks and the standard library's weak copies, which the system's
// libstdc++ defines alike, stay visible.
TEST (CrashLog, TheProgramExportsNoSymbolsOfItsOwnOrJuces)
{
    const auto defined = toolOutput ({ "nm", "-D", "--defined-only", appprocess::appPath() });
    juce::StringArray lines;
    lines.addLines (defined);
    lines.removeEmptyStrings();
    const juce::StringArray linkerMarks { "__bss_start", "_edata", "_end", "_IO_stdin_used" };
    // Functions, objects, type infos, type names and tables of namespace std, and the local statics
    // of its functions (the video libraries' C++ dependencies bind to those, so the linker shows them).
    const juce::StringArray standardPrefixes { "_ZNSt", "_ZNKSt", "_ZSt", "_ZTISt", "_ZTSSt", "_ZTVSt", "_ZTTSt", "_ZZNSt" };
    const auto isStandard = [&] (const juce::String& name)
    {
        for (const auto& prefix : standardPrefixes)
            if (name.startsWith (prefix))
                return true;
        return false;
    };
    for (const auto& line : lines)
    {
        const auto name = line.fromLastOccurrenceOf (" ", false, false);
        EXPECT_TRUE (linkerMarks.contains (name) || isStandard (name)) << line;
    }
}

// Without exported names the frames of the program are module and offset; with the build id in
// the block, addr2line finds the functions in the matching binary.
TEST (CrashLog, CrashFramesResolveWithAddr2LineAgainstTheLoggedBuildId)
{
    const ProgramCopy copy;
    const auto& program = copy.program;
    auto result = appprocess::runProgram (program.getFullPathName().toStdString(),
                                          { "--bench", testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString(),
                                            "--param", "Mode=" + std::to_string (10.0 / 22.0) },
                                          120000);
    ASSERT_EQ (result.ending.signal, SIGSEGV) << result.output;
    const auto blocks = readLogBlocks (copy.folder);
    ASSERT_EQ (blocks.size(), 1u);

    const auto notes = toolOutput ({ "readelf", "-n", program.getFullPathName() });
    std::smatch m;
    ASSERT_TRUE (std::regex_search (notes, m, std::regex (R"(Build ID: ([0-9a-f]+))"))) << notes;
    EXPECT_EQ (blocks[0].buildId, m[1].str());

    juce::StringArray addr2line { "addr2line", "-f", "-i", "-C", "-e", program.getFullPathName() };
    const std::regex programFrame (R"(\d+: .*/KELDARA\(\+0x([0-9a-f]+)\).*)");
    for (const auto& frame : blocks[0].frames)
        if (std::regex_match (frame, m, programFrame))
            addr2line.add ("0x" + juce::String (m[1].str()));
    ASSERT_GT (addr2line.size(), 6) << "no frame of the program as module and offset";
    // The crash came from setting parameters, called from the start's dispatch.
    const auto functions = toolOutput (addr2line);
    EXPECT_NE (functions.find ("applyParamArgs"), std::string::npos) << functions;
    EXPECT_NE (functions.find ("VhApplication::dispatch"), std::string::npos) << functions;
}
