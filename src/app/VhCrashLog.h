#pragma once

#include <juce_core/juce_core.h>

#include <ctime>

// The crash log "KELDARA_crash.log". A fatal signal (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS)
// appends one block to it and then prints the same text to standard output: a line naming the
// hosted plug-in and the step when a plug-in call was marked (core/VhPluginCall.h), a header line
// with the local time and the program's version, the program's build id, one line per stack frame
// (module and offset, for addr2line, where no exported symbol names it), and an empty line; every
// line in the file ends with CR LF. The file is written whole before standard output, which may be
// closed or stalled. The handler runs inside the signal handler, so everything it needs is prepared
// by install() and it only makes async-signal-safe calls.
namespace VhCrashLog
{
inline constexpr const char* fileName = "KELDARA_crash.log";

/** The folder that holds the program's executable when that folder is writable, otherwise the
    settings folder (created when missing); a null File when there is neither. */
juce::File defaultFolder();

/** Prepares the log in folder (none for a null File: the text then goes to standard output only)
    and installs the handler for the fatal signals. */
void install (const juce::File& folder, const juce::String& version);

/** Writes a time as "7 Mar 2026 4:05:09pm": the clock time t shifted by utcOffsetSeconds, without
    any library call, so that the signal handler can use it. Returns the length written (the text
    is null-terminated and cut to fit size). */
size_t formatTime (std::time_t t, long utcOffsetSeconds, char* out, size_t size);
} // namespace VhCrashLog
