#pragma once

#include "mainwindow/VhOverlay.h"

/** The veil over the chart frame that says what a hovering file drag will do: render audio, or
    measure a plug-in in the free slot. Audio wins where the drag carries both. */
class VhDropVeil final : public VhOverlay
{
public:
    VhDropVeil();

    /** What the hovering drag carries; neither hides the veil. */
    void show (bool audio, bool plugin);
    void hide() { show (false, false); }
    bool carriesAudio() const noexcept { return audio; }
    bool carriesPlugin() const noexcept { return plugin; }

    void paint (juce::Graphics& g) override;

private:
    bool audio = false, plugin = false;
};
