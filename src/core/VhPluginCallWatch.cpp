#include "core/VhPluginCallWatch.h"

std::atomic<VhPluginCallWatch*> VhPluginCallWatch::active { nullptr };

VhPluginCallWatch::VhPluginCallWatch (int limitMs, HangHandler hangHandler)
    : limit (juce::jmax (1, limitMs)), onHang (std::move (hangHandler))
{
    VhPluginCallWatch* none = nullptr;
    armed = active.compare_exchange_strong (none, this);
    if (armed)
        thread = std::thread ([this] { watchCalls(); });
}

VhPluginCallWatch::~VhPluginCallWatch()
{
    if (! armed)
        return;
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
    outerCall = currentCall;
    outerPlugin = currentPlugin;
    currentCall = call;
    currentPlugin = plugin;
    callStart = juce::Time::getMillisecondCounter();
}

void VhPluginCallWatch::leave (const char* outerCall, const juce::String& outerPlugin)
{
    const std::lock_guard<std::mutex> guard (lock);
    currentCall = outerCall;
    currentPlugin = outerPlugin;
    callStart = juce::Time::getMillisecondCounter();
}

void VhPluginCallWatch::watchCalls()
{
    // A quarter of the limit between looks keeps the report within 25 % of the limit.
    const auto pollInterval = std::chrono::milliseconds (juce::jlimit (1, 250, limit / 4));

    std::unique_lock<std::mutex> guard (lock);
    while (! stopping)
    {
        wake.wait_for (guard, pollInterval);
        if (stopping || currentCall == nullptr || juce::Time::getMillisecondCounter() - callStart < (juce::uint32) limit)
            continue;

        const juce::String call (currentCall);
        const auto plugin = currentPlugin;
        guard.unlock();
        onHang (plugin, call);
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
