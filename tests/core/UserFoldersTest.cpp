// The settings and cache folders come from the XDG variables when they are absolute, else from a
// usable home; without either there is no folder, and nothing lands in the root or the current
// folder in its place.
#include "core/VhSettings.h"
#include "core/VhUserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Sets (or, with no value, removes) an environment variable for as long as it lives. */
class ScopedVariable
{
public:
    // Keeps the pointer it is given rather than a copy of the text, so the name must outlive the
    // object. The test passes string literals, which do.
    ScopedVariable (const char* variableName, const std::optional<std::string>& value) : name (variableName)
    {
        // The old value is copied before the variable changes, because a later setenv or unsetenv
        // may invalidate the pointer getenv returned. A variable that was not set leaves saved
        // without a value, and the destructor then removes it again.
        if (const char* old = std::getenv (name))
            saved = old;
        set (value);
    }
    ~ScopedVariable() { set (saved); }

    // A copy would restore the variable a second time, possibly while the first object still needs
    // its own value in place.
    ScopedVariable (const ScopedVariable&) = delete;
    ScopedVariable& operator= (const ScopedVariable&) = delete;

private:
    void set (const std::optional<std::string>& value)
    {
        // An empty string counts as a value: the variable is then set but empty, which the cases
        // below tell apart from one that is not set at all.
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<std::string> saved;
};

/** The account's home, which stands in for an unset HOME. */
std::string accountHome()
{
    // getpwuid returns null for a user without an entry, and its result lives in static storage,
    // so the path is returned as a string of its own.
    const auto* account = ::getpwuid (::getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}
} // namespace

TEST (UserFolders, ComeFromAnAbsoluteVariableOrAUsableHome)
{
    const juce::TemporaryFile temporary;
    const auto scratch = temporary.getFile();
    ASSERT_TRUE (scratch.createDirectory());
    const auto home = scratch.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto plainFile = scratch.getChildFile ("plain-file");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    const auto fifo = scratch.getChildFile ("fifo");
    // A FIFO exists without being a regular file or a folder, so a check that only turned away
    // missing paths or plain files would let it through.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto path = [] (const juce::File& f) { return f.getFullPathName().toStdString(); };

    struct Case
    {
        const char* what;
        // For these three, no value means the variable is removed and an empty string means it is
        // set to nothing.
        std::optional<std::string> home, config, cache;
        std::string settingsFolder, cacheFolder; // empty: none
        juce::String reason;                     // why the cache folder is missing
    };
    const Case cases[] = {
        { "a home", path (home), std::nullopt, std::nullopt, path (home) + "/.config/KELDARA", path (home) + "/.cache/KELDARA", {} },
        { "absolute variables", "", path (scratch) + "/config", path (scratch) + "/cache", path (scratch) + "/config/KELDARA",
          path (scratch) + "/cache/KELDARA", {} },
        { "relative variables", path (home), "config", "cache", path (home) + "/.config/KELDARA", path (home) + "/.cache/KELDARA", {} },
        { "an unset home", std::nullopt, std::nullopt, std::nullopt, accountHome() + "/.config/KELDARA",
          accountHome() + "/.cache/KELDARA", {} },
        { "an empty home", "", std::nullopt, std::nullopt, {}, {}, "XDG_CACHE_HOME is not set and HOME is empty" },
        { "an empty home and empty variables", "", "", "", {}, {}, "XDG_CACHE_HOME is not set and HOME is empty" },
        { "a relative home", "home", std::nullopt, "cache", {}, {},
          "XDG_CACHE_HOME is not an absolute path and HOME (home) is not an absolute path" },
        { "a home after a tilde", "~", std::nullopt, std::nullopt, {}, {}, "XDG_CACHE_HOME is not set and HOME (~) is not an absolute path" },
        { "a home that is a file", path (plainFile), std::nullopt, std::nullopt, {}, {},
          "XDG_CACHE_HOME is not set and HOME (" + plainFile.getFullPathName() + ") is not a folder" },
        { "a home that is a FIFO", path (fifo), std::nullopt, std::nullopt, {}, {},
          "XDG_CACHE_HOME is not set and HOME (" + fifo.getFullPathName() + ") is not a folder" },
        { "a missing home", path (scratch) + "/missing", std::nullopt, std::nullopt, {}, {},
          "XDG_CACHE_HOME is not set and HOME (" + scratch.getFullPathName() + "/missing) is not a folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The three guards last for one pass of the loop, so each case starts from the variables
        // the process had. They must stand before the folders are asked for.
        const ScopedVariable homeVariable ("HOME", c.home);
        const ScopedVariable configVariable ("XDG_CONFIG_HOME", c.config);
        const ScopedVariable cacheVariable ("XDG_CACHE_HOME", c.cache);

        const auto settings = vhUserFolder (VhUserFolderKind::settings);
        const auto cache = vhUserFolder (VhUserFolderKind::cache);
        EXPECT_EQ (settings.folder.getFullPathName().toStdString(), c.settingsFolder);
        EXPECT_EQ (cache.folder.getFullPathName().toStdString(), c.cacheFolder);
        EXPECT_EQ (cache.reason, c.reason);
        // A reason is given exactly when there is no folder. The settings wording itself is not
        // compared, only the cache's.
        EXPECT_EQ (settings.reason.isEmpty(), ! c.settingsFolder.empty());
        EXPECT_EQ (VhSettings::settingsFileLocation().getFullPathName().toStdString(),
                   c.settingsFolder.empty() ? "" : c.settingsFolder + "/KELDARA.settings");
        // A default juce::File has an empty path and means no file, so the older settings file
        // must be missing exactly when the settings folder is.
        EXPECT_EQ (VhSettings::olderSettingsFile() == juce::File(), c.settingsFolder.empty());
    }
}
