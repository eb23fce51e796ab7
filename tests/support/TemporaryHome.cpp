/*
 * Swaps three environment variables and keeps what they held before. The constructor passes each
 * new value through replace, which hands back the old one, and the destructor gives these to
 * restore. Both directions follow one rule: an absent value means the variable is removed, not set
 * to an empty text.
 */
#include "support/TemporaryHome.h"

#include <cstdlib>
#include <sys/stat.h>

namespace testsupport
{
TemporaryHome::TemporaryHome (ConfigVariable config)
    : homeFolder (juce::File::createTempFile ("keldara-home")),
      configSet (config == ConfigVariable::set)
{
    homeFolder.createDirectory();
    savedHome = replace ("HOME", homeFolder.getFullPathName().toStdString());
    savedConfig = replace ("XDG_CONFIG_HOME", configSet ? std::optional<std::string> (
                                                              homeFolder.getChildFile ("config").getFullPathName().toStdString())
                                                        : std::nullopt);
    const auto runtime = homeFolder.getChildFile ("run");
    // The XDG rules want the runtime folder open to its owner alone, so it gets mode 0700 once it
    // exists.
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    savedRuntime = replace ("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());
}

TemporaryHome::~TemporaryHome()
{
    restore (savedRuntime);
    restore (savedConfig);
    restore (savedHome);
    homeFolder.deleteRecursively();
}

juce::File TemporaryHome::configFolder() const
{
    return homeFolder.getChildFile (configSet ? "config" : ".config");
}

juce::File TemporaryHome::vst3Folder() const
{
    auto folder = homeFolder.getChildFile (".vst3");
    folder.createDirectory();
    return folder;
}

TemporaryHome::Saved TemporaryHome::replace (const char* name, const std::optional<std::string>& value)
{
    Saved saved { name, {} };
    // The old value is copied into a string before restore runs, since setenv may invalidate the
    // pointer getenv gave.
    if (const char* old = std::getenv (name))
        saved.value = old;

    restore ({ name, value });
    return saved;
}

void TemporaryHome::restore (const Saved& saved)
{
    if (saved.value)
        ::setenv (saved.name.c_str(), saved.value->c_str(), 1);
    else
        ::unsetenv (saved.name.c_str());
}
} // namespace testsupport
