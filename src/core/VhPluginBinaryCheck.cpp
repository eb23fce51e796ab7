/*
 * Locates the library inside a VST3 bundle and tests it before a load; paths that are not absolute
 * or lack the .vst3 ending pass untested.
 */
#include "core/VhPluginBinaryCheck.h"

#include "core/VhReadableFile.h"

#include <sys/utsname.h>

juce::File vhVst3Library (const juce::File& bundle)
{
    struct utsname machine {};
    const juce::String machineName = ::uname (&machine) == 0 ? juce::String (machine.machine) : juce::String();
    return bundle.getChildFile ("Contents")
        .getChildFile (machineName + "-linux")
        .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

juce::String vhPluginBinaryProblem (const juce::String& fileOrIdentifier)
{
    if (! juce::File::isAbsolutePath (fileOrIdentifier) || ! fileOrIdentifier.endsWithIgnoreCase (".vst3"))
        return {};
    const auto library = vhVst3Library (juce::File (fileOrIdentifier));
    // exists follows links, so a dangling link looks missing; the second test sends it on to the
    // check.
    if (! library.exists() && ! library.isSymbolicLink())
        return {};
    // An empty text from the check means no problem and is passed on as such.
    const auto problem = VhReadableFile::problemWith (library, VhReadableFile::pluginBinaryLimit);
    return problem.isEmpty() ? juce::String()
                             : "could not read the plug-in's library " + library.getFullPathName() + ": " + problem;
}
