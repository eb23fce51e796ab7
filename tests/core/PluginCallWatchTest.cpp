// The watch over calls into plug-ins: a call that does not come back is reported with its plug-in
// and call once the limit has passed, whichever code made the call.
#include "core/VhPluginCallWatch.h"
#include "core/VhSlotManager.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace
{
// Short, so that the tests need not wait long for a report, yet far above the 5 ms of the calls
// that must not be reported.
constexpr int shortLimitMs = 200;

// Keeps the last report and counts them all. The lock is there because the handler may be called
// on another thread than the one that waits in reports.
struct WatchReport
{
    std::mutex lock;
    juce::String plugin, call;
    int count = 0;

    VhPluginCallWatch::HangHandler handler()
    {
        // Captures this, so each test declares its report before the watch that calls the handler.
        return [this] (const juce::String& p, const juce::String& c)
        {
            const std::lock_guard<std::mutex> guard (lock);
            plugin = p;
            call = c;
            ++count;
        };
    }
    int reports()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return count;
    }
};
} // namespace

TEST (PluginCallWatch, ACallThatDoesNotReturnIsReportedOnceWithItsPluginAndCall)
{
    WatchReport report;
    std::promise<void> release;
    std::thread caller;
    {
        const VhPluginCallWatch watch (shortLimitMs, report.handler());
        caller = std::thread ([&, released = release.get_future()]
        {
            // Two calls are open on one thread, as when a plug-in is called from within another
            // call. The report has to name the inner one, which is where the thread is stuck.
            const VhPluginCallWatch::Mark outer ("setValueNotifyingHost", juce::String ("Outer"));
            const VhPluginCallWatch::Mark inner ("getStateInformation", juce::String ("Stuck Plugin"));
            released.wait();
        });

        // Messages are held while waiting, so the report has to come without the message thread's
        // help, as it must when that thread is the one that hangs.
        ASSERT_TRUE (testsupport::waitUntil ("the hang report", [&] { return report.reports() > 0; }, 20000,
                                             testsupport::WhileWaiting::holdMessages));
        release.set_value();
        caller.join();
    }
    EXPECT_EQ (report.plugin, "Stuck Plugin");
    EXPECT_EQ (report.call, "getStateInformation");
    // The outer call was open beyond the limit as well, but the one hang gives one report.
    EXPECT_EQ (report.count, 1);
}

TEST (PluginCallWatch, ARenderBlockThatHangsIsReportedAsProcessBlock)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
    slot.prepare (48000.0, 512);
    auto* plugin = slot.firstPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (testplugins::setByText (*plugin, "Mode", "Hang"));
    // Far beyond the limit of 200 ms, yet finite, so that the renderer can be joined.
    ASSERT_TRUE (testplugins::setByText (*plugin, "Hang Seconds", "3"));
    slot.prepare (48000.0, 512); // the hang comes on the first block after a preparation

    WatchReport report;
    {
        const VhPluginCallWatch watch (shortLimitMs, report.handler());
        std::thread renderer ([&]
        {
            const VhPluginSlot::Access access (slot);
            // The test sets no mark of its own here: the report has to come from the code that
            // renders the block.
            VhBlockRunner<float> runner (*access.processor(), { 512, VhChannelMode::left, {} });
            runner.process();
        });
        // An EXPECT, so that a missing report still leads on to the join; leaving the scope with
        // the thread unjoined would end the whole program.
        EXPECT_TRUE (testsupport::waitUntil ("the hang report", [&] { return report.reports() > 0; }, 20000,
                                             testsupport::WhileWaiting::holdMessages));
        renderer.join(); // the test effect's hang ends by itself
    }
    EXPECT_EQ (report.plugin, plugin->getName());
    EXPECT_EQ (report.call, "processBlock");
}

TEST (PluginCallWatch, CallsOnTwoThreadsAreWatchedEachOnItsOwn)
{
    // A stuck call stays reported while another thread keeps making short calls.
    {
        WatchReport report;
        std::promise<void> release;
        std::atomic<bool> stop { false };
        const VhPluginCallWatch watch (shortLimitMs, report.handler());
        std::thread stuck ([&, released = release.get_future()]
        {
            const VhPluginCallWatch::Mark mark ("processBlock", juce::String ("Stuck Plugin"));
            released.wait();
        });
        std::thread busy ([&]
        {
            while (! stop.load())
            {
                // The mark lives for one round of the loop, so each short call is timed afresh.
                // These calls must neither hide the stuck one nor add up to a hang.
                const VhPluginCallWatch::Mark mark ("processBlock", juce::String ("Busy Plugin"));
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });
        EXPECT_TRUE (testsupport::waitUntil ("the hang report", [&] { return report.reports() > 0; }, 20000,
                                             testsupport::WhileWaiting::holdMessages));
        // Both threads are told to end before either is joined, or the joins would not return.
        stop = true;
        release.set_value();
        busy.join();
        stuck.join();
        EXPECT_EQ (report.plugin, "Stuck Plugin");
    }

    // Calls that overlap on two threads and end in the other order leave nothing behind to report.
    {
        WatchReport report;
        const VhPluginCallWatch watch (shortLimitMs, report.handler());
        // The two promises fix the order: First begins, Second begins, First ends, Second ends.
        // The calls thus overlap without one lying inside the other.
        std::promise<void> secondIn, firstOut;
        std::thread first ([&, out = firstOut.get_future()]() mutable
        {
            // Held by pointer so that reset can end this call while the second one is still open.
            auto mark = std::make_unique<VhPluginCallWatch::Mark> ("processBlock", juce::String ("First"));
            std::thread second ([&]
            {
                const VhPluginCallWatch::Mark inner ("processBlock", juce::String ("Second"));
                secondIn.set_value();
                out.wait();
            });
            secondIn.get_future().wait();
            mark.reset();
            firstOut.set_value();
            second.join();
        });
        // The first thread joins the second before it ends, so both calls are over after this
        // line.
        first.join();
        // Waits 800 ms, four times the limit, so a mark left behind by either thread would have
        // been reported by now.
        juce::Thread::sleep (4 * shortLimitMs);
        EXPECT_EQ (report.reports(), 0) << report.plugin << " " << report.call;
    }
}
