/*
 * Readies the process's standard streams, then hands control to JUCE, which creates and runs the
 * application object.
 */
#include "app/VhApplication.h"
#include "app/VhProcessStart.h"

JUCE_CREATE_APPLICATION_DEFINE (VhApplication)

int main (int argc, char* argv[])
{
    vhReadyProcessStart();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
