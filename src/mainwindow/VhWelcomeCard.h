#pragma once

#include "mainwindow/VhOverlay.h"

/** The first-run welcome card over the chart: three steps to a first verdict. It shows until it
    has been seen once, and never while a slot holds a plug-in. It takes no clicks: the window's
    first click marks it seen and still acts. */
class VhWelcomeCard final : public VhOverlay
{
public:
    VhWelcomeCard();

    /** Whether a slot holds a plug-in now. */
    void setPluginLoaded (bool loaded);

    /** True from the first click of the program's life on (or once the settings say so). */
    bool isSeen() const noexcept { return seen; }
    void markSeen();
    /** The card is on screen: not seen yet and no plug-in loaded. */
    bool isUp() const;

    void paint (juce::Graphics& g) override;

private:
    bool pluginLoaded = false;
    bool seen = false;
};
