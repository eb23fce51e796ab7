#include "softwaretests/SoftwareTestPlugins.h"

#include "softwaretests/VhSoftwareContext.h"
#include "support/CaptureStderr.h"
#include "support/FakePluginInstance.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr int twoInstancesBit = 1 << 2;
constexpr int closeCycles = 30;
constexpr int cyclesLimitMs = 600000;

struct SecondCopyClose : slotfixture::LoneSlot, ::testing::WithParamInterface<const char*>
{
};

/** Notes whether it was destroyed on the message thread. */
struct DeletionWitness : testfakes::FakePluginInstance
{
    explicit DeletionWitness (std::atomic<int>& where) : FakePluginInstance ("Witness"), deletedWhere (where) {}
    ~DeletionWitness() override { deletedWhere = juce::MessageManager::existsAndIsCurrentThread() ? 1 : 2; }

    std::atomic<int>& deletedWhere; // 0 not yet, 1 on the message thread, 2 elsewhere
};
} // namespace

// The framework's host hands only its own teardown of a VST3 plug-in to the message thread; the
// rest of the instance (its parameter timer among it) goes on the deleting thread. A second copy
// closed by the test thread must therefore be deleted there as a whole, not merely released there.
TEST (SecondCopyCloseThread, TheInstanceIsDeletedOnTheMessageThread)
{
    std::atomic<int> deletedWhere { 0 };
    std::atomic<bool> closed { false };
    vhstress::Fresh fresh (48000.0);
    fresh.instance = std::make_unique<DeletionWitness> (deletedWhere);
    std::thread tests ([&] {
        fresh.close();
        closed = true;
    });
    const bool ended = testsupport::waitUntil ("the close to return", [&] { return closed.load(); });
    tests.join();
    ASSERT_TRUE (ended);
    EXPECT_EQ (fresh.instance, nullptr);
    EXPECT_EQ (deletedWhere.load(), 1);
}

// TWO INSTANCES makes a second copy beside the one under test, plays both, moves the second's
// knobs and closes it, while the first goes on playing. Run as the child copy runs it (the tests
// on a thread of their own, every make and delete handed to the message thread), again and again:
// no close may crash, the first copy must still sound afterwards, and the plug-in's wrapper must
// never find one of its parts deleted while another is still held, neither as a second copy
// closes nor as the slot lets the first go.
TEST_P (SecondCopyClose, ClosesCleanlyCycleAfterCycle)
{
    const auto bundle = testplugins::zam (GetParam());
    load (bundle);
    const auto factory = softwarefixture::factoryFor (bundle);

    const CaptureStderr wrapperOutput;
    ASSERT_TRUE (wrapperOutput.capturing());

    std::atomic<bool> finished { false };
    std::vector<VhSoftwareResult> results;
    std::thread tests ([&] {
        for (int cycle = 0; cycle < closeCycles; ++cycle)
        {
            VhSoftwareResult result;
            VhSoftwareAnalyzer::runTests (slot, factory, {}, twoInstancesBit, result, {}, {}, {});
            results.push_back (result);
        }
        finished = true;
    });
    const bool ended = testsupport::waitUntil ("the close cycles to end", [&] { return finished.load(); }, cyclesLimitMs);
    tests.join();
    ASSERT_TRUE (ended);

    // The slot lets its copy go too, as a bench run's end does.
    slot.clear();

    ASSERT_EQ ((int) results.size(), closeCycles);
    for (const auto& result : results)
    {
        EXPECT_EQ (result.testFailure[2], "");
        EXPECT_TRUE (result.instTested);
        EXPECT_FALSE (result.instCloseBroken);
    }
    EXPECT_EQ (wrapperOutput.text().indexOf ("DPF warning"), -1) << wrapperOutput.text();
}

INSTANTIATE_TEST_SUITE_P (Zam, SecondCopyClose, ::testing::Values ("ZamGateX2", "ZamHeadX2"));
