#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

/** Notices a call into a plug-in that never returns. While a watch exists, the code that calls
    plug-ins marks each call (Mark); the watch's own thread calls onHang once, with the plug-in's
    name and the call, when one call has lasted limitMs. Each thread's calls are watched on their
    own, so measurements that run side by side neither hide nor prolong each other's calls. onHang
    runs on the watch's thread while the stuck call still runs, so it must not wait for it: a caller
    that cannot go on ends the process.

    One watch at a time: a second one made while the first exists watches nothing, and the watch
    must outlive every mark made while it exists. Without a watch a Mark costs one atomic load. */
class VhPluginCallWatch
{
public:
    using HangHandler = std::function<void (const juce::String& plugin, const juce::String& call)>;

    VhPluginCallWatch (int limitMs, HangHandler onHang);
    ~VhPluginCallWatch();

    int limitMs() const { return limit; }

    /** Marks the current thread as inside call of a plug-in for the mark's lifetime. A mark made
        inside another stands for the inner call; when it ends the outer call counts again, from
        then on. call must be a text that lives as long as the program (a literal). */
    class Mark
    {
    public:
        Mark (const char* call, const juce::String& plugin);
        Mark (const char* call, const juce::AudioProcessor& plugin);
        ~Mark();

    private:
        VhPluginCallWatch* watch;
        const char* outerCall = nullptr;
        juce::String outerPlugin;

        JUCE_DECLARE_NON_COPYABLE (Mark)
    };

private:
    void enter (const char* call, const juce::String& plugin, const char*& outerCall, juce::String& outerPlugin);
    void leave (const char* outerCall, const juce::String& outerPlugin);
    void watchCalls();

    const int limit;
    const HangHandler onHang;

    /** The call a thread is in (none: nullptr) and since when. */
    struct ThreadCall
    {
        const char* call = nullptr;
        juce::String plugin;
        juce::uint32 start = 0;
    };

    std::mutex lock; // guards the fields below
    std::map<std::thread::id, ThreadCall> calls; // threads that made a marked call while the watch exists
    bool stopping = false;
    std::condition_variable wake;

    bool armed = false;
    std::thread thread;

    static std::atomic<VhPluginCallWatch*> active;

    JUCE_DECLARE_NON_COPYABLE (VhPluginCallWatch)
};
