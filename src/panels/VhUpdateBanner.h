#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The small card that offers a newer version: its number, DOWNLOAD and a close button. It slides
    in over 16 ticks of 16 ms and reports its two buttons to its host. */
class VhUpdateBanner : public juce::Component,
                       private juce::Timer
{
public:
    VhUpdateBanner (juce::String latestVersion, juce::String currentVersion, juce::String downloadAddress);
    ~VhUpdateBanner() override;

    std::function<void()> onDownload;
    std::function<void()> onDismiss;

    const juce::String& downloadAddress() const noexcept { return download; }
    juce::Rectangle<float> closeBounds() const;
    juce::Rectangle<float> downloadBounds() const;
    float appearance() const noexcept { return shown; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    juce::String latest, current, download;
    float shown = 0.0f;
    bool downloadHovered = false, closeHovered = false;
};
