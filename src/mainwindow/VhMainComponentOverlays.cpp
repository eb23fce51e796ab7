#include "mainwindow/VhMainComponent.h"

#include "panels/VhAudioSettings.h"
#include "panels/VhMessage.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

void VhMainComponent::showAudioSettings()
{
    if (audioPanel != nullptr)
        return;

    const auto error = auditionEngine->openDevice();
    const double gainDb = settings->file->getDoubleValue ("audio.outputGainDb", 0.0);
    audioPanel = std::make_unique<VhAudioSettings> (auditionEngine->getDeviceManager(), gainDb, [this] (double db) {
        auditionEngine->setOutputGainDb (db);
        settings->file->setValue ("audio.outputGainDb", db);
        settings->saveNowIfNeeded();
    });
    // Posted: the overlay asks from inside its own handler and must outlive that call.
    audioPanel->onClose = [safe = juce::Component::SafePointer<VhMainComponent> (this)] {
        juce::MessageManager::callAsync ([safe] {
            if (safe == nullptr || safe->audioPanel == nullptr)
                return;
            safe->auditionEngine->saveDeviceState();
            safe->audioPanel.reset();
            safe->grabKeyboardFocus();
            safe->repaint();
        });
    };
    addAndMakeVisible (*audioPanel);
    audioPanel->setBounds (getLocalBounds());
    audioPanel->toFront (true);
    audioPanel->grabKeyboardFocus();

    if (error.isNotEmpty())
        showMessage (*this, "Audio output", error, true);
}

namespace
{
struct Shortcut
{
    const char* key;
    const char* description; // empty for a section heading
};

// Describes the keys; the key handling itself lives with the component's key press.
constexpr Shortcut shortcuts[] = {
    { "MEASURE", "" },
    { "ENTER", "run this view's measurement (or cancel one)" },
    { "K", "run a full CHECKUP - the verdict lands on the OVERVIEW" },
    { "S", "run the SHOOTOUT - A against B, head to head" },
    { "P", "show / hide the PARAMETER DECK (knobs beside the chart)" },
    { "H", "STORE the current traces as a reference curve (STORED lists them)" },
    { "L", "switch LIVE on / off (the chart follows your knobs while it runs)" },
    { "E", "open the EXPORT menu (needs a result on screen)" },
    { "Cmd/Ctrl + C", "copy the chart as a branded card to the clipboard" },
    { "CLICK", "any verdict or readout number - see the evidence behind it" },
    { "LISTEN", "" },
    { "SPACE", "start / stop audition playback" },
    { "1 / 2", "audition slot A / slot B" },
    { "N / 0", "audition the A-B null / the dry signal" },
    { "GENERAL", "" },
    { "Cmd/Ctrl + ,", "audio output - pick the device you listen through" },
    { "?", "show / hide this list" },
    { "ESC", "close a panel, or step back to the OVERVIEW" },
};

constexpr const char* welcomeSteps[] = {
    "DROP A PLUGIN ONTO A SLOT ABOVE",
    "PICK A QUESTION ON THE LEFT RAIL",
    "HIT MEASURE - EVERY RESULT ENDS IN A PLAIN-LANGUAGE VERDICT",
};

void paintShortcutRow (juce::Graphics& g, const Shortcut& entry, juce::Rectangle<float> row)
{
    if (juce::String (entry.description).isEmpty())
    {
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (12.0f, 700));
        ZuHouseTheme::drawTrackedText (g, entry.key, row, juce::Justification::centredLeft, 1.6f);
        return;
    }

    const float capWidth = std::min (104.0f, row.getWidth());
    const auto cap = juce::Rectangle<float> (row.getX(), row.getY() + 2.0f, capWidth, row.getHeight() - 4.0f);
    ZuHouseTheme::drawTogglePill (g, cap, 4.0f, 0.0f, ZuColours::accent, 0.0f);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (12.0f, 700));
    g.drawText (entry.key, cap, juce::Justification::centred, false);

    g.setColour (ZuColours::textMuted);
    g.setFont (ZuHouseTheme::font (13.0f, 500));
    g.drawText (entry.description, row.withTrimmedLeft (capWidth + 14.0f), juce::Justification::centredLeft, true);
}
} // namespace

void VhMainComponent::paintWelcome (juce::Graphics& g)
{
    if (onboardSeen || slotManager->loadedSlotCount() > 0)
        return;

    const auto frame = chartFrame.toFloat();
    g.setColour (ZuColours::background.withAlpha ((juce::uint8) 184));
    g.fillRect (frame);

    const auto card = juce::Rectangle<float> (std::min (frame.getWidth() - 40.0f, 540.0f), 200.0f).withCentre (frame.getCentre());
    ZuHouseTheme::drawShadowedPanel (g, card, 10.0f);

    auto content = juce::Rectangle<float> (card.getX() + 28.0f, card.getY() + 22.0f,
                                           std::max (0.0f, card.getWidth() - 56.0f), card.getHeight() - 22.0f);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (14.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "WELCOME TO KELDARA", content.removeFromTop (26.0f), juce::Justification::centredLeft, 1.6f);
    content.removeFromTop (6.0f);

    auto budget = content.removeFromTop (124.0f);
    for (int step = 0; step < (int) std::size (welcomeSteps); ++step)
    {
        auto row = budget.removeFromTop (32.0f);
        g.setColour (ZuColours::highlight);
        g.setFont (ZuFonts::font (14.0f, 400));
        g.drawText (juce::String (step + 1), row.removeFromLeft (22.0f), juce::Justification::centredLeft, false);
        g.setColour (ZuColours::text);
        g.setFont (ZuFonts::font (13.0f, 700));
        ZuHouseTheme::drawTrackedText (g, welcomeSteps[step], row, juce::Justification::centredLeft, 1.0f);
    }
    budget.removeFromTop (4.0f);
    g.setColour (ZuColours::dim);
    g.setFont (ZuHouseTheme::font (12.0f, 500));
    g.drawText ("click anywhere to dismiss", budget, juce::Justification::centredLeft, false);
}

void VhMainComponent::paintShortcuts (juce::Graphics& g)
{
    if (! shortcutsShown)
        return;

    const float rest = 1.0f - overlayFade;
    const float opacity = 1.0f - rest * rest * rest;
    g.setColour (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, 0.55f * opacity)));
    g.fillAll();

    g.beginTransparencyLayer (opacity);
    const auto bounds = getLocalBounds().toFloat();
    const auto card = juce::Rectangle<float> (std::min (bounds.getWidth() - 80.0f, 580.0f), std::min (bounds.getHeight() - 80.0f, 534.0f))
                          .withCentre (bounds.getCentre());
    juce::Path outline;
    outline.addRoundedRectangle (card, 10.0f);
    ZuHouseTheme::drawShadowedPath (g, outline);

    auto inside = card;
    const auto header = inside.removeFromTop (34.0f);
    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (12.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "KEYBOARD SHORTCUTS", header.reduced (18.0f, 0.0f), juce::Justification::centredLeft, 1.6f);
    g.setColour (ZuColours::outline);
    g.fillRect (card.getX() + 1.0f, header.getBottom(), card.getWidth() - 2.0f, 1.0f);

    auto list = inside.reduced (24.0f, 0.0f).withTrimmedTop (10.0f);
    for (const auto& entry : shortcuts)
        if (const auto row = list.removeFromTop (26.0f); ! row.isEmpty())
            paintShortcutRow (g, entry, row);
    g.endTransparencyLayer();
}
