/*
 * Holds an ordered list of plug-ins with their play heads, editors and bypass flags, and presents
 * them as one processor: the override if there is one, else the chain wrapper, else the first
 * plug-in. Both load paths meet in createAndAdd and then addInstance, which checks the new
 * instance before it touches the list. An edit drops the override and tells the listener through
 * beginEdit, changes the members under the lock, remakes the wrapper with rebuildChain and calls
 * notifyChanged after unlocking. The wrapper is given plain pointers to the instances, so it has
 * to go before any of them is deleted.
 */
#include "core/VhPluginSlot.h"

#include "core/VhChainProcessor.h"
#include "core/VhEditorWindow.h"
#include "core/VhHostUsablePath.h"
#include "core/VhPluginBinaryCheck.h"
#include "core/VhPluginFilesAt.h"
#include "core/VhPluginInstanceDelete.h"

namespace
{
juce::String chainFullText()
{
    return "A chain holds at most " + juce::String (VhPluginSlot::maxMembers) + " plugins";
}

// Static, so that the reference getFirstDescription returns for an empty slot stays valid.
const juce::PluginDescription& emptyDescription()
{
    static const juce::PluginDescription empty;
    return empty;
}
} // namespace

VhPluginSlot::Member::Member() = default;
// Moving hands over the owning pointers only, so the plug-in, its play head and its editor window
// keep their addresses while the vector shifts its members, and pointers between them stay good.
VhPluginSlot::Member::Member (Member&&) noexcept = default;

VhPluginSlot::Member& VhPluginSlot::Member::operator= (Member&& other) noexcept
{
    // Assigning a member to itself would otherwise delete the plug-in it is meant to keep.
    if (this == &other)
        return *this;

    // What this member held goes first, in the order its destructor uses: the plug-in keeps a
    // pointer to its play head (and its editor to the plug-in), so a member-wise assignment,
    // which would replace the play head first, would leave the old plug-in pointing at a freed one.
    editorWindow.reset();
    path = {};
    description = {};
    vhDeletePluginInstance (std::move (instance));
    playHead.reset();

    playHead = std::move (other.playHead);
    instance = std::move (other.instance);
    description = std::move (other.description);
    path = std::move (other.path);
    bypassed = other.bypassed;
    editorWindow = std::move (other.editorWindow);
    return *this;
}
VhPluginSlot::Member::~Member()
{
    // The plug-in goes before the play head it points to, and after its editor.
    editorWindow.reset();
    vhDeletePluginInstance (std::move (instance));
}

//==============================================================================
VhPluginSlot::Access::Access (VhPluginSlot& s) : slot (s), held (true)
{
    slot.lock.enter();
}

// Never waits: when another thread has the lock, held stays false, the accessors return nullptr
// and rePrepare and resetPlayHeads do nothing.
VhPluginSlot::Access::Access (VhPluginSlot& s, std::try_to_lock_t) : slot (s), held (s.lock.tryEnter())
{
}

VhPluginSlot::Access::~Access()
{
    // Only a lock that was really taken may be given back.
    if (held)
        slot.lock.exit();
}

juce::AudioPluginInstance* VhPluginSlot::Access::processor() const
{
    // The pointer is protected from edits on other threads only while this Access lives, so it
    // must not be kept beyond it.
    return held ? slot.currentProcessor() : nullptr;
}

juce::AudioPluginInstance* VhPluginSlot::Access::ownProcessor() const
{
    return held ? slot.chainOrFirstPlugin() : nullptr;
}

juce::AudioPluginInstance* VhPluginSlot::Access::firstMember() const
{
    return held ? slot.firstPlugin() : nullptr;
}

void VhPluginSlot::Access::rePrepare (double rate, int block)
{
    if (held)
        slot.prepare (rate, block);
}

void VhPluginSlot::Access::resetPlayHeads()
{
    if (held)
        slot.resetPlayHeads();
}

//==============================================================================
VhPluginSlot::VhPluginSlot (juce::AudioPluginFormatManager& formats, int slotIndex)
    : index (slotIndex), formatManager (&formats)
{
}

VhPluginSlot::~VhPluginSlot()
{
    // clear() also runs onAboutToChange and onChange, so whatever those callbacks use must still
    // exist when the slot is destroyed.
    clear();
}

//==============================================================================
juce::AudioPluginInstance* VhPluginSlot::currentProcessor() const
{
    // The override hides the slot's own plug-ins until setOverride is given nullptr, which
    // beginEdit does before an edit.
    if (overrideProcessor != nullptr)
        return overrideProcessor.get();
    return chainOrFirstPlugin();
}

juce::AudioPluginInstance* VhPluginSlot::chainOrFirstPlugin() const
{
    if (chainProcessor != nullptr)
        return chainProcessor.get();
    return firstPlugin();
}

juce::AudioPluginInstance* VhPluginSlot::firstPlugin() const
{
    return chainMembers.empty() ? nullptr : chainMembers.front().instance.get();
}

int VhPluginSlot::memberCount() const
{
    return (int) chainMembers.size();
}

bool VhPluginSlot::isMemberBypassed (int i) const
{
    return i >= 0 && i < memberCount() && chainMembers[(size_t) i].bypassed;
}

bool VhPluginSlot::isMemberEditorOpen (int i) const
{
    return i >= 0 && i < memberCount() && chainMembers[(size_t) i].editorWindow != nullptr;
}

const juce::PluginDescription& VhPluginSlot::getFirstDescription() const
{
    // Refers to the member's own description, so the reference is good only until the list
    // changes.
    return chainMembers.empty() ? emptyDescription() : chainMembers.front().description;
}

juce::String VhPluginSlot::getFormatName() const
{
    return chainMembers.empty() ? juce::String() : chainMembers.front().description.pluginFormatName;
}

// Delays add up along the chain, and bypassed members count as none: 64 and 128 samples with the
// second one bypassed give 64.
int VhPluginSlot::getLatencySamples() const
{
    int latency = 0;
    for (const auto& member : chainMembers)
        if (! member.bypassed)
            latency += member.instance->getLatencySamples();
    return latency;
}

juce::String VhPluginSlot::getDisplayName() const
{
    if (overrideName.isNotEmpty())
        return overrideName;

    juce::StringArray names;
    // Two members with the second bypassed read "A > B (off)"; a single bypassed member gets no
    // suffix.
    for (const auto& member : chainMembers)
        names.add (member.description.name + (member.bypassed && chainMembers.size() >= 2 ? " (off)" : ""));
    return names.joinIntoString (" > ");
}

void VhPluginSlot::notifyChanged()
{
    if (onChange)
        onChange();
}

//==============================================================================
bool VhPluginSlot::loadFromPath (const juce::String& path, juce::String& error, int position)
{
    // A relative path is resolved against the working directory; an absolute one is taken as it
    // is.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    // An empty path would resolve to the working directory itself, which exists, so it needs its
    // own test.
    if (path.isEmpty() || ! file.exists())
    {
        error = "File not found: " + path;
        return false;
    }

    auto files = pluginFilesAt (file, *formatManager);
    // A folder with several plug-ins is refused with their names rather than one of them being
    // picked.
    if (files.size() > 1)
    {
        juce::StringArray names;
        for (const auto& f : files)
            names.add (juce::File (f).getFileName());
        error = "More than one plugin in " + path + ": " + names.joinIntoString (", ");
        return false;
    }

    // Each file is checked before the scan below opens it, and the first problem ends the load
    // with its text in error.
    for (auto& f : files)
    {
        f = vhHostUsablePath (f);
        if (error = vhPluginBinaryProblem (f); error.isNotEmpty())
            return false;
    }

    juce::KnownPluginList scanned;
    juce::OwnedArray<juce::PluginDescription> found;
    if (! files.isEmpty())
        scanned.scanAndAddDragAndDroppedFiles (*formatManager, files, found);

    if (found.isEmpty())
    {
        error = "No plugin found at " + path;
        return false;
    }

    // One file can describe several plug-ins; the first one found is loaded, and the path is kept
    // as the caller wrote it.
    return createAndAdd (*found.getFirst(), path, position, error);
}

bool VhPluginSlot::loadFromDescription (const juce::PluginDescription& description, juce::String& error, int position)
{
    const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (description.fileOrIdentifier).getFullPathName();
    return createAndAdd (description, path, position, error);
}

bool VhPluginSlot::createAndAdd (const juce::PluginDescription& description, const juce::String& path, int position,
                                 juce::String& error)
{
    // Tested before the plug-in is created, to spare a pointless load. addInstance tests again
    // because it also takes instances that did not come through here.
    if (refuseIfChainFull (position, &error))
        return false;
    if (error = vhPluginBinaryProblem (description.fileOrIdentifier); error.isNotEmpty())
        return false;

    juce::String createError;
    auto instance = formatManager->createPluginInstance (description, sampleRate, blockSize, createError);
    if (instance == nullptr)
    {
        error = createError.isNotEmpty() ? createError : "Could not create an instance of " + description.name;
        return false;
    }
    return addInstance (std::move (instance), description, path, position, &error);
}

// A negative position replaces the whole slot, the index of a member replaces that member, and an
// index at or past the end appends. With two members, -1 leaves only the new one, 1 replaces the
// second, and 2 or 7 adds a third.
bool VhPluginSlot::addInstance (std::unique_ptr<juce::AudioPluginInstance> instance,
                                const juce::PluginDescription& description, const juce::String& path,
                                int position, juce::String* error)
{
    if (instance == nullptr)
    {
        if (error != nullptr)
            *error = "No plugin was given to load";
        return false;
    }

    // Every check runs on the new instance before anything in the slot changes, so a refused
    // load or replacement leaves the slot exactly as it was.
    if (refuseIfChainFull (position, error))
        return false;

    // Asks for stereo before the checks, so that the channel counts they read reflect the
    // plug-in's answer to that request.
    prepareNewInstance (*instance);

    const auto name = description.name.isNotEmpty() ? description.name : instance->getName();
    juce::String refusal;
    // checkStereoLayout writes the refusal itself when it fails, so the chain test runs only for a
    // layout that passed.
    if (checkStereoLayout (*instance, name, refusal) && ! acceptsIntoChain (*instance, position))
        refusal = "An instrument is tested on its own, not in a chain";

    if (refusal.isNotEmpty())
    {
        // Undoes the preparation that prepareNewInstance may have done; the slot has not been
        // touched yet.
        instance->releaseResources();
        if (error != nullptr)
            *error = refusal;
        return false;
    }

    Member member;
    // The play head needs a positive rate, so 48000 stands in when the slot has none; prepare()
    // likewise passes on only positive rates.
    member.playHead = std::make_unique<VhPlayHead> (sampleRate > 0.0 ? sampleRate : 48000.0, 120.0);
    member.description = description;
    if (member.description.name.isEmpty())
        instance->fillInPluginDescription (member.description);
    member.path = path;
    // The instance keeps a plain pointer to the play head, so both go into the same member, which
    // deletes them in the right order.
    instance->setPlayHead (member.playHead.get());
    member.instance = std::move (instance);

    // clear() calls beginEdit itself, so either branch announces the edit once. Replacing the
    // whole slot reports two changes: the emptied slot, then the new plug-in.
    if (position < 0)
        clear();
    else
        beginEdit();

    const bool replaces = position >= 0 && position < memberCount();
    // The editor belongs to the plug-in about to be deleted, so its window has to close first.
    if (replaces)
        closeEditor (position);

    {
        const juce::ScopedLock sl (lock);
        if (replaces)
        {
            // Must go before the erase, which deletes a plug-in the wrapper still points to.
            chainProcessor.reset();
            chainMembers[(size_t) position].instance->releaseResources();
            chainMembers.erase (chainMembers.begin() + position);
            // Inserting at the erased index keeps the order of the others: replacing index 1 of A,
            // B, C by D gives A, C and then A, D, C.
            chainMembers.insert (chainMembers.begin() + position, std::move (member));
        }
        else
        {
            chainMembers.push_back (std::move (member));
        }
        rebuildChain();
    }

    // Only filling the slot anew shows it again; appending or replacing one member leaves the flag
    // alone.
    if (position < 0)
        visible = true;

    notifyChanged();
    return true;
}

void VhPluginSlot::setSingleInstance (std::unique_ptr<juce::AudioPluginInstance> instance, double rate)
{
    // Clearing comes first and the rate and block size next, because addInstance prepares the
    // plug-in with them. A refused instance therefore leaves the slot empty.
    clear();
    sampleRate = rate;
    blockSize = 512;
    addInstance (std::move (instance), {}, {}, -1, nullptr);
}

void VhPluginSlot::setBypassed (int i, bool flag)
{
    // Setting the flag to the value it has changes nothing, so the override stays and no callback
    // runs.
    if (i < 0 || i >= memberCount() || chainMembers[(size_t) i].bypassed == flag)
        return;

    beginEdit();
    {
        const juce::ScopedLock sl (lock);
        chainMembers[(size_t) i].bypassed = flag;
        // A single member gains a wrapper when it is bypassed and loses it when it is switched on
        // again.
        rebuildChain();
    }
    notifyChanged();
}

void VhPluginSlot::moveMember (int from, int to)
{
    beginEdit();
    if (from < 0 || to < 0 || from >= memberCount() || to >= memberCount() || from == to)
        return;

    {
        const juce::ScopedLock sl (lock);
        chainProcessor.reset();
        auto moving = std::move (chainMembers[(size_t) from]);
        chainMembers.erase (chainMembers.begin() + from);
        // to is the index after the move, because the member has already been taken out: moving 0
        // to 2 in A, B, C gives B, C and then B, C, A. An open editor moves along with its member.
        chainMembers.insert (chainMembers.begin() + to, std::move (moving));
        rebuildChain();
    }
    notifyChanged();
}

void VhPluginSlot::removeMember (int i)
{
    if (i < 0 || i >= memberCount())
        return;

    beginEdit();
    closeEditor (i);
    {
        const juce::ScopedLock sl (lock);
        // The wrapper goes first, then the plug-in's resources, then the plug-in itself, so
        // nothing points at a deleted instance.
        chainProcessor.reset();
        chainMembers[(size_t) i].instance->releaseResources();
        chainMembers.erase (chainMembers.begin() + i);
        rebuildChain();
    }
    notifyChanged();
}

// Deletes the plug-ins through vhDeletePluginInstance, which asserts the message thread, so it has
// to run there. On an empty slot it still drops the override and runs both callbacks.
void VhPluginSlot::clear()
{
    closeAllEditors();
    beginEdit();
    if (! chainMembers.empty())
    {
        const juce::ScopedLock sl (lock);
        chainProcessor.reset();
        for (auto& member : chainMembers)
            member.instance->releaseResources();
        chainMembers.clear();
    }
    notifyChanged();
}

void VhPluginSlot::setOverride (std::unique_ptr<juce::AudioPluginInstance> processor, const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    overrideProcessor = std::move (processor);
    // The name lasts only as long as the override, so that getDisplayName falls back to the
    // members' names afterwards.
    overrideName = overrideProcessor != nullptr ? name : juce::String();
}

bool VhPluginSlot::prepareWithin (double rate, int block, int waitMs)
{
    // The limit covers the wait for the lock, not prepare() itself. Zero or a negative wait still
    // makes one attempt and gives up at once if the lock is taken.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, waitMs);
    while (! lock.tryEnter())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (1);
    }
    // The lock is recursive: prepare() takes it once more.
    prepare (rate, block);
    lock.exit();
    return true;
}

void VhPluginSlot::prepare (double rate, int block)
{
    // Stored under the lock too: the idle pump reads the block size under it, and must never
    // see a new, larger one before the processors have been prepared for it.
    const juce::ScopedLock sl (lock);
    sampleRate = rate;
    blockSize = block;
    // An empty slot only remembers the rate and block size, which the next load then uses.
    if (chainMembers.empty())
        return;

    for (auto& member : chainMembers)
    {
        if (rate > 0.0)
            member.playHead->sampleRate = rate;
        member.playHead->position = 0;

        auto& instance = *member.instance;
        // The plug-in has to be out of its prepared state before its layout, rate and block size
        // change.
        instance.releaseResources();
        instance.setNonRealtime (nonRealtime);
        instance.setPlayConfigDetails (2, 2, rate, block);
        instance.prepareToPlay (rate, block);
    }

    // The members come first, so that the chain is prepared over plug-ins that already have the
    // new rate and block size. Either wrapper may be absent.
    for (auto* wrapper : { chainProcessor.get(), overrideProcessor.get() })
    {
        if (wrapper == nullptr)
            continue;
        wrapper->setNonRealtime (nonRealtime);
        wrapper->setPlayConfigDetails (2, 2, rate, block);
        wrapper->prepareToPlay (rate, block);
    }
}

void VhPluginSlot::resetPlayHeads()
{
    // Moves the positions back to 0 under the lock, so it cannot fall in the middle of work done
    // through an Access on another thread.
    const juce::ScopedLock sl (lock);
    for (auto& member : chainMembers)
        member.playHead->position = 0;
}

//==============================================================================
void VhPluginSlot::showEditor (int i)
{
    if (i < 0 || i >= memberCount())
        return;

    auto& member = chainMembers[(size_t) i];
    if (member.editorWindow != nullptr)
    {
        member.editorWindow->toFront (true);
        return;
    }

    auto* instance = member.instance.get();
    juce::AudioProcessorEditor* editor = nullptr;
    {
        const juce::ScopedLock sl (instance->getCallbackLock());
        // The editor is already open outside this slot's windows; createEditorIfNeeded would
        // return that same one, and it would end up in a second window.
        if (instance->getActiveEditor() != nullptr)
            return;
        editor = instance->createEditorIfNeeded();
    }
    // A plug-in without an editor gives nullptr and simply opens no window.
    if (editor == nullptr)
        return;

    auto window = std::make_unique<VhEditorWindow> (member.description.name, editor);
    // Looks the member up by its instance rather than by index or reference, because moving,
    // removing or adding members while the window is open changes both.
    window->onClose = [this, instance]
    {
        for (auto& m : chainMembers)
            if (m.instance.get() == instance)
                m.editorWindow.reset();
        notifyChanged();
    };
    member.editorWindow = std::move (window);
    notifyChanged();
}

void VhPluginSlot::closeEditor (int i)
{
    // Reports no change from here; the edits that call it notify once they are done.
    if (i >= 0 && i < memberCount())
        chainMembers[(size_t) i].editorWindow.reset();
}

void VhPluginSlot::closeAllEditors()
{
    for (auto& member : chainMembers)
        member.editorWindow.reset();
}

//==============================================================================
bool VhPluginSlot::checkStereoLayout (juce::AudioPluginInstance& instance, const juce::String& name, juce::String& error)
{
    const int ins = instance.getTotalNumInputChannels();
    const int outs = instance.getTotalNumOutputChannels();

    // An effect needs at least two channels each way, an instrument no inputs, two outputs and
    // MIDI. One in and two out fits neither, and so does none in and two out without MIDI.
    const bool effect = ins >= 2 && outs >= 2;
    const bool instrument = ins == 0 && outs >= 2 && instance.acceptsMidi();
    if (effect || instrument)
        return true;

    error = name + " does not support a stereo in/out layout (got " + juce::String (ins) + " in / "
          + juce::String (outs) + " out) - measurements would read channels the plugin never writes";
    return false;
}

//==============================================================================
void VhPluginSlot::beginEdit()
{
    // The override goes before the callback, so that a listener already sees the slot's own
    // processor. Callers do this before they take the lock, which keeps the callback outside it.
    setOverride (nullptr, {});
    if (onAboutToChange)
        onAboutToChange();
}

void VhPluginSlot::rebuildChain()
{
    // Callers hold the lock. A single active plug-in is used directly, but a single bypassed one
    // still needs the wrapper, which carries out the bypass.
    if (chainMembers.empty() || (chainMembers.size() == 1 && ! chainMembers.front().bypassed))
    {
        chainProcessor.reset();
        return;
    }

    std::vector<VhChainProcessor::Entry> entries;
    for (const auto& member : chainMembers)
        entries.push_back ({ member.instance.get(), member.bypassed });

    auto chain = std::make_unique<VhChainProcessor> (std::move (entries));
    chain->setNonRealtime (nonRealtime);
    chain->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    chain->prepareToPlay (sampleRate, blockSize);
    // Swapped in only once it is fully prepared.
    chainProcessor = std::move (chain);
}

void VhPluginSlot::prepareNewInstance (juce::AudioPluginInstance& instance)
{
    instance.setNonRealtime (nonRealtime);
    instance.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    // Without preparesOnLoad the plug-in is only configured, and preparing it is left to a later
    // prepare().
    if (preparesOnLoad)
        instance.prepareToPlay (sampleRate, blockSize);
}

bool VhPluginSlot::refuseIfChainFull (int position, juce::String* error) const
{
    // Only an append makes the chain longer, so replacing a member or the whole slot is allowed
    // even when it is full.
    const bool appends = position >= 0 && position >= memberCount();
    if (! appends || memberCount() < maxMembers)
        return false;
    if (error != nullptr)
        *error = chainFullText();
    return true;
}

bool VhPluginSlot::acceptsIntoChain (juce::AudioPluginInstance& instance, int position) const
{
    // The chainMembers that stay beside the new one: none when the whole slot is replaced.
    if (position < 0)
        return true;

    // One remaining member is enough to look at: a second plug-in gets in only if both have
    // inputs, so a longer chain holds no instrument. Replacing index 0 of A, B looks at B;
    // replacing the only member finds none, so an instrument may take its place.
    const juce::AudioPluginInstance* firstRemaining = nullptr;
    for (int i = 0; i < memberCount() && firstRemaining == nullptr; ++i)
        if (i != position)
            firstRemaining = chainMembers[(size_t) i].instance.get();

    return firstRemaining == nullptr
        || (instance.getTotalNumInputChannels() >= 1 && firstRemaining->getTotalNumInputChannels() >= 1);
}
