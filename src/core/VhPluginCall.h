#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The hosted plug-in the program is calling right now and the step it is in ("loading",
// "preparing", ...). Callers mark a call around anything that runs a plug-in's code; a crash
// handler or a watchdog thread reads the mark to say which plug-in was busy. The mark lives in
// fixed-size buffers, so reading it takes no allocation and no lock and is safe in a signal
// handler. One mark serves the whole process: the message thread's bench steps set it.
namespace VhPluginCall
{
inline constexpr size_t pluginBytes = 256;
inline constexpr size_t stepBytes = 64;

/** A copy of the mark; both texts are null-terminated UTF-8, cut to fit. */
struct Record
{
    char plugin[pluginBytes] = {};
    char step[stepBytes] = {};
};

/** Marks a call of plugin in step until end() or the next begin(). */
void begin (const char* plugin, const char* step) noexcept;

/** Clears the mark: no plug-in call is in progress. */
void end() noexcept;

/** Copies the mark into record; false when no call is marked (or the mark is being rewritten by
    the very thread that reads it). Async-signal-safe. */
bool read (Record& record) noexcept;

/** Marks a call for the lifetime of the object, then puts back the mark that was there before
    (so that marks may nest). */
class Scope
{
public:
    Scope (const juce::String& plugin, const char* step);
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

private:
    Record previous;
    bool hadPrevious;
};
} // namespace VhPluginCall
