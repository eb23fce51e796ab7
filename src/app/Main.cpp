#include "core/VhApplication.h"

START_JUCE_APPLICATION (VhApplication)
