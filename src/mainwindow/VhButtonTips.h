#pragma once

#include "mainwindow/VhHelpTexts.h"

/** The tip of the window's button with that component ID; empty for a button without one. */
VhHelpEntry buttonTip (const juce::String& buttonId);
