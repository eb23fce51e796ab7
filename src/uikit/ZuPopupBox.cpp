/*
 * Puts popups on screen over a host component, either as call-out boxes or as framework menus, and
 * decides what closes when they are dismissed. Each popup is registered as a level before it is
 * shown, and later steps find it again by its id. A box is owned by its modal callback, whose
 * destructor unregisters it; a menu is unregistered when its result arrives. A press that
 * dismisses either kind is recorded as consumed, then checked against the boxes below to see how
 * many levels close.
 */
#include "uikit/ZuPopupDetail.h"

namespace ZuPopup
{
namespace detail
{
namespace
{
// Owns a box and its content for the modal manager, which deletes it once the box's modal state
// has ended; the box's registry entry goes with it.
class BoxHolder : public juce::ModalComponentManager::Callback
{
public:
    explicit BoxHolder (std::unique_ptr<juce::Component> boxContent) : content (std::move (boxContent)) {}

    ~BoxHolder() override
    {
        if (box != nullptr)
            remove (box->id);
        // The box refers to the content without owning it, so it has to go first.
        box.reset();
        content.reset();
    }

    // Empty because the cleanup is in the destructor, which the modal manager triggers after this
    // call.
    void modalStateFinished (int) override {}

    std::unique_ptr<juce::Component> content;
    std::unique_ptr<Box> box;
};

// A press outside a box this soon after opening leaves it open, so the click that opened it does
// not also close it.
constexpr juce::uint32 outsideClickGraceMs = 200;

// Closes from the level above the nearest lower box under the press, or everything.
void closeForPressBelow (int level, juce::Point<int> pressPosition)
{
    const auto& entries = openPopups().entries;
    // Starts below the given level. With levels 0 to 2, a dismissal at 2 and a press inside box 0
    // but not box 1, levels 1 and 2 close. The minimum allows for entries already removed.
    for (int i = std::min (level, (int) entries.size()) - 1; i >= 0; --i)
    {
        auto* lowerBox = entries[(size_t) i]->box.getComponent();
        if (lowerBox != nullptr && lowerBox->getScreenBounds().contains (pressPosition))
        {
            closeFrom (i + 1);
            return;
        }
    }
    closeFrom (0);
}

// A level that is already unregistered skips the bookkeeping, but the result is still reported.
void menuFinished (juce::int64 id, const std::function<void (int)>& onResult, int result)
{
    auto& registry = openPopups();
    juce::Point<int> pressPosition;
    const auto press = latestMouseEvent (&pressPosition);

    if (const auto level = indexOf (id); level >= 0)
    {
        const auto& entry = *registry.entries[(size_t) level];
        // A plain removal is enough if an item was chosen, the entry was already closing, or no
        // press came after opening, as when a key dismissed the menu.
        if (result != 0 || entry.closing || entry.pressAtOpen >= press)
        {
            remove (id);
        }
        else
        {
            // Dismissed by a new click: that click closes what it closed and nothing more.
            registry.lastConsumedPress = press;
            remove (id);
            closeForPressBelow (level, pressPosition);
        }
    }

    // Comes last, so the callback finds the registry up to date and can open another popup.
    if (onResult)
        onResult (result);
}
} // namespace

Box::Box (juce::int64 popupId, juce::Component& shown, juce::Rectangle<int> arrowArea, juce::Component* host)
    : CallOutBox (shown, arrowArea, host), id (popupId)
{
}

bool Box::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    // Closes through the registry, so levels above this box go too.
    closeFrom (indexOf (id));
    return true;
}

// Replaces the call-out box's own handling of presses outside it, so that lower levels can close
// with it.
void Box::inputAttemptWhenModal()
{
    auto& registry = openPopups();
    const auto level = indexOf (id);
    if (level < 0)
        return;
    if (juce::Time::getMillisecondCounter() - registry.entries[(size_t) level]->openedAt < outsideClickGraceMs)
        return;

    juce::Point<int> pressPosition;
    registry.lastConsumedPress = latestMouseEvent (&pressPosition);
    closeForPressBelow (level, pressPosition);
}

juce::CallOutBox* showInBox (const Skin& skin, std::unique_ptr<juce::Component> content, const Opener& opener)
{
    auto* host = findHost (opener.anchor.getComponent());
    if (host == nullptr || content == nullptr)
        return nullptr;

    // Registered before the box exists, because the box needs the entry's id.
    auto& entry = opener.registerPopup (false);
    const auto arrowArea = host->getLocalArea (nullptr, opener.anchorBounds());

    auto holder = std::make_unique<BoxHolder> (std::move (content));
    holder->box = std::make_unique<Box> (entry.id, *holder->content, arrowArea, host);
    auto* box = holder->box.get();

    if (auto* lookAndFeel = skin.lookAndFeel ? skin.lookAndFeel() : nullptr)
    {
        box->setLookAndFeel (lookAndFeel);
        // The look can change the border size, so the position found in the constructor is
        // computed again.
        box->updatePosition (arrowArea, host->getLocalBounds());
    }

    if (skin.preferAbove)
    {
        const auto border = box->getLookAndFeel().getCallOutBoxBorderSize (*box);
        const auto need = holder->content->getHeight() + 2 * border + 4;
        const auto above = arrowArea.getY();
        const auto below = host->getHeight() - arrowArea.getBottom();
        // Above wins if the content fits there, or if it fits on neither side and above is larger.
        // In a host 600 high with the anchor from 400 to 430, a need of 464 fits neither 400 nor
        // 170, so the box goes above.
        const auto useAbove = above >= need || (below < need && below < above);
        const auto strip = useAbove ? juce::Rectangle<int> (0, 0, host->getWidth(), above)
                                    : juce::Rectangle<int> (0, arrowArea.getBottom(), host->getWidth(), std::max (0, below));
        // Offering only the strip on the chosen side keeps the box from being placed on the other.
        box->updatePosition (arrowArea, strip);
    }

    entry.box = box;
    box->setAlwaysOnTop (true);
    box->setVisible (true);
    // The modal manager takes over the holder here. The final false stops it from deleting the box
    // itself, which the holder already does.
    box->enterModalState (true, holder.release(), false);

    if (skin.onOpen)
        skin.onOpen (*box);
    return box;
}
} // namespace detail

void menu (const Skin& skin, juce::PopupMenu popupMenu, const Opener& opener, std::function<void (int)> onResult,
           juce::PopupMenu::Options options)
{
    auto* host = detail::findHost (opener.anchor.getComponent());
    // The host is tested first, so without one no open popup gets closed.
    if (host == nullptr || ! opener.prepareToOpen())
        return;

    if (auto* lookAndFeel = skin.lookAndFeel ? skin.lookAndFeel() : nullptr)
        popupMenu.setLookAndFeel (lookAndFeel);

    // The screen area must come after the target component, which sets an area of its own.
    const auto placed = options.withTargetComponent (host)
                            .withTargetScreenArea (opener.anchorBounds())
                            .withParentComponent (host);

    // The callback captures the id, not the entry, since the entry may be gone when the menu ends.
    const auto id = opener.registerPopup (true).id;
    popupMenu.showMenuAsync (placed, [id, onResult] (int result) { detail::menuFinished (id, onResult, result); });

    // Once shown, the menu is the front modal component; storing it lets presses be tested against
    // its bounds.
    if (const auto level = detail::indexOf (id); level >= 0)
        detail::openPopups().entries[(size_t) level]->box = juce::Component::getCurrentlyModalComponent (0);
}
} // namespace ZuPopup
