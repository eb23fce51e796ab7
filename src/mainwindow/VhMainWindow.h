#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's window. Its close button asks the application to quit, which waits until the
// window's content has come to rest.
class VhMainWindow : public juce::DocumentWindow
{
public:
    explicit VhMainWindow (const juce::String& title);

    /** Whether the content is at rest, so that the program may quit now. */
    bool readyToQuit();

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VhMainWindow)
};
