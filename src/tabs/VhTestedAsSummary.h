#pragma once

#include "analyzers/VhTypePlan.h"

/** One line under a slot's overview column after a checkup: the type it was tested as and what
    the checkup found for it; empty for General. */
juce::String testedAsSummary (const VhTypePlan& plan);
