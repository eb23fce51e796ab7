#include "app/VhCrashLog.h"

#include "core/VhChildCopies.h"
#include "core/VhFatalSignals.h"
#include "core/VhPluginCall.h"
#include "core/VhUserFolders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <unistd.h>

namespace
{
constexpr int maxFrames = 128;
constexpr unsigned watchdogSeconds = 10;
constexpr size_t maxFrameLineBytes = 900;
// How long standard output may refuse more text before the rest is dropped (a full pipe that
// nobody reads).
constexpr int stdoutStallMs = 2000;

// Everything the handler touches is prepared here by install(): the handler may run while the
// allocator or a library lock is in an inconsistent state.
char logPath[PATH_MAX] = {};
char headerStart[] = "=== KELDARA crash ";
char headerEnd[64] = {};
char buildIdLine[128] = {};
long utcOffsetSeconds = 0;
// The whole block, its lines ending in line feed (the frame lines in CR LF): built first, then
// written to the file and only after that to standard output.
char blockBuffer[maxFrames * (maxFrameLineBytes + 8) + 2048];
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
// Writes data, giving up on an error or, when stallMs >= 0, once fd has accepted nothing for
// stallMs. True when all of it was written.
bool writeAll (int fd, const char* data, size_t size, int stallMs = -1)
{
    while (size > 0)
    {
        if (stallMs >= 0)
        {
            pollfd ready { fd, POLLOUT, 0 };
            const int polled = ::poll (&ready, 1, stallMs);
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0 || (ready.revents & POLLOUT) == 0)
                return false;
        }
        // At most one pipe buffer's page at a time, so that a write after a ready poll does not block.
        auto written = ::write (fd, data, std::min (size, (size_t) PIPE_BUF));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= (size_t) written;
    }
    return true;
}

// The file gets every line feed as CR LF; a CR LF already there stays as it is.
void writeWithCrLf (int fd, const char* text, size_t length)
{
    size_t start = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != '\n' || (i > 0 && text[i - 1] == '\r'))
            continue;
        writeAll (fd, text + start, i - start);
        writeAll (fd, "\r\n", 2);
        start = i + 1;
    }
    writeAll (fd, text + start, length - start);
}

// Reads one symbol line that the backtrace wrote into the (non-blocking) pipe; drops its line feed
// and whatever does not fit.
void appendSymbolLine (int pipeRead, Text& block, size_t room)
{
    char c;
    while (::read (pipeRead, &c, 1) == 1 && c != '\n')
        if (room > 0)
        {
            block.append (&c, 1);
            --room;
        }
}

void appendBacktrace (Text& block)
{
    const int count = ::backtrace (frames, maxFrames);

    int symbolPipe[2];
    if (::pipe2 (symbolPipe, O_NONBLOCK | O_CLOEXEC) != 0)
    {
        block.append ("(no backtrace: out of file handles)\r\n");
        return;
    }

    // One frame at a time, so that each line can get its number and its CR LF.
    for (int i = 0; i < count; ++i)
    {
        block.appendNumber (i);
        block.append (": ");
        ::backtrace_symbols_fd (&frames[i], 1, symbolPipe[1]);
        appendSymbolLine (symbolPipe[0], block, maxFrameLineBytes);
        block.append ("\r\n");
    }

    ::close (symbolPipe[0]);
    ::close (symbolPipe[1]);
}

// A plain first line naming the hosted plug-in that was being called, when one was.
void appendPluginCall (Text& block)
{
    VhPluginCall::Record call;
    if (! VhPluginCall::read (call))
        return;
    block.append ("Crashed in a call to the plug-in \"");
    block.append (call.plugin);
    block.append ("\" while ");
    block.append (call.step);
    block.append ("\n");
}

// The build id of the running program from its ELF note, as "build id: " and hex digits; a crash
// frame's module offset is resolved against the binary with this id.
int findBuildId (dl_phdr_info* info, size_t, void*)
{
    // The first object reported is the program itself.
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const auto* note = reinterpret_cast<const char*> (info->dlpi_addr + header.p_vaddr);
        const auto* end = note + header.p_memsz;
        while (note + sizeof (ElfW (Nhdr)) <= end)
        {
            const auto* nhdr = reinterpret_cast<const ElfW (Nhdr)*> (note);
            const auto* name = note + sizeof (ElfW (Nhdr));
            const auto* desc = name + ((nhdr->n_namesz + 3) & ~3u);
            if (nhdr->n_type == NT_GNU_BUILD_ID && nhdr->n_namesz == 4 && std::memcmp (name, "GNU", 4) == 0)
            {
                Text line { buildIdLine, sizeof (buildIdLine) };
                line.append ("build id: ");
                static const char hex[] = "0123456789abcdef";
                for (unsigned b = 0; b < nhdr->n_descsz; ++b)
                {
                    const auto byte = (unsigned char) desc[b];
                    line.append (&hex[byte >> 4], 1);
                    line.append (&hex[byte & 15], 1);
                }
                line.append ("\n");
                return 1;
            }
            note = desc + ((nhdr->n_descsz + 3) & ~3u);
        }
    }
    return 1;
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

    Text block { blockBuffer, sizeof (blockBuffer) };
    appendPluginCall (block);
    block.append (headerStart);
    char timeText[64];
    block.append (timeText, VhCrashLog::formatTime (::time (nullptr), utcOffsetSeconds, timeText, sizeof (timeText)));
    block.append (headerEnd);
    block.append ("\n");
    block.append (buildIdLine);
    appendBacktrace (block);
    block.append ("\n");

    // The file first and whole: standard output may be a closed pipe or one that nobody reads.
    if (logPath[0] != '\0')
    {
        const int logFd = ::open (logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd >= 0)
        {
            writeWithCrLf (logFd, block.data, block.length);
            ::close (logFd);
        }
    }

    setAction (SIGPIPE, SIG_IGN);
    if (writeAll (STDOUT_FILENO, block.data, block.length, stdoutStallMs))
        writeAll (STDOUT_FILENO, "\n", 1, stdoutStallMs);

    // No child copy outlives us.
    vhchildcopies::endAll();

    // End the way the signal would have ended the process without us.
    setAction (signalNumber, SIG_DFL);
    unblock (signalNumber);
    ::raise (signalNumber);
    ::_exit (128 + signalNumber);
}
} // namespace

namespace VhCrashLog
{
juce::File defaultFolder()
{
    auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    if (::access (programFolder.getFullPathName().toRawUTF8(), W_OK) == 0)
        return programFolder;

    const auto folder = vhUserFolder (VhUserFolderKind::settings).folder;
    if (folder != juce::File())
        folder.createDirectory();
    return folder;
}

void install (const juce::File& folder, const juce::String& version)
{
    auto path = folder != juce::File() ? folder.getChildFile (fileName).getFullPathName() : juce::String();
    const auto* utf8 = path.toRawUTF8();
    // No folder, or a path that does not fit, leaves only standard output for the text.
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

    buildIdLine[0] = '\0';
    ::dl_iterate_phdr (findBuildId, nullptr);

    // The first backtrace loads its unwinder; do that now rather than inside a crash.
    ::backtrace (frames, 1);

    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof (alternateStack);
    ::sigaltstack (&stack, nullptr);

    vhHandleFatalSignals (writeCrashLog);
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
