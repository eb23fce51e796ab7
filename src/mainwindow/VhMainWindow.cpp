#include "mainwindow/VhMainWindow.h"

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMenu.h"
#include "panels/VhMessage.h"
#include "uikit/ZuColours.h"

VhMainWindow::VhMainWindow (const juce::String& title)
    : DocumentWindow (title, ZuColours::background, DocumentWindow::allButtons, false)
{
    setUsingNativeTitleBar (true);
    // The menu bar first, so that the window grows by its height and the content keeps its size.
    auto* content = new VhMainComponent();
    menu = std::make_unique<VhMenu> (*content);
    setMenuBar (menu.get());
    setContentOwned (content, true);

    setResizable (true, true);
    setResizeLimits (1100, 800, 10000, 10000);

    const auto state = content->tabContext().settingsStore().file->getValue (windowStateKey, {});
    if (state.isEmpty() || ! restoreWindowStateFromString (state))
        centreWithSize (getWidth(), getHeight());

    // Made on the desktop only now that it is set up, so that it gets one system window.
    addToDesktop();
    setVisible (true);
}

VhMainWindow::~VhMainWindow()
{
    if (auto* content = mainComponent())
    {
        content->tabContext().settingsStore().file->setValue (windowStateKey, getWindowStateAsString());
        content->tabContext().settingsStore().saveNowIfNeeded();
        content->saveMainState();
        content->slotStripPanel().saveSlotSession();
        content->tabContext().settingsStore().saveNowIfNeeded();
    }
    setMenuBar (nullptr);
    menu.reset();
    clearContentComponent();
}

VhMainComponent* VhMainWindow::mainComponent() const
{
    return dynamic_cast<VhMainComponent*> (getContentComponent());
}

bool VhMainWindow::readyToQuit()
{
    auto* content = mainComponent();
    return content == nullptr || content->readyToQuit();
}

void VhMainWindow::resized()
{
    DocumentWindow::resized();
    // A display without a window manager gives the window any size it is asked for; the window
    // then takes its limits back, once the display's change has settled.
    auto* limits = getConstrainer();
    if (limits != nullptr && (getWidth() < limits->getMinimumWidth() || getHeight() < limits->getMinimumHeight()))
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VhMainWindow> (this)] {
            if (safe != nullptr)
                safe->setBoundsConstrained (safe->getBounds());
        });
}

void VhMainWindow::focusGained (FocusChangeType)
{
    // The shortcuts belong to the content: when the display gives the focus to the window, the
    // window hands it on.
    // A message over the content keeps it.
    if (auto* toast = frontMessage (*this))
        toast->grabKeyboardFocus();
    else if (auto* content = mainComponent(); content != nullptr && content->isShowing())
        content->grabKeyboardFocus();
}

void VhMainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
