#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/VhEditorWindow.h"
#include "core/VhPlayHead.h"

#include <functional>
#include <memory>
#include <vector>

/** One of the two things the program measures: a single VST3 plug-in or a series chain of up
    to six. It hands every consumer one processor to run (currentProcessor), keeps each
    member's play head, bypass flag and editor window, and carries the slot lock that
    serialises edits against renders.

    Every edit runs in one order: drop the override, onAboutToChange, take the lock, change,
    rebuild the chain processor, release the lock, onChange. The callbacks never run with the
    lock held. Edits, editor windows and callbacks belong to the message thread. */
class VhPluginSlot
{
public:
    static constexpr int maxMembers = 6;

    struct Member
    {
        Member() = default;
        Member (Member&&) noexcept = default;
        Member& operator= (Member&&) noexcept = default;

        std::unique_ptr<VhPlayHead> playHead;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::PluginDescription description;
        juce::String path;
        bool bypassed = false;
        std::unique_ptr<VhEditorWindow> editorWindow;
    };

    VhPluginSlot (juce::AudioPluginFormatManager& formatManager, int index);
    ~VhPluginSlot();

    VhPluginSlot (const VhPluginSlot&) = delete;
    VhPluginSlot& operator= (const VhPluginSlot&) = delete;

    // Queries (no lock taken)
    juce::AudioPluginInstance* currentProcessor() const;
    juce::AudioPluginInstance* chainOrFirstPlugin() const;
    juce::AudioPluginInstance* firstPlugin() const;
    int memberCount() const;
    bool isMemberBypassed (int i) const;
    bool isMemberEditorOpen (int i) const;
    const juce::PluginDescription& getFirstDescription() const;
    juce::String getFormatName() const;
    int getLatencySamples() const;
    juce::String getDisplayName() const;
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
    void resetPlayHeads();
    void showEditor (int i);
    void closeEditor (int i);
    void closeAllEditors();

    static bool checkStereoLayout (juce::AudioPluginInstance& instance, const juce::String& name, juce::String& error);

    std::function<void()> onChange;
    std::function<void()> onAboutToChange;
    const int index;
    bool nonRealtime = false;
    juce::AudioPluginFormatManager* const formatManager;
    std::vector<Member> members;
    std::unique_ptr<juce::AudioPluginInstance> chainProcessor;
    std::unique_ptr<juce::AudioPluginInstance> overrideProcessor;
    juce::String overrideName;
    juce::CriticalSection lock;
    bool visible = true;
    double sampleRate = 48000.0;
    int blockSize = 512;

private:
    bool createAndAdd (const juce::PluginDescription& description, const juce::String& path, int position,
                       juce::String& error);
    void beginEdit();
    void rebuildChain();
    void prepareNewInstance (juce::AudioPluginInstance& instance);
    bool refuseIfChainFull (int position, juce::String* error) const;
    bool acceptsIntoChain (juce::AudioPluginInstance& instance, int position) const;
    void takeOutMember (int i);
};
