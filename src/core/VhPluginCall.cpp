#include "core/VhPluginCall.h"

#include <atomic>
#include <mutex>

namespace
{
// A sequence lock: the writer makes the counter odd while it rewrites the texts, so a reader
// that sees the same even count before and after its copy has a whole mark. The texts are
// atomics so that a reader racing a writer on another thread is well defined.
std::atomic<unsigned> sequence { 0 };
std::atomic<bool> marked { false };
std::atomic<char> pluginText[VhPluginCall::pluginBytes];
std::atomic<char> stepText[VhPluginCall::stepBytes];
std::mutex writers;

template <size_t N>
void store (std::atomic<char> (&target)[N], const char* text)
{
    size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i + 1 < N; ++i)
        target[i].store (text[i], std::memory_order_relaxed);
    target[i].store ('\0', std::memory_order_relaxed);
}

template <size_t N>
void load (const std::atomic<char> (&source)[N], char (&out)[N])
{
    for (size_t i = 0; i < N; ++i)
        if ((out[i] = source[i].load (std::memory_order_relaxed)) == '\0')
            return;
    out[N - 1] = '\0';
}

void write (bool isMarked, const char* plugin, const char* step)
{
    const std::lock_guard lock (writers);
    const auto count = sequence.load (std::memory_order_relaxed);
    sequence.store (count + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    marked.store (isMarked, std::memory_order_relaxed);
    store (pluginText, plugin);
    store (stepText, step);
    sequence.store (count + 2, std::memory_order_release);
}
} // namespace

namespace VhPluginCall
{
void begin (const char* plugin, const char* step) noexcept
{
    write (true, plugin, step);
}

void end() noexcept
{
    write (false, "", "");
}

bool read (Record& record) noexcept
{
    // A few tries ride out a writer on another thread; a reader that interrupted the writer on
    // its own thread would never see the count settle, so it gives up.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto before = sequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        const bool isMarked = marked.load (std::memory_order_relaxed);
        load (pluginText, record.plugin);
        load (stepText, record.step);
        std::atomic_thread_fence (std::memory_order_acquire);
        if (sequence.load (std::memory_order_relaxed) == before)
            return isMarked;
    }
    return false;
}

Scope::Scope (const juce::String& plugin, const char* step)
    : hadPrevious (read (previous))
{
    begin (plugin.toRawUTF8(), step);
}

Scope::~Scope()
{
    if (hadPrevious)
        begin (previous.plugin, previous.step);
    else
        end();
}
} // namespace VhPluginCall
