/*
 * Lets the user choose the output device, its block size and the playback level on a card that
 * fades in over a dimmed backdrop. resized lays out the rectangles that painting, hit testing and
 * popup placement share, so a control is drawn where it reacts. A click goes through controlAt to
 * a menu, whose later answer is applied to the device manager; level drags go through setGain to
 * the owner's callback. Device and buffer texts are read from the manager at each paint, so a
 * device change needs only a repaint.
 */
#include "panels/VhAudioSettings.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuPopup.h"
#include "uikit/ZuPopupSkin.h"

namespace
{
// What controlAt returns and hovered holds; hoverNone must stay 0, the value hovered starts with.
constexpr int hoverNone = 0, hoverOutput = 1, hoverBuffer = 2, hoverLevel = 3, hoverDone = 4;
// Width of the label part of a row. Layout, drawing and popup placement all use it, so the value
// boxes stay aligned.
constexpr float labelColumn = 76.0f;

// The part of a row to the right of its label, where its popup is anchored. A row 408 px wide
// gives a box 332 px wide; a row narrower than the label gives an empty width, not a negative one.
juce::Rectangle<int> valueBox (juce::Rectangle<float> row)
{
    return juce::Rectangle<float> (row.getX() + labelColumn, row.getY(), std::max (row.getWidth() - labelColumn, 0.0f),
                                   row.getHeight())
        .toNearestInt();
}
} // namespace

// The starting level is stored without calling gainChanged, since the owner supplied it. The timer
// runs only for the fade-in.
VhAudioSettings::VhAudioSettings (juce::AudioDeviceManager& deviceManager, double initialGainDb,
                                  std::function<void (double)> gainChanged)
    : onGainChanged (std::move (gainChanged)), devices (deviceManager), gainDb (initialGainDb)
{
    setWantsKeyboardFocus (true);
    devices.addChangeListener (this);
    startTimer (16);
}

// The device manager is held by reference and can outlive this panel, so it must not keep a
// listener that is gone.
VhAudioSettings::~VhAudioSettings()
{
    devices.removeChangeListener (this);
}

// The rate is shown with one decimal: 44100 Hz reads "44.1 kHz".
juce::String VhAudioSettings::deviceText (juce::AudioIODevice* device)
{
    if (device == nullptr)
        return "no output device";
    return device->getName() + "   -   " + juce::String (device->getCurrentSampleRate() / 1000.0, 1) + " kHz";
}

// Block length in time is size * 1000 / rate: 512 samples at 48000 Hz give 10.7 ms. The rate is
// held to at least 1 so that a device reporting 0 causes no division by zero.
juce::String VhAudioSettings::bufferText (juce::AudioIODevice* device)
{
    if (device == nullptr)
        return "-";
    const int size = device->getCurrentBufferSizeSamples();
    return juce::String (size) + " smp   -   "
           + juce::String ((double) size * 1000.0 / std::max (device->getCurrentSampleRate(), 1.0), 1) + " ms";
}

// Screen y grows downwards, so dy is subtracted to make an upward drag louder. From -20 dB, 28 px
// right and 42 px up count as 70 px: 26 dB, so 6 dB; with SHIFT the same drag adds about 7.6 dB.
double VhAudioSettings::draggedLevel (double startDb, float dx, float dy, bool shift)
{
    const double span = shift ? 480.0 : 140.0;
    return juce::jlimit (minimumDb, maximumDb, startDb + (double) (dx - dy) / span * (maximumDb - minimumDb));
}

// Each row hangs from the one above it, so the order of these steps matters. In a 1000 x 700
// window the card is 460 x 300 at (270, 200), the rows are 408 wide and start at y 272, 314 and
// 356, and DONE ends 20 px above the card's bottom edge. Widths are held at zero or more for very
// narrow windows.
void VhAudioSettings::resized()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float cw = std::min (W - 60.0f, 460.0f);
    card = { (W - cw) / 2.0f, (H - 300.0f) / 2.0f, cw, 300.0f };
    const float iw = std::max (cw - 52.0f, 0.0f);
    const float ix = card.getX() + 26.0f, iy = card.getY() + 20.0f;
    outputRow = { ix, iy + 52.0f, iw, 30.0f };
    bufferRow = { ix, outputRow.getBottom() + 12.0f, iw, 30.0f };
    levelRow = { ix, bufferRow.getBottom() + 12.0f, iw, 30.0f };
    levelTrack = { levelRow.getX() + labelColumn, levelRow.getY(), std::max (iw - labelColumn, 0.0f), 30.0f };
    const float dw = std::min (iw, 110.0f);
    doneButton = { ix + iw - dw, card.getY() + 280.0f - 30.0f, dw, 30.0f };
}

// The output and buffer rows react over their full width, label included, but the level only on
// its track, which is also where a drag can begin.
int VhAudioSettings::controlAt (juce::Point<float> p) const
{
    if (doneButton.contains (p))
        return hoverDone;
    if (outputRow.contains (p))
        return hoverOutput;
    if (bufferRow.contains (p))
        return hoverBuffer;
    if (levelTrack.contains (p))
        return hoverLevel;
    return hoverNone;
}

// The panel does not remove itself; taking it off the screen is up to whoever set onClose.
void VhAudioSettings::close()
{
    if (onClose != nullptr)
        onClose();
}

// Changes below a millionth of a dB are dropped, so a drag held against the end of the range does
// not keep calling the owner. The value is not clamped here: draggedLevel does that for drags, and
// other callers must pass a level in range. gainDb is set before the callback, so getGain already
// gives the new level inside it.
void VhAudioSettings::setGain (double db)
{
    if (std::abs (db - gainDb) < 1.0e-6)
        return;
    gainDb = db;
    if (onGainChanged != nullptr)
        onGainChanged (db);
    repaint();
}

//==============================================================================
void VhAudioSettings::showDeviceMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("OUTPUT DEVICE");
    auto* current = devices.getCurrentAudioDevice();
    const auto currentName = current != nullptr ? current->getName() : juce::String();

    // Rebuilt together with the menu, because an item's id is its position in this list plus one.
    // Ids start at 1 since a popup menu reports 0 when it is dismissed.
    deviceEntries.clear();
    const auto& types = devices.getAvailableDeviceTypes();
    for (int t = 0; t < types.size(); ++t)
    {
        auto* type = types[t];
        // A device type has to be scanned before it can be asked for its names; false asks for
        // outputs, not inputs.
        type->scanForDevices();
        const auto names = type->getDeviceNames (false);
        if (names.isEmpty())
            continue;
        // Type headings appear only when there is more than one type to tell apart.
        if (types.size() > 1)
            menu.addSectionHeader (type->getTypeName());
        for (const auto& name : names)
        {
            deviceEntries.emplace_back (t, name);
            menu.addItem ((int) deviceEntries.size(), name, true, name == currentName);
        }
    }
    // A disabled line in place of an empty menu; applyOutputDevice rejects its id of -1 in any
    // case.
    if (deviceEntries.empty())
        menu.addItem (-1, "No output devices found", false);

    // The menu answers later, when the panel may already be deleted; the weak reference is then
    // null and the answer is dropped.
    juce::WeakReference<VhAudioSettings> weak (this);
    ZuPopup::menu (ZuHouseTheme::popupSkin(), menu, ZuPopup::Opener (this, 1, valueBox (outputRow)), [weak] (int result)
    {
        if (weak != nullptr)
            weak->applyOutputDevice (result);
    });
}

// Takes the menu's id, so 3 means deviceEntries[2]. Zero, negative and too large ids change
// nothing.
void VhAudioSettings::applyOutputDevice (int result)
{
    if (result <= 0 || result > (int) deviceEntries.size())
        return;
    const auto& [typeIndex, name] = deviceEntries[(size_t) result - 1];
    // The type is switched first, because the manager looks for the device name within its current
    // type, and the setup is read only after that switch.
    const auto& types = devices.getAvailableDeviceTypes();
    if (juce::isPositiveAndBelow (typeIndex, types.size()))
        devices.setCurrentAudioDeviceType (types[typeIndex]->getTypeName(), true);
    auto setup = devices.getAudioDeviceSetup();
    setup.outputDeviceName = name;
    setup.useDefaultOutputChannels = true;
    // The manager returns an error text, or an empty string on success, so a working choice also
    // clears an earlier error from the card.
    status = devices.setAudioDeviceSetup (setup, true);
    repaint();
}

// Offers the block sizes the current device reports; without a device there is nothing to list and
// no picker opens.
void VhAudioSettings::showBufferMenu()
{
    auto* device = devices.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    const auto sizes = device->getAvailableBufferSizes();
    const double rate = std::max (device->getCurrentSampleRate(), 1.0);

    ZuPopup::Picker picker;
    picker.title = "HOW BIG EACH AUDIO BLOCK IS";
    picker.hint = "smaller is tighter, larger is safer - crackles mean go bigger";
    for (int i = 0; i < sizes.size(); ++i)
    {
        // The id is the index plus one, as in the device menu. A size of 256 at 48000 Hz is
        // described as 5.3 ms.
        ZuPopup::Choice choice (i + 1, juce::String (sizes[i]),
                                juce::String ((double) sizes[i] * 1000.0 / rate, 1) + " ms per block at this rate");
        choice.current = sizes[i] == device->getCurrentBufferSizeSamples();
        picker.choices.push_back (choice);
    }
    // One column per size up to four, and still one when the device lists no sizes.
    picker.columns = juce::jlimit (1, 4, sizes.size());

    juce::WeakReference<VhAudioSettings> weak (this);
    ZuPopup::picker (ZuHouseTheme::popupSkin(), picker, ZuPopup::Opener (this, 2, valueBox (bufferRow)), [weak] (int id)
    {
        if (weak != nullptr)
            weak->applyBufferSize (id);
    });
}

// The device can change or vanish while the picker is open, so it is fetched again and the id is
// checked against its present sizes before one is used.
void VhAudioSettings::applyBufferSize (int id)
{
    auto* device = devices.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    const auto sizes = device->getAvailableBufferSizes();
    if (id < 1 || id > sizes.size())
        return;
    auto setup = devices.getAudioDeviceSetup();
    setup.bufferSize = sizes[id - 1];
    devices.setAudioDeviceSetup (setup, true);
    repaint();
}

//==============================================================================
void VhAudioSettings::mouseMove (const juce::MouseEvent& e)
{
    const int hit = controlAt (e.position);
    setMouseCursor (hit == hoverLevel  ? juce::MouseCursor::UpDownLeftRightResizeCursor
                    : hit == hoverNone ? juce::MouseCursor::NormalCursor
                                       : juce::MouseCursor::PointingHandCursor);
    // Repaints only when the pointer reaches another control, not on every movement.
    if (hit != hovered)
    {
        hovered = hit;
        repaint();
    }
}

void VhAudioSettings::mouseExit (const juce::MouseEvent&)
{
    hovered = hoverNone;
    repaint();
}

// The level at the press is kept because mouseDrag works from the total distance since then;
// adding to the current level would count the same distance again at each event.
void VhAudioSettings::mouseDown (const juce::MouseEvent& e)
{
    dragging = levelTrack.contains (e.position);
    if (dragging)
        dragStartDb = gainDb;
}

void VhAudioSettings::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        setGain (draggedLevel (dragStartDb, (float) e.getDistanceFromDragStartX(), (float) e.getDistanceFromDragStartY(),
                               e.mods.isShiftDown()));
}

void VhAudioSettings::mouseUp (const juce::MouseEvent& e)
{
    // The end of a level drag is not a click: letting go outside the card must not close the
    // panel.
    if (dragging)
    {
        dragging = false;
        return;
    }
    // A click that only dismissed a popup must not also open a menu or close the panel.
    if (ZuPopup::isDismissingClick())
        return;
    const int hit = controlAt (e.position);
    if (hit == hoverOutput)
        showDeviceMenu();
    else if (hit == hoverBuffer)
        showBufferMenu();
    else if (hit == hoverDone || ! card.contains (e.position))
        close();
}

// Resets to 0 dB, the level marked by the thin line on the track.
void VhAudioSettings::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (levelTrack.contains (e.position))
        setGain (0.0);
}

// Escape and Return close the panel only without modifiers. Any other key returns false, so it can
// travel on to other components.
bool VhAudioSettings::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
    if (plain && (key.getKeyCode() == juce::KeyPress::escapeKey || key.getKeyCode() == juce::KeyPress::returnKey))
    {
        close();
        return true;
    }
    return false;
}

// Steps of 0.14 reach 1 on the eighth tick, after roughly 130 ms; the next tick stops the timer.
void VhAudioSettings::timerCallback()
{
    if (fade >= 1.0f)
    {
        stopTimer();
        return;
    }
    fade = std::min (fade + 0.14f, 1.0f);
    repaint();
}

void VhAudioSettings::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

//==============================================================================
void VhAudioSettings::drawSettingRow (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& label,
                                      const juce::String& value, bool isHovered, bool isOpen)
{
    const float labelWidth = std::min (row.getWidth(), labelColumn);
    g.setColour (isHovered ? ZuColours::textMuted : ZuColours::dim);
    g.setFont (ZuFonts::font (12.0f, 700));
    ZuHouseTheme::drawTrackedText (g, label, row.withWidth (labelWidth), juce::Justification::centredLeft, 1.2f);

    const auto box = row.withTrimmedLeft (labelWidth);
    ZuHouseTheme::drawTogglePill (g, box, 5.0f, isOpen ? 1.0f : 0.0f, ZuColours::accent, isHovered ? 1.0f : 0.0f);

    // The box keeps 10 px free at each side, and up to 12 px of the rest go to the chevron. A 332
    // px box has 312 px inside, leaving 300 px for the text, so a long device name cannot run
    // under the chevron.
    const float l = std::max (box.getWidth() - 20.0f, 0.0f);
    const float m = std::min (l, 12.0f);
    const float cx = box.getX() + 10.0f + l - m / 2.0f, cy = box.getCentreY();
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.5f, cy - 1.8f);
    chevron.lineTo (cx, cy + 1.8f);
    chevron.lineTo (cx + 3.5f, cy - 1.8f);
    const bool lit = isHovered || isOpen;
    g.setColour (lit ? ZuColours::text : ZuColours::dim);
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (lit ? ZuColours::text : ZuColours::highlight);
    g.setFont (ZuFonts::font (13.0f, 400));
    g.drawText (value, juce::Rectangle<float> (box.getX() + 10.0f, box.getY(), l - m, box.getHeight()),
                juce::Justification::centredLeft, true);
}

void VhAudioSettings::paint (juce::Graphics& g)
{
    // Fast at first, then slowing: a fade of 0.5 is already 0.875 here.
    const float eased = 1.0f - std::pow (1.0f - fade, 3.0f);
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) (255.0f * 0.55f * eased))));

    const float scale = 0.96f + 0.04f * eased;
    // Set after the backdrop is filled, so only the card grows, from 96 % to full size about its
    // own centre.
    g.addTransform (juce::AffineTransform::scale (scale, scale, card.getCentreX(), card.getCentreY()));
    // The card is faded as one picture; without the layer its overlapping parts would show through
    // each other.
    g.beginTransparencyLayer (eased);

    juce::Path cardPath;
    cardPath.addRoundedRectangle (card, 10.0f);
    ZuHouseTheme::drawShadowedPath (g, cardPath);

    const float iw = card.getWidth() - 52.0f;
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (14.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "AUDIO OUTPUT", { card.getX() + 26.0f, card.getY() + 20.0f, iw, 24.0f },
                                   juce::Justification::centredLeft, 1.8f);
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (13.0f, 500));
    g.drawText ("where LISTEN and the YOUR AUDIO render come out",
                juce::Rectangle<float> (card.getX() + 26.0f, card.getY() + 44.0f, iw, 18.0f), juce::Justification::centredLeft, true);

    auto* device = devices.getCurrentAudioDevice();
    // The opener numbers 1 and 2 must match those used in showDeviceMenu and showBufferMenu, or a
    // row would not look open while its popup is up.
    drawSettingRow (g, outputRow, "OUTPUT", deviceText (device), hovered == hoverOutput,
                    ZuPopup::isOpen (ZuPopup::Opener (this, 1)));
    drawSettingRow (g, bufferRow, "BUFFER", bufferText (device), hovered == hoverBuffer,
                    ZuPopup::isOpen (ZuPopup::Opener (this, 2)));

    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (12.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "LEVEL", levelRow.withWidth (std::min (levelRow.getWidth(), labelColumn)),
                                   juce::Justification::centredLeft, 1.2f);
    ZuHouseTheme::ValueBar bar;
    bar.valueText = juce::String (gainDb, 1) + " dB";
    // The level's share of the range: 0 dB gives 40 / 52, about 0.77.
    bar.fill = (float) ((gainDb - minimumDb) / (maximumDb - minimumDb));
    bar.accent = ZuColours::slate;
    // Stays lit during a drag even when the pointer has left the track.
    bar.hover = hovered == hoverLevel || dragging ? 1.0f : 0.0f;
    bar.textColour = ZuColours::text;
    bar.hoverTextColour = ZuColours::text;
    bar.corner = 5.0f;
    ZuHouseTheme::drawValueBar (g, levelTrack, bar);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x38));
    // Marks 0 dB, at 255.4 px on a 332 px track, with half a pixel taken off to centre the line.
    // The 40 and 52 are the range's numbers written out, so they must change along with minimumDb
    // and maximumDb.
    g.fillRect (juce::Rectangle<float> (levelTrack.getX() + levelTrack.getWidth() * 40.0f / 52.0f - 0.5f, levelTrack.getY() + 4.0f,
                                        1.0f, levelTrack.getHeight() - 8.0f));
    if (hovered == hoverLevel && ! dragging)
    {
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (12.0f, 500));
        g.drawText ("drag - double-click resets",
                    juce::Rectangle<float> (levelTrack.getX(), levelTrack.getBottom() + 4.0f, levelTrack.getWidth(), 16.0f),
                    juce::Justification::centredRight, false);
    }

    // Sits between the drag hint, which ends 206 px down the card, and DONE, which begins at 250
    // px.
    if (status.isNotEmpty())
    {
        g.setColour (ZuColours::danger.brighter (0.25f));
        g.setFont (ZuFonts::font (13.0f, 600));
        g.drawFittedText (status, juce::Rectangle<float> (card.getX() + 26.0f, card.getY() + 216.0f, iw, 28.0f).toNearestInt(),
                          juce::Justification::centredLeft, 2, 0.9f);
    }

    ZuHouseTheme::drawTogglePill (g, doneButton, doneButton.getHeight() * 0.5f, 0.0f, ZuColours::accent,
                                  hovered == hoverDone ? 1.0f : 0.0f);
    g.setColour (hovered == hoverDone ? ZuColours::text : ZuColours::textMuted);
    g.setFont (ZuFonts::font (12.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "DONE", doneButton, juce::Justification::centred, 1.4f);

    g.endTransparencyLayer();
}
