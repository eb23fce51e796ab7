// Replaces Xlib's error handler, which is shared by the whole process, with one that drops the
// error; without X11 it changes nothing.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/XErrors.h"

namespace testsupport
{
namespace
{
int ignoreError (::Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void ignoreXErrorsLikeTheApplication()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstance(); windowSystem != nullptr && windowSystem->isX11Available())
        juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreError);
}
} // namespace testsupport
