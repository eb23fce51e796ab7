/*
 * Checks the audio output panel in two parts: the arithmetic that turns a drag into a level, and
 * the panel itself on a JACK server with a dummy device. The second test starts the server first,
 * opens the device on it, and then drives one panel with mouse and key events. The panel reports
 * through two callbacks, one for levels and one for closing, and the test only counts the closes.
 * The panel therefore lives on after each close, and the count runs through the later steps.
 */
#include <gtest/gtest.h>

#include "panels/VhAudioSettings.h"
#include "support/JackServer.h"
#include "support/MouseEvents.h"
#include "support/WaitUntil.h"
#include "uikit/KitProbes.h"
#include "uikit/ZuFonts.h"

// The distance is dx - dy, and 140 px cover the 52 dB from -40 to 12, or 480 px with SHIFT. So 240
// px with SHIFT add 26 dB to -40 and give -14, while 70 px upwards from 0 would give 26 and stop
// at 12.
TEST (AudioSettings, LevelDragMaths)
{
    struct Case
    {
        double start;
        float dx, dy;
        bool shift;
        double expected;
    };
    for (const auto& c : { Case { -40.0, 140.0f, 0.0f, false, 12.0 }, Case { 0.0, 0.0f, -70.0f, false, 12.0 },
                           Case { 0.0, 35.0f, 0.0f, false, 12.0 }, Case { 0.0, -35.0f, 0.0f, false, -13.0 },
                           Case { 0.0, 0.0f, 35.0f, false, -13.0 }, Case { -40.0, 480.0f, 0.0f, true, 12.0 },
                           Case { -40.0, 240.0f, 0.0f, true, -14.0 }, Case { 12.0, -1000.0f, 0.0f, false, -40.0 } })
        EXPECT_NEAR (VhAudioSettings::draggedLevel (c.start, c.dx, c.dy, c.shift), c.expected, 1.0e-9)
            << c.start << " " << c.dx << " " << c.dy;
}

TEST (AudioSettings, PanelOnTheJackDummyDevice)
{
    testsupport::JackServer jack (512);
    ASSERT_TRUE (jack.isRunning());
    juce::AudioDeviceManager devices;
    // The stored device state asks for 256 samples. It is changed to the 512 the server was
    // started with, and 512 / 48000 s is the 10.7 ms expected below.
    const auto state = juce::parseXML (testsupport::jackDeviceState().replace ("\"256\"", "\"512\""));
    ASSERT_EQ (devices.initialise (0, 2, state.get(), false), "");
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (VhAudioSettings::bufferText (devices.getCurrentAudioDevice()), "512 smp   -   10.7 ms");
    EXPECT_TRUE (VhAudioSettings::deviceText (devices.getCurrentAudioDevice()).endsWith ("   -   48.0 kHz"));
    EXPECT_EQ (VhAudioSettings::bufferText (nullptr), "-");
    EXPECT_EQ (VhAudioSettings::deviceText (nullptr), "no output device");

    std::vector<double> levels;
    int closes = 0;
    VhAudioSettings panel (devices, -6.0, [&] (double db) { levels.push_back (db); });
    panel.onClose = [&] { ++closes; };
    panel.setSize (1440, 900);
    // The card is centred: (1440 - 460) / 2 = 490 and (900 - 300) / 2 = 300. The track and DONE
    // both end at x = 924, 26 px inside the card's right edge.
    EXPECT_EQ (panel.cardBounds(), juce::Rectangle<float> (490.0f, 300.0f, 460.0f, 300.0f));
    EXPECT_EQ (panel.levelTrackBounds(), juce::Rectangle<float> (516.0f + 76.0f, 320.0f + 52.0f + 84.0f, 408.0f - 76.0f, 30.0f));
    EXPECT_EQ (panel.doneBounds(), juce::Rectangle<float> (814.0f, 550.0f, 110.0f, 30.0f));

    // A drag of the track, then a double-click that resets to 0 dB.
    const auto track = panel.levelTrackBounds().getCentre();
    testsupport::dragBy (panel, track, track + juce::Point<float> (70.0f, 0.0f));
    ASSERT_FALSE (levels.empty());
    // 70 px are worth 26 dB, so the drag from -6 would reach 20 and is held at 12.
    EXPECT_NEAR (levels.back(), 12.0, 1.0e-9);
    panel.mouseDoubleClick (testsupport::mouseEvent (panel, { track, track, testsupport::leftButton, 2 }));
    EXPECT_EQ (levels.back(), 0.0);
    EXPECT_EQ (closes, 0) << "the drag and the double-click close nothing";

    // Keys: Return and Escape close; SHIFT+Escape does not and is not consumed.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 2);

    // The card's free area keeps it open; DONE and the backdrop close it.
    testsupport::clickAt (panel, { 520.0f, 310.0f });
    EXPECT_EQ (closes, 2);
    testsupport::clickAt (panel, panel.doneBounds().getCentre());
    testsupport::clickAt (panel, { 40.0f, 40.0f });
    EXPECT_EQ (closes, 4);

    // A device choice outside the last menu's entries does nothing.
    panel.applyOutputDevice (0);
    panel.applyOutputDevice (99);
    EXPECT_EQ (panel.statusText(), "");

    ZuFonts::load();
    // A snapshot taken during the fade would show a half-transparent card. The saved area is the
    // card with 30 px at the sides and 20 px above and below.
    ASSERT_TRUE (testsupport::waitUntil ("the panel to fade in", [&] { return panel.hasFadedIn(); }));
    kitprobes::savePng (panel.createComponentSnapshot ({ 460, 280, 520, 340 }, true, 1.0f), "audio-output");
}
