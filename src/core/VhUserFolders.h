#pragma once

#include <juce_core/juce_core.h>

/** The program's own folders in the user's space, the one place they are derived: the settings
    ($XDG_CONFIG_HOME/KELDARA, else <home>/.config/KELDARA) and the cache ($XDG_CACHE_HOME/KELDARA,
    else <home>/.cache/KELDARA). A variable counts only as an absolute path; the home is HOME, or
    the account's home when HOME is unset, and counts only as an absolute path to a folder. */
enum class VhUserFolderKind
{
    settings,
    cache
};

struct VhUserFolder
{
    juce::File folder;   // a null File when there is none
    juce::String reason; // why there is none, e.g. "XDG_CACHE_HOME is not set and HOME is empty"
};

VhUserFolder vhUserFolder (VhUserFolderKind kind);

/** The user's home folder by the same rule, or a null File and why there is none. */
VhUserFolder vhHomeFolder();
