/*
 * Keeps one map entry per thread with the marked call it is in and that call's start time, and has
 * a background thread poll the map for a call that has run too long. A Mark reads the active watch
 * once, swaps its own call in through enter, which hands back the call it displaced, and has leave
 * restore that one. One mutex guards the map and the stop flag, while the pointer to the active
 * watch is atomic so that marks find it without locking.
 */
#include "core/VhPluginCallWatch.h"

#include <algorithm>

std::atomic<VhPluginCallWatch*> VhPluginCallWatch::active { nullptr };

VhPluginCallWatch::VhPluginCallWatch (int limitMs, HangHandler hangHandler)
    : limit (juce::jmax (1, limitMs)), onHang (std::move (hangHandler))
{
    VhPluginCallWatch* none = nullptr;
    // Succeeds only while no watch is active; a second watch stays unarmed and starts no thread.
    armed = active.compare_exchange_strong (none, this);
    if (armed)
        thread = std::thread ([this] { watchCalls(); });
}

VhPluginCallWatch::~VhPluginCallWatch()
{
    // An unarmed watch has no thread to join and must not clear the pointer, which belongs to
    // another watch.
    if (! armed)
        return;
    // Cleared first, so that marks made from here on find no watch while the thread is stopped and
    // joined.
    active.store (nullptr);
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void VhPluginCallWatch::enter (const char* call, const juce::String& plugin, const char*& outerCall,
                               juce::String& outerPlugin)
{
    const std::lock_guard<std::mutex> guard (lock);
    auto& current = calls[std::this_thread::get_id()];
    outerCall = current.call;
    outerPlugin = current.plugin;
    current = { call, plugin, juce::Time::getMillisecondCounter() };
}

void VhPluginCallWatch::leave (const char* outerCall, const juce::String& outerPlugin)
{
    const std::lock_guard<std::mutex> guard (lock);
    auto& current = calls[std::this_thread::get_id()];
    // A thread out of every call keeps its entry, marked as in none: a render marks a call per
    // block, and would otherwise make and free an entry each time.
    if (outerCall == nullptr)
        current.call = nullptr;
    else
        current = { outerCall, outerPlugin, juce::Time::getMillisecondCounter() };
}

void VhPluginCallWatch::watchCalls()
{
    // A quarter of the limit between looks keeps the report within 25 % of the limit.
    const auto pollInterval = std::chrono::milliseconds (juce::jlimit (1, 250, limit / 4));

    std::unique_lock<std::mutex> guard (lock);
    while (! stopping)
    {
        // Gives up the lock while it sleeps, so that threads can enter and leave calls. An early
        // wake-up only costs one more look.
        wake.wait_for (guard, pollInterval);
        if (stopping)
            continue;
        const auto now = juce::Time::getMillisecondCounter();
        // The unsigned difference stays right when the counter wraps: a start of 0xFFFFFFF0 and a
        // now of 0x10 give 32 ms.
        const auto stuck = std::find_if (calls.begin(), calls.end(), [&] (const auto& entry)
                                         { return entry.second.call != nullptr && now - entry.second.start >= (juce::uint32) limit; });
        if (stuck == calls.end())
            continue;

        // Copied while the lock is held, since the entry may change once it is released. The
        // handler runs unlocked, so that marks on other threads are not held up by it.
        const juce::String call (stuck->second.call);
        const auto plugin = stuck->second.plugin;
        guard.unlock();
        onHang (plugin, call);
        // Ends the thread, which is why a watch reports at most one call.
        return;
    }
}

VhPluginCallWatch::Mark::Mark (const char* call, const juce::String& plugin)
    : watch (active.load())
{
    if (watch != nullptr)
        watch->enter (call, plugin, outerCall, outerPlugin);
}

VhPluginCallWatch::Mark::Mark (const char* call, const juce::AudioProcessor& plugin)
    : watch (active.load())
{
    if (watch != nullptr)
        watch->enter (call, plugin.getName(), outerCall, outerPlugin);
}

VhPluginCallWatch::Mark::~Mark()
{
    if (watch != nullptr)
        watch->leave (outerCall, outerPlugin);
}
