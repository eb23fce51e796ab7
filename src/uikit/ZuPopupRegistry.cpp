/*
 * Keeps the stack of open popups and decides, when an opener is used, whether a popup opens,
 * closes or replaces others. prepareToOpen() has to come first, and registerPopup() follows only
 * if it returned true. An entry's position in the stack is its level, and closing a level also
 * closes those above it. Dismissed boxes and menus can stay listed for a while, marked as closing,
 * so the queries skip marked entries. The last consumed press, held beside the stack, stops one
 * click from both closing a popup and reopening it.
 */
#include "uikit/ZuPopupDetail.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ZuPopup
{
// Defined here, where HostWatch is a complete type, because the unique_ptr member must be able to
// delete it.
OpenPopup::OpenPopup() = default;
OpenPopup::~OpenPopup() = default;

namespace detail
{
Registry& openPopups()
{
    static Registry registry;
    return registry;
}

juce::int64 latestMouseEvent (juce::Point<int>* position)
{
    juce::int64 newest = 0;
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        const auto time = source.getLastMouseDownTime().toMilliseconds();
        if (time <= newest)
            continue;
        newest = time;
        if (position != nullptr)
        {
            auto where = source.getLastMouseDownPosition();
            // With a global scale of 2, a press at (400, 300) is reported as (200, 150). The
            // caller's point stays untouched while no source has had a press.
            const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
            if (scale != 1.0f)
                where /= scale;
            *position = where.roundToInt();
        }
    }
    return newest;
}

namespace
{
void repaintOpener (const OpenPopup& entry)
{
    // An opener looks open while its popup is: only its area changes, not the whole anchor, which
    // may be the whole window. The area is the control rounded to whole pixels; a control placed at
    // fractions of a pixel paints the edge pixels that rounding cut off, so one more goes around.
    if (auto* anchor = entry.anchor.getComponent())
        anchor->repaint (entry.area.isEmpty() ? anchor->getLocalBounds() : entry.area.expanded (1));
}
} // namespace

int indexOf (juce::int64 id)
{
    const auto& entries = openPopups().entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->id == id)
            return (int) i;
    return -1;
}

void remove (juce::int64 id)
{
    auto& entries = openPopups().entries;
    const auto index = indexOf (id);
    if (index < 0)
        return;

    // The entry leaves the list before it is destroyed at the end of this scope, so the repaint
    // and the watch's destructor run when the list is already whole again.
    auto entry = std::move (entries[(size_t) index]);
    entries.erase (entries.begin() + index);
    repaintOpener (*entry);
}

void closeFrom (int level)
{
    auto& entries = openPopups().entries;
    level = std::max (level, 0);
    // Newest first. Dismissing one popup may take others out of the list, so each index is checked
    // again against the current size.
    for (int i = (int) entries.size() - 1; i >= level; --i)
    {
        if (i >= (int) entries.size())
            continue;
        auto& entry = *entries[(size_t) i];
        if (entry.closing)
            continue;

        // Marked before dismissing, so that a nested call skips this entry and isOpen() already
        // answers false for its opener.
        entry.closing = true;
        repaintOpener (entry);

        if (entry.isMenu)
            juce::PopupMenu::dismissAllActiveMenus();
        else if (auto* box = dynamic_cast<juce::CallOutBox*> (entry.box.getComponent()))
            box->dismiss();
        else
            remove (entry.id);
    }
}

void compact()
{
    auto& entries = openPopups().entries;
    // A menu without a window is kept, because prepareToOpen() learns from it that the framework
    // has closed the menu.
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [] (const auto& e) { return ! e->isMenu && e->box == nullptr; }),
                   entries.end());
}

juce::Component* findHost (juce::Component* anchor)
{
    if (anchor == nullptr)
        return nullptr;
    for (auto* c = anchor; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
            return c;
    return anchor->getTopLevelComponent();
}

void closeLevelHolding (juce::Component& component)
{
    const auto& entries = openPopups().entries;
    for (int i = (int) entries.size() - 1; i >= 0; --i)
    {
        auto* box = entries[(size_t) i]->box.getComponent();
        if (box != nullptr && (box == &component || box->isParentOf (&component)))
        {
            closeFrom (i);
            return;
        }
    }
}

HostWatch::HostWatch (juce::Component* anchor, juce::int64 popupId) : watched (anchor), id (popupId)
{
    if (anchor != nullptr)
        anchor->addComponentListener (this);
}

HostWatch::~HostWatch()
{
    if (auto* anchor = watched.getComponent())
        anchor->removeComponentListener (this);
}

void HostWatch::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    // Unhooked first: closeFrom() may remove the entry and with it this watch, whose destructor
    // must not reach for the anchor again.
    watched = nullptr;
    if (const auto level = indexOf (id); level >= 0)
        closeFrom (level);
}
} // namespace detail

Opener::Opener (juce::Component* anchorComponent, int openerKey, juce::Rectangle<int> anchorArea)
    : anchor (anchorComponent), key (openerKey), area (anchorArea)
{
}

juce::Rectangle<int> Opener::anchorBounds() const
{
    auto* a = anchor.getComponent();
    if (a == nullptr)
        return {};
    // An area left at its default stands for the whole anchor; the result is in screen
    // coordinates.
    return a->localAreaToGlobal (area == juce::Rectangle<int>() ? a->getLocalBounds() : area);
}

bool Opener::prepareToOpen() const
{
    using namespace detail;
    auto& registry = openPopups();
    auto& entries = registry.entries;
    compact();

    const auto press = latestMouseEvent();
    // Zero means that there has been no press yet, so it can't count as consumed and an opener
    // used without the mouse still works.
    if (press != 0 && press == registry.lastConsumedPress)
        return false; // this click already closed a popup

    // A menu that the framework has already closed on this outside click counts as closed by it.
    for (auto& entry : entries)
    {
        if (! entry->isMenu || entry->closing || entry->pressAtOpen >= press)
            continue;
        if (entry->box == nullptr || ! entry->box->isVisible())
        {
            entry->closing = true;
            registry.lastConsumedPress = press;
            return false;
        }
    }

    // Clicking an opener whose popup is open closes it instead of reopening it.
    for (int i = (int) entries.size() - 1; i >= 0; --i)
    {
        const auto& entry = *entries[(size_t) i];
        if (! entry.closing && entry.anchor != nullptr && entry.anchor == anchor && entry.key == key)
        {
            registry.lastConsumedPress = press;
            closeFrom (i);
            return false;
        }
    }

    // An opener inside an open box makes the new popup that box's child.
    for (int i = (int) entries.size() - 1; i >= 0; --i)
    {
        const auto& entry = *entries[(size_t) i];
        auto* box = entry.box.getComponent();
        if (entry.closing || box == nullptr || anchor == nullptr)
            continue;
        if (box == anchor.getComponent() || box->isParentOf (anchor.getComponent()))
        {
            // With levels 0 to 2 open and the anchor inside the box of level 1, only level 2
            // closes.
            closeFrom (i + 1);
            return true;
        }
    }

    closeFrom (0);
    return true;
}

OpenPopup& Opener::registerPopup (bool isMenu) const
{
    auto& registry = detail::openPopups();
    auto entry = std::make_unique<OpenPopup>();
    entry->id = registry.nextId++;
    entry->anchor = anchor;
    entry->key = key;
    entry->area = area;
    entry->isMenu = isMenu;
    entry->pressAtOpen = detail::latestMouseEvent();
    entry->openedAt = juce::Time::getMillisecondCounter();
    // The watch holds the id, not the level, since levels shift when older entries go.
    entry->watch = std::make_unique<detail::HostWatch> (anchor.getComponent(), entry->id);
    registry.entries.push_back (std::move (entry));
    detail::repaintOpener (*registry.entries.back());
    // Entries live on the heap, so the reference survives growth of the list and ends with the
    // entry's removal. Its box is still empty here, and compact() drops a picker entry whose box
    // is empty.
    return *registry.entries.back();
}

bool isOpen (const Opener& opener)
{
    // The null test matters because two pointers to deleted components would compare equal.
    for (const auto& entry : detail::openPopups().entries)
        if (! entry->closing && entry->anchor != nullptr && entry->anchor == opener.anchor && entry->key == opener.key)
            return true;
    return false;
}

bool anyOpen()
{
    for (const auto& entry : detail::openPopups().entries)
        if (! entry->closing)
            return true;
    return false;
}

bool isDismissingClick()
{
    const auto press = detail::latestMouseEvent();
    return press != 0 && press == detail::openPopups().lastConsumedPress;
}
} // namespace ZuPopup
