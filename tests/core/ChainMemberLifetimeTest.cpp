// A chain member's plug-in keeps a pointer to the member's play head: whatever removes or
// replaces a member must end the plug-in while that play head still exists.

#include <gtest/gtest.h>

#include "core/VhPluginSlot.h"
#include "support/FakePluginInstance.h"
#include "support/SlotFixture.h"

#include <memory>
#include <vector>

namespace
{
/** What a plug-in saw of its play head when it was destroyed. */
struct LastLook
{
    juce::String plugin;
    bool playHeadAlive = false;  // only known for TrackedPlayHead
    bool positionRead = false;   // getPosition answered with a sample position
};

using Looks = std::vector<LastLook>;

/** A play head that notes its own end. */
struct TrackedPlayHead : VhPlayHead
{
    explicit TrackedPlayHead (std::shared_ptr<bool> aliveFlag) : VhPlayHead (48000.0, 120.0), alive (std::move (aliveFlag))
    {
        *alive = true;
    }
    ~TrackedPlayHead() override { *alive = false; }

    std::shared_ptr<bool> alive;
};

/** A plug-in that asks its play head for the position as it is destroyed, as a plug-in that
    logs its last transport state would. */
struct PlayHeadReader : testfakes::FakePluginInstance
{
    PlayHeadReader (const juce::String& name, Looks& looksSeen, std::shared_ptr<bool> headAlive = {})
        : FakePluginInstance (name), looks (looksSeen), alive (std::move (headAlive))
    {
    }

    ~PlayHeadReader() override
    {
        LastLook look { getName() };
        look.playHeadAlive = alive != nullptr && *alive;
        if (alive == nullptr || *alive)
            if (auto* head = getPlayHead())
                if (const auto position = head->getPosition())
                    look.positionRead = position->getTimeInSamples().hasValue();
        looks.push_back (look);
    }

    Looks& looks;
    std::shared_ptr<bool> alive;
};

VhPluginSlot::Member trackedMember (const juce::String& name, Looks& looks)
{
    auto alive = std::make_shared<bool> (false);
    VhPluginSlot::Member member;
    member.playHead = std::make_unique<TrackedPlayHead> (alive);
    member.instance = std::make_unique<PlayHeadReader> (name, looks, alive);
    member.instance->setPlayHead (member.playHead.get());
    return member;
}

void addReader (VhPluginSlot& slot, const juce::String& name, Looks& looks, int position)
{
    juce::String error;
    EXPECT_TRUE (slot.addInstance (std::make_unique<PlayHeadReader> (name, looks), {}, {}, position, &error)) << error;
}

using SlotFixture = slotfixture::LoneSlot;
} // namespace

TEST (ChainMember, APlugInEndsBeforeItsPlayHeadWhenItsMemberIsOverwrittenOrDestroyed)
{
    Looks looks;
    {
        auto first = trackedMember ("first", looks);
        auto second = trackedMember ("second", looks);
        first = std::move (second); // what erasing from the middle of the chain does
        ASSERT_EQ (looks.size(), 1u);
        EXPECT_EQ (looks[0].plugin, "first");
        EXPECT_TRUE (looks[0].playHeadAlive);
        EXPECT_EQ (first.instance->getPlayHead(), first.playHead.get());
    }
    ASSERT_EQ (looks.size(), 2u);
    EXPECT_EQ (looks[1].plugin, "second");
    EXPECT_TRUE (looks[1].playHeadAlive);
}

TEST_F (SlotFixture, EveryEditThatDropsAMemberEndsItsPlugInWhileItsPlayHeadIsThere)
{
    struct Case
    {
        const char* what;
        std::function<void (VhPluginSlot&, Looks&)> edit;
        const char* dropped;
    };
    const Case cases[] = {
        { "remove the first of three", [] (VhPluginSlot& s, Looks&) { s.removeMember (0); }, "one" },
        { "remove the middle one", [] (VhPluginSlot& s, Looks&) { s.removeMember (1); }, "two" },
        { "replace the first", [] (VhPluginSlot& s, Looks& l) { addReader (s, "new", l, 0); }, "one" },
        { "move, then remove", [] (VhPluginSlot& s, Looks&) { s.moveMember (2, 0); s.removeMember (0); }, "three" },
    };

    for (const auto& c : cases)
    {
        Looks looks;
        addReader (slot, "one", looks, -1);
        addReader (slot, "two", looks, 1);
        addReader (slot, "three", looks, 2);
        ASSERT_EQ (slot.memberCount(), 3) << c.what;

        c.edit (slot, looks);
        ASSERT_EQ (looks.size(), 1u) << c.what;
        EXPECT_EQ (looks[0].plugin, c.dropped) << c.what;
        EXPECT_TRUE (looks[0].positionRead) << c.what;
        for (const auto& member : slot.members())
            EXPECT_EQ (member.instance->getPlayHead(), member.playHead.get()) << c.what;

        const auto remaining = (size_t) slot.memberCount();
        slot.clear();
        ASSERT_EQ (looks.size(), 1u + remaining) << c.what;
        for (const auto& look : looks)
            EXPECT_TRUE (look.positionRead) << c.what << ": " << look.plugin;
    }
}
