/*
 * Works out the settings or cache folder from the environment, trying the XDG variable first and
 * the home folder second. A result holds either a folder or a reason, never both, and when both
 * routes fail the two reasons are joined. No folder is created here.
 */
#include "core/VhUserFolders.h"

#include <pwd.h>
#include <unistd.h>

namespace
{
/** A path that starts at the root: the framework's own test also takes "~" for one. */
bool startsAtRoot (const juce::String& path)
{
    return path.startsWithChar ('/');
}
} // namespace

VhUserFolder vhHomeFolder()
{
    const char* home = ::getenv ("HOME");
    // Only an unset HOME falls back to the account; an empty or relative one is refused below.
    if (home == nullptr)
    {
        const auto* account = ::getpwuid (::getuid());
        if (account == nullptr || account->pw_dir == nullptr)
            return { {}, "HOME is not set and the account names no home" };
        home = account->pw_dir;
    }
    // Copies the text at once, because getpwuid's result can be overwritten by a later call.
    const juce::String path = juce::CharPointer_UTF8 (home);
    if (path.isEmpty())
        return { {}, "HOME is empty" };
    if (! startsAtRoot (path))
        return { {}, "HOME (" + path + ") is not an absolute path" };
    if (! juce::File (path).isDirectory())
        return { {}, "HOME (" + path + ") is not a folder" };
    return { juce::File (path), {} };
}

VhUserFolder vhUserFolder (VhUserFolderKind kind)
{
    const bool settings = kind == VhUserFolderKind::settings;
    const char* variable = settings ? "XDG_CONFIG_HOME" : "XDG_CACHE_HOME";
    const auto base = juce::SystemStats::getEnvironmentVariable (variable, {});
    // "/tmp/c" is taken as the base, while an unset, empty or relative value such as "cache" falls
    // through to the home folder.
    if (startsAtRoot (base))
        return { juce::File (base).getChildFile ("KELDARA"), {} };

    const auto home = vhHomeFolder();
    if (home.folder == juce::File())
        return { {}, juce::String (variable) + (base.isEmpty() ? " is not set" : " is not an absolute path") + " and " + home.reason };
    return { home.folder.getChildFile (settings ? ".config" : ".cache").getChildFile ("KELDARA"), {} };
}
