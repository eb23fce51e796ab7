#pragma once

#include "mainwindow/VhDropVeil.h"
#include "mainwindow/VhExplanationCard.h"
#include "mainwindow/VhProgressCard.h"
#include "mainwindow/VhShortcutCard.h"
#include "mainwindow/VhTipCard.h"
#include "mainwindow/VhWelcomeCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

// The main window's overlays, found as its children by their component IDs.
namespace testsupport
{
/** The window's overlay child with that component ID, as its own class; the test fails with an
    exception when there is none. */
template <typename Overlay>
Overlay& overlayOf (juce::Component& window, const char* componentId)
{
    if (auto* overlay = dynamic_cast<Overlay*> (window.findChildWithID (componentId)))
        return *overlay;
    throw std::runtime_error (std::string ("no overlay ") + componentId);
}

inline VhWelcomeCard& welcomeCard (juce::Component& window) { return overlayOf<VhWelcomeCard> (window, "overlay.welcome"); }
inline VhShortcutCard& shortcutCard (juce::Component& window) { return overlayOf<VhShortcutCard> (window, "overlay.shortcuts"); }
inline VhDropVeil& dropVeil (juce::Component& window) { return overlayOf<VhDropVeil> (window, "overlay.dropVeil"); }
inline VhExplanationCard& explanationCard (juce::Component& window)
{
    return overlayOf<VhExplanationCard> (window, "overlay.explanation");
}
inline VhTipCard& tipCard (juce::Component& window) { return overlayOf<VhTipCard> (window, "overlay.tip"); }
inline VhProgressCard& progressCard (juce::Component& window) { return overlayOf<VhProgressCard> (window, "overlay.progress"); }
} // namespace testsupport
