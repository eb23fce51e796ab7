#pragma once

#include "uikit/ZuPopup.h"

#include <memory>

// The popup layer's inner workings, shared by its source files.
namespace ZuPopup
{
namespace detail
{
class HostWatch;
}

/** One open popup in the registry. */
struct OpenPopup
{
    OpenPopup();
    ~OpenPopup();

    juce::int64 id = 0;
    juce::Component::SafePointer<juce::Component> anchor;
    int key = 0;
    juce::Rectangle<int> area;
    juce::Component::SafePointer<juce::Component> box; // the picker's box or the menu's window
    bool isMenu = false;
    bool closing = false;
    juce::int64 pressAtOpen = 0;
    juce::uint32 openedAt = 0;
    std::unique_ptr<detail::HostWatch> watch;
};

namespace detail
{
struct Registry
{
    std::vector<std::unique_ptr<OpenPopup>> entries; // oldest first; the index is the level
    juce::int64 lastConsumedPress = 0;
    juce::int64 nextId = 0;
};
Registry& openPopups();

/** The newest mouse press over all mouse sources (milliseconds; 0 before any), and optionally
    where it was, in screen coordinates. */
juce::int64 latestMouseEvent (juce::Point<int>* position = nullptr);

int indexOf (juce::int64 id);
void remove (juce::int64 id);
void closeFrom (int level);
void compact();

/** The component a popup lives in: the nearest plug-in editor at or above the anchor, else the
    anchor's top-level component. */
juce::Component* findHost (juce::Component* anchor);

/** Closes the level of the box among whose children the picker's view lies, given the
    registry's first entry from the top whose box is or contains the component. */
void closeLevelHolding (juce::Component& component);

/** Shows content in a registered box pointing at the opener; the box or nullptr. */
juce::CallOutBox* showInBox (const Skin& skin, std::unique_ptr<juce::Component> content, const Opener& opener);

/** Deletes the anchor's popup and closes what lies above it when the anchor goes. */
class HostWatch : private juce::ComponentListener
{
public:
    HostWatch (juce::Component* anchor, juce::int64 popupId);
    ~HostWatch() override;

private:
    void componentBeingDeleted (juce::Component&) override;

    juce::Component::SafePointer<juce::Component> watched;
    juce::int64 id;
};

/** A call-out box that knows its registry entry. */
class Box : public juce::CallOutBox
{
public:
    Box (juce::int64 popupId, juce::Component& shown, juce::Rectangle<int> arrowArea, juce::Component* host);

    bool keyPressed (const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;

    const juce::int64 id;
};
} // namespace detail
} // namespace ZuPopup
