#pragma once

#include <juce_core/juce_core.h>

/** The embedded resource with this generated name ("skipback_svg", "InterBold_otf"): its bytes
    and size, or nullptr and size 0 when no resource has that name. */
const char* findNamedResource (const char* name, int& size);

/** Whether a resource has exactly this generated name. */
bool hasNamedResource (const juce::String& name);
