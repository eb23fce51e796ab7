/*
 * Lowers only the first letter of strerror's text: "Is a directory" becomes "is a directory".
 */
#include "core/VhSystemReason.h"

#include <cstring>

juce::String vhSystemReason (int errnoValue)
{
    const juce::String reason (std::strerror (errnoValue));
    return reason.substring (0, 1).toLowerCase() + reason.substring (1);
}
