#include "signal/VhReportedLatency.h"

#include "core/VhPendingMessages.h"

int vhReportedLatency (const juce::AudioProcessor& processor)
{
    vhDeliverPendingMessages();
    return processor.getLatencySamples();
}
