#include "mainwindow/VhMainWindow.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
class EmptyContent : public juce::Component
{
public:
    EmptyContent() { setSize (1440, 900); }
    void paint (juce::Graphics& g) override
    {
        ZuHouseTheme::drawGlowBackdrop (g, getLocalBounds().toFloat(), ZuColours::glowTint, ZuColours::glowAmount);
    }
};
} // namespace

VhMainWindow::VhMainWindow (const juce::String& title)
    : DocumentWindow (title, ZuColours::background, DocumentWindow::allButtons, false)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new EmptyContent(), true);
    setResizable (true, false);
    setResizeLimits (1100, 800, 10000, 10000);
    centreWithSize (getWidth(), getHeight());
    // Made on the desktop only now that it is set up, so that it gets one system window.
    addToDesktop();
    setVisible (true);
}

bool VhMainWindow::readyToQuit()
{
    return true;
}

void VhMainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
