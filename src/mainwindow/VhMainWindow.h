#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VhMainComponent;
class VhMenu;

// The program's window: the main component as its content, the menu bar drawn inside it, and its
// bounds remembered in "window.state". Its close button asks the application to quit, which waits
// until the content has come to rest; going away it saves the view state and the slots.
class VhMainWindow : public juce::DocumentWindow
{
public:
    explicit VhMainWindow (const juce::String& title);
    ~VhMainWindow() override;

    /** Whether the content is at rest, so that the program may quit now. Asks it to come to rest. */
    bool readyToQuit();

    void closeButtonPressed() override;
    void resized() override;
    void focusGained (FocusChangeType cause) override;

    VhMainComponent* mainComponent() const;

private:
    std::unique_ptr<VhMenu> menu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VhMainWindow)
};

/** The settings key of the window's bounds. */
inline constexpr const char* windowStateKey = "window.state";
