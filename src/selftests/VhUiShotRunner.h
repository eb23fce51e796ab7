#pragma once

#include "mainwindow/VhUiShotOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class VhMainComponent;

// "--ui-shot": builds a main component off screen, loads plug-ins, plays scripted steps on a
// 50 ms tick and renders the component into a PNG. One line per notable event goes to standard
// output; the run ends through onFinished with exit code 0, or 1 when anything went wrong.
class VhUiShotRunner : private juce::Timer
{
public:
    explicit VhUiShotRunner (VhUiShotOptions options);
    ~VhUiShotRunner() override;

    /** Called once, on the message thread, when the run has ended. */
    std::function<void (int exitCode)> onFinished;

    /** False on a usage error (nothing built); true once the run is under way. */
    bool begin();

    VhMainComponent* component() const { return main.get(); }

private:
    void timerCallback() override;
    void runStep (const juce::String& step);
    void writeShot();
    void writeShotTo (const juce::String& path);
    /** The markdown report at the --ai-out path, CR LF line ends. */
    void writeReport();
    void loadSlot (int slot, const juce::String& path);
    void setParameterPose (const juce::String& argument);
    void sendPointer (const juce::String& step, const juce::String& argument, bool down, bool up, bool move);
    void applyAudio();
    void applyZoom();
    void renderOnce();
    void fail (const juce::String& line);

    VhUiShotOptions options;
    int tabIndex = -1;
    std::unique_ptr<VhMainComponent> main;
    std::vector<std::function<void()>> steps;
    size_t nextStep = 0;
    int waitTicks = 4;
    int nextWait = 0;
    juce::uint32 engineDeadline = 0;
    juce::uint32 endDeadline = 0;
    bool shotWritten = false;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (VhUiShotRunner)
};
