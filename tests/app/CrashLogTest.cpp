// The crash handler in forked children of the test: each crash appends one well-formed block.
#include "app/VhCrashLog.h"
#include "support/AppProcess.h"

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

// Forks a child that installs the handler on folder, sends its standard output to stdoutFile and
// crashes by the given means.
appprocess::Ending crashChild (const juce::File& folder, const juce::File& stdoutFile, void (*crash)())
{
    std::fflush (nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const int out = ::open (stdoutFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2 (out, STDOUT_FILENO);
        VhCrashLog::install (folder, "1.3.0");
        crash();
        ::_exit (0); // not reached when the handler works
    }
    return appprocess::waitForChild (pid, 30000);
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

    // Blocks: a header, numbered frame lines, an empty line.
    const std::regex header (R"(=== KELDARA crash (\d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d\d:\d\d[ap]m) \(v1\.3\.0\) ===)");
    const std::regex frame (R"(\d+: .+)");
    std::tm local {};
    ::localtime_r (&before, &local);
    int blocks = 0;
    for (size_t i = 0; i < lines.size();)
    {
        std::smatch m;
        ASSERT_TRUE (std::regex_match (lines[i], m, header)) << lines[i];
        bool timeMatches = false;
        for (auto t = before; t <= after; ++t)
            timeMatches = timeMatches || m[1] == referenceTime (t, local.tm_gmtoff);
        EXPECT_TRUE (timeMatches) << m[1];

        size_t frames = 0;
        for (++i; i < lines.size() && ! lines[i].empty(); ++i, ++frames)
        {
            EXPECT_TRUE (std::regex_match (lines[i], frame)) << lines[i];
            EXPECT_EQ (lines[i].rfind (std::to_string (frames) + ": ", 0), 0u) << lines[i];
        }
        EXPECT_GE (frames, 2u);
        ASSERT_LT (i, lines.size()) << "block without its closing empty line";
        ++i;
        ++blocks;
    }
    EXPECT_EQ (blocks, 2);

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
    EXPECT_NE (printed.find (" (v1.3.0) ===\n0: "), std::string::npos) << printed;
    EXPECT_EQ (printed.substr (printed.size() - 4), "\r\n\n\n");
}
