#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/VhPlayHead.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VhEditorWindow;

/** One of the two things the program measures: a single VST3 plug-in or a series chain of up
    to six. It keeps each member's play head, bypass flag and editor window, and carries the
    slot lock that serialises edits against renders.

    The processor a render runs (the A-minus-B override, else the chain, else the only member),
    the rate and block size it was prepared at and the real-time flag are reached only through
    an Access, which holds the slot lock for as long as it lives: no edit can swap or free the
    processor under it.

    Every edit runs in one order: drop the override, onAboutToChange, take the lock, change,
    rebuild the chain processor, release the lock, onChange. The callbacks never run with the
    lock held. Edits, editor windows, member queries and callbacks belong to the message thread. */
class VhPluginSlot
{
public:
    static constexpr int maxMembers = 6;

    /** Destroyed (or overwritten by a move) in the order: editor window, path, description,
        plug-in instance, play head; the plug-in uses its play head until it is gone. The plug-in
        goes through vhDeletePluginInstance, on the message thread. */
    struct Member
    {
        Member();
        Member (Member&&) noexcept;
        Member& operator= (Member&&) noexcept;
        ~Member();

        std::unique_ptr<VhPlayHead> playHead;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::PluginDescription description;
        juce::String path;
        bool bypassed = false;
        std::unique_ptr<VhEditorWindow> editorWindow;
    };

    /** The slot's render door. Holds the slot lock from construction to destruction; with
        std::try_to_lock it takes the lock only when it is free at once (holdsLock() tells), and
        every processor query then answers nullptr. */
    class Access
    {
    public:
        explicit Access (VhPluginSlot& slot);
        Access (VhPluginSlot& slot, std::try_to_lock_t);
        ~Access();

        Access (const Access&) = delete;
        Access& operator= (const Access&) = delete;

        bool holdsLock() const noexcept { return held; }

        /** What renders run: the override, else the chain, else the first member; or nullptr. */
        juce::AudioPluginInstance* processor() const;
        /** The slot's own plug-ins (the chain, else the first member), ignoring an override. */
        juce::AudioPluginInstance* ownProcessor() const;
        /** The slot's first member's plug-in (for its controls), read under the lock; or nullptr. */
        juce::AudioPluginInstance* firstMember() const;

        double sampleRate() const noexcept { return slot.sampleRate; }
        int blockSize() const noexcept { return slot.blockSize; }

        bool isNonRealtime() const noexcept { return slot.nonRealtime; }
        /** Takes effect at the next rePrepare. */
        void setNonRealtime (bool flag) noexcept { slot.nonRealtime = flag; }

        /** Prepares every processor of the slot at a new rate and block size, as prepare() does. */
        void rePrepare (double sampleRate, int blockSize);

        /** Rewinds every member's play head to the start. */
        void resetPlayHeads();

        int slotIndex() const noexcept { return slot.index; }
        juce::String slotName() const { return slot.getDisplayName(); }

    private:
        VhPluginSlot& slot;
        bool held = false;
    };

    VhPluginSlot (juce::AudioPluginFormatManager& formatManager, int index);
    ~VhPluginSlot();

    VhPluginSlot (const VhPluginSlot&) = delete;
    VhPluginSlot& operator= (const VhPluginSlot&) = delete;

    // Queries (message thread, no lock taken). The members' plug-ins are for their parameters,
    // state and editors; renders go through an Access.
    juce::AudioPluginInstance* firstPlugin() const;
    const std::vector<Member>& members() const noexcept { return chainMembers; }
    int memberCount() const;
    bool isMemberBypassed (int i) const;
    bool isMemberEditorOpen (int i) const;
    bool hasOverride() const noexcept { return overrideProcessor != nullptr; }
    const juce::PluginDescription& getFirstDescription() const;
    juce::String getFormatName() const;
    int getLatencySamples() const;
    juce::String getDisplayName() const;
    bool isVisible() const noexcept { return visible; }
    void setVisible (bool flag) noexcept { visible = flag; }
    /** Whether loading prepares a new plug-in (the default) or only sets its channel layout, for
        a slot that looks at what it loads and never plays it. */
    void setPreparesOnLoad (bool flag) noexcept { preparesOnLoad = flag; }
    void notifyChanged();

    // Edits
    bool loadFromPath (const juce::String& path, juce::String& error, int position);
    bool loadFromDescription (const juce::PluginDescription& description, juce::String& error, int position);
    bool addInstance (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::PluginDescription& description,
                      const juce::String& path, int position, juce::String* error = nullptr);
    void setSingleInstance (std::unique_ptr<juce::AudioPluginInstance> instance, double sampleRate);
    void setBypassed (int i, bool flag);
    void moveMember (int from, int to);
    void removeMember (int i);
    void clear();
    void setOverride (std::unique_ptr<juce::AudioPluginInstance> processor, const juce::String& name);
    void prepare (double sampleRate, int blockSize);
    /** prepare() for the message thread: gives up and returns false when the lock is not free
        within waitMs. A render may hold the lock for as long as its plug-in takes, and a hung
        plug-in for ever; the window must stay able to answer (and to close) meanwhile. */
    bool prepareWithin (double sampleRate, int blockSize, int waitMs);
    void resetPlayHeads();
    void showEditor (int i);
    void closeEditor (int i);
    void closeAllEditors();

    static bool checkStereoLayout (juce::AudioPluginInstance& instance, const juce::String& name, juce::String& error);

    std::function<void()> onChange;
    std::function<void()> onAboutToChange;
    const int index;

private:
    // The manager builds slot A's A-minus-B processor, which locks both slots and runs their
    // own processors.
    friend class VhSlotManager;

    juce::AudioPluginInstance* currentProcessor() const;
    juce::AudioPluginInstance* chainOrFirstPlugin() const;
    bool createAndAdd (const juce::PluginDescription& description, const juce::String& path, int position,
                       juce::String& error);
    void beginEdit();
    void rebuildChain();
    void prepareNewInstance (juce::AudioPluginInstance& instance);
    bool refuseIfChainFull (int position, juce::String* error) const;
    bool acceptsIntoChain (juce::AudioPluginInstance& instance, int position) const;

    juce::AudioPluginFormatManager* const formatManager;
    std::vector<Member> chainMembers;
    std::unique_ptr<juce::AudioPluginInstance> chainProcessor;
    std::unique_ptr<juce::AudioPluginInstance> overrideProcessor;
    juce::String overrideName;
    juce::CriticalSection lock;
    bool nonRealtime = false;
    bool visible = true;
    bool preparesOnLoad = true;
    double sampleRate = 48000.0;
    int blockSize = 512;
};
