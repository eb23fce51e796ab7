#pragma once

#include "support/TestPlugins.h"

// Settings of our test EQ plug-in (KeldaraTestEQ) in its own units.
namespace testeq
{
/** The peak band at hz, gainDb and q, the shelf flat, in the given phase mode. */
inline bool setPeak (juce::AudioProcessor& eq, double hz, double gainDb, double q, bool linearPhase)
{
    return testplugins::setByText (eq, "Peak Freq", juce::String (hz)) && testplugins::setByText (eq, "Peak Gain", juce::String (gainDb))
        && testplugins::setByText (eq, "Peak Q", juce::String (q)) && testplugins::setByText (eq, "Shelf Gain", "0")
        && testplugins::setByText (eq, "Linear Phase", linearPhase ? "On" : "Off");
}
} // namespace testeq
