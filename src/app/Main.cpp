#include "app/VhApplication.h"

START_JUCE_APPLICATION (VhApplication)
