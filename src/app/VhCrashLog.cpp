#include "app/VhCrashLog.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int fatalSignals[] = { SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS };
constexpr int maxFrames = 128;
constexpr unsigned watchdogSeconds = 10;

// Everything the handler touches is prepared here by install(): the handler may run while the
// allocator or a library lock is in an inconsistent state.
char logPath[PATH_MAX] = {};
char headerStart[] = "=== KELDARA crash ";
char headerEnd[64] = {};
long utcOffsetSeconds = 0;
char lineBuffer[4096];
void* frames[maxFrames];
std::atomic_flag crashing = ATOMIC_FLAG_INIT;
alignas (16) char alternateStack[64 * 1024];

//------------------------------------------------------------------------------------------------
// Bounded text building into a fixed buffer, without library calls.
struct Text
{
    char* data;
    size_t capacity;
    size_t length = 0;

    void append (const char* s, size_t n)
    {
        for (size_t i = 0; i < n && length + 1 < capacity; ++i)
            data[length++] = s[i];
        data[length] = '\0';
    }

    void append (const char* s) { append (s, std::strlen (s)); }

    void appendNumber (long long value, int minDigits = 1)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long long v = negative ? 0ull - (unsigned long long) value : (unsigned long long) value;
        do { digits[n++] = (char) ('0' + v % 10); v /= 10; } while (v != 0 || n < minDigits);
        if (negative)
            append ("-", 1);
        while (n > 0)
            append (&digits[--n], 1);
    }
};

struct CivilDate
{
    long long year;
    unsigned month, day;
};

// Days since 1970-01-01 to a date of the proleptic Gregorian calendar.
CivilDate civilFromDays (long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = (unsigned) (z - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return { (long long) yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

//------------------------------------------------------------------------------------------------
void writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        auto written = ::write (fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= (size_t) written;
    }
}

// One line of the block: CR LF in the file; on standard output the given line end.
void emitLine (int logFd, const char* text, size_t length, const char* stdoutLineEnd)
{
    if (logFd >= 0)
    {
        writeAll (logFd, text, length);
        writeAll (logFd, "\r\n", 2);
    }
    writeAll (STDOUT_FILENO, text, length);
    writeAll (STDOUT_FILENO, stdoutLineEnd, std::strlen (stdoutLineEnd));
}

// Reads one symbol line that the backtrace wrote into the (non-blocking) pipe; drops its line feed
// and whatever does not fit.
void appendSymbolLine (int pipeRead, Text& line)
{
    char c;
    while (::read (pipeRead, &c, 1) == 1 && c != '\n')
        line.append (&c, 1);
}

void emitBacktrace (int logFd)
{
    const int count = ::backtrace (frames, maxFrames);

    int symbolPipe[2];
    if (::pipe2 (symbolPipe, O_NONBLOCK | O_CLOEXEC) != 0)
    {
        const char unavailable[] = "(no backtrace: out of file handles)";
        emitLine (logFd, unavailable, sizeof (unavailable) - 1, "\r\n");
        return;
    }

    // One frame at a time, so that each line can get its number and its CR LF.
    for (int i = 0; i < count; ++i)
    {
        Text line { lineBuffer, sizeof (lineBuffer) };
        line.appendNumber (i);
        line.append (": ");
        ::backtrace_symbols_fd (&frames[i], 1, symbolPipe[1]);
        appendSymbolLine (symbolPipe[0], line);
        emitLine (logFd, line.data, line.length, "\r\n");
    }

    ::close (symbolPipe[0]);
    ::close (symbolPipe[1]);
}

void setAction (int signalNumber, void (*handler) (int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    ::sigaction (signalNumber, &action, nullptr);
}

void unblock (int signalNumber)
{
    sigset_t set;
    sigemptyset (&set);
    sigaddset (&set, signalNumber);
    ::sigprocmask (SIG_UNBLOCK, &set, nullptr);
}

void writeCrashLog (int signalNumber)
{
    // A second thread that crashes meanwhile waits for the first to end the process.
    if (crashing.test_and_set())
        for (;;)
            ::pause();

    // Should the writing hang (a lock held by the crashed code), the alarm ends the process.
    setAction (SIGALRM, SIG_DFL);
    unblock (SIGALRM);
    ::alarm (watchdogSeconds);

    const int logFd = logPath[0] != '\0' ? ::open (logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)
                                         : -1;

    Text header { lineBuffer, sizeof (lineBuffer) };
    header.append (headerStart);
    char timeText[64];
    header.append (timeText, VhCrashLog::formatTime (::time (nullptr), utcOffsetSeconds, timeText, sizeof (timeText)));
    header.append (headerEnd);
    emitLine (logFd, header.data, header.length, "\n");

    emitBacktrace (logFd);

    emitLine (logFd, "", 0, "\n\n");
    if (logFd >= 0)
        ::close (logFd);

    // End the way the signal would have ended the process without us.
    setAction (signalNumber, SIG_DFL);
    unblock (signalNumber);
    ::raise (signalNumber);
    ::_exit (128 + signalNumber);
}

juce::File settingsFolder()
{
    auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    auto base = juce::File::isAbsolutePath (configHome)
                    ? juce::File (configHome)
                    : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    return base.getChildFile ("KELDARA");
}
} // namespace

namespace VhCrashLog
{
juce::File defaultFolder()
{
    auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    if (::access (programFolder.getFullPathName().toRawUTF8(), W_OK) == 0)
        return programFolder;

    auto folder = settingsFolder();
    folder.createDirectory();
    return folder;
}

void install (const juce::File& folder, const juce::String& version)
{
    auto path = folder.getChildFile (fileName).getFullPathName();
    const auto* utf8 = path.toRawUTF8();
    // A path that does not fit leaves only standard output for the text.
    logPath[0] = '\0';
    if (std::strlen (utf8) < sizeof (logPath))
        std::strcpy (logPath, utf8);

    Text end { headerEnd, sizeof (headerEnd) };
    end.append (" (v");
    end.append (version.toRawUTF8());
    end.append (") ===");

    auto now = ::time (nullptr);
    struct tm local {};
    ::localtime_r (&now, &local);
    utcOffsetSeconds = local.tm_gmtoff;

    // The first backtrace loads its unwinder; do that now rather than inside a crash.
    ::backtrace (frames, 1);

    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof (alternateStack);
    ::sigaltstack (&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = writeCrashLog;
    action.sa_flags = SA_ONSTACK;
    // A fault inside the handler then ends the process at once instead of re-entering it.
    sigemptyset (&action.sa_mask);
    for (int s : fatalSignals)
        sigaddset (&action.sa_mask, s);
    for (int s : fatalSignals)
        ::sigaction (s, &action, nullptr);
}

size_t formatTime (std::time_t t, long utcOffset, char* out, size_t size)
{
    static const char* const monthNames[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const long long local = (long long) t + utcOffset;
    const long long secondsPerDay = 86400;
    long long days = local / secondsPerDay;
    long long secondOfDay = local % secondsPerDay;
    if (secondOfDay < 0)
    {
        secondOfDay += secondsPerDay;
        --days;
    }

    const auto date = civilFromDays (days);
    const auto hour = secondOfDay / 3600;
    const auto hour12 = hour % 12 == 0 ? 12 : hour % 12;

    Text text { out, size };
    text.appendNumber (date.day);
    text.append (" ");
    text.append (monthNames[date.month - 1]);
    text.append (" ");
    text.appendNumber (date.year, 4);
    text.append (" ");
    text.appendNumber (hour12);
    text.append (":");
    text.appendNumber (secondOfDay / 60 % 60, 2);
    text.append (":");
    text.appendNumber (secondOfDay % 60, 2);
    text.append (hour < 12 ? "am" : "pm");
    return text.length;
}
} // namespace VhCrashLog
