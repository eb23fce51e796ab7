#pragma once

#include "softwaretests/VhSoftwareContext.h"

namespace vhstress
{
// The software tests that measure, one per test bit. Each runs on the test thread, leaves what it
// finds in result, and puts an instance factory's failure into error; the runner restores the
// instance after each.

/** NEW SESSION: the state reloaded into the same instance and into fresh ones. */
void testNewSession (Ctx& ctx, VhSoftwareResult& result, juce::String& error);

/** TWO INSTANCES: a second instance playing alongside, moving its knobs, then closed. */
void testInstances (Ctx& ctx, VhSoftwareResult& result, juce::String& error);
} // namespace vhstress
