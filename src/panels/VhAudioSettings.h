#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

/** The overlay where the user picks the output device, its block size and the playback level:
    a card over a dimmed backdrop that covers the whole window. It works on the audition engine's
    device manager directly; the level goes to its owner through onGainChanged. */
class VhAudioSettings : public juce::Component,
                        private juce::Timer,
                        private juce::ChangeListener
{
public:
    static constexpr double minimumDb = -40.0, maximumDb = 12.0;

    VhAudioSettings (juce::AudioDeviceManager& deviceManager, double initialGainDb, std::function<void (double)> onGainChanged);
    ~VhAudioSettings() override;

    /** Called by DONE, Escape, Return and a click outside the card. */
    std::function<void()> onClose;
    std::function<void (double)> onGainChanged;

    void showDeviceMenu();
    void applyOutputDevice (int menuResult);
    void showBufferMenu();
    void applyBufferSize (int pickerId);
    void setGain (double db);
    double getGain() const noexcept { return gainDb; }

    /** "<name>   -   <rate> kHz", or "no output device". */
    static juce::String deviceText (juce::AudioIODevice* device);
    /** "<size> smp   -   <ms> ms", or "-". */
    static juce::String bufferText (juce::AudioIODevice* device);
    /** The level a drag of the track gives: 52 dB per 140 px (480 px with SHIFT), right and up
        increase, clamped to the level's range. */
    static double draggedLevel (double startDb, float dx, float dy, bool shift);

    juce::Rectangle<float> cardBounds() const noexcept { return card; }
    juce::Rectangle<float> outputRowBounds() const noexcept { return outputRow; }
    juce::Rectangle<float> bufferRowBounds() const noexcept { return bufferRow; }
    juce::Rectangle<float> levelTrackBounds() const noexcept { return levelTrack; }
    juce::Rectangle<float> doneBounds() const noexcept { return doneButton; }
    const juce::String& statusText() const noexcept { return status; }
    bool hasFadedIn() const noexcept { return fade >= 1.0f; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    int controlAt (juce::Point<float> position) const;
    void close();
    void drawSettingRow (juce::Graphics&, juce::Rectangle<float> row, const juce::String& label, const juce::String& value,
                         bool isHovered, bool isOpen);

    juce::AudioDeviceManager& devices;
    double gainDb;
    juce::Rectangle<float> card, outputRow, bufferRow, levelRow, levelTrack, doneButton;
    int hovered = 0;
    float fade = 0.0f;
    bool dragging = false;
    double dragStartDb = 0.0;
    juce::String status;
    std::vector<std::pair<int, juce::String>> deviceEntries;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhAudioSettings)
};
