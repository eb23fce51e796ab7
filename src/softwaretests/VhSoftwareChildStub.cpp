// The child copy is not built yet: it says so and ends the process itself, as the child does.
#include "softwaretests/VhSoftwareChild.h"
#include "core/VhModeNotBuilt.h"

#include <cstdlib>

void runSoftwareChild (const juce::File&)
{
    std::_Exit (reportModeNotBuilt ("--bench-software-child"));
}
