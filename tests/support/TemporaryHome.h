#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// Points HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at a fresh temporary folder for as long as it
// lives, so that a test reads and writes settings and ~/.vst3 there and never in the real home,
// and a window it starts never meets the single-copy lock of a window the user has open. The
// folder is removed and the variables restored at the end.
namespace testsupport
{
class TemporaryHome
{
public:
    enum class ConfigVariable
    {
        set,  // XDG_CONFIG_HOME = <home>/config
        unset // XDG_CONFIG_HOME removed: the default under HOME applies
    };

    explicit TemporaryHome (ConfigVariable config = ConfigVariable::set);
    ~TemporaryHome();

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    const juce::File& home() const { return homeFolder; }
    /** Where XDG_CONFIG_HOME points, or <home>/.config when it is unset. */
    juce::File configFolder() const;
    /** <home>/.vst3, created. */
    juce::File vst3Folder() const;

private:
    struct Saved
    {
        std::string name;
        std::optional<std::string> value;
    };
    static Saved replace (const char* name, const std::optional<std::string>& value);
    static void restore (const Saved& saved);

    juce::File homeFolder;
    bool configSet;
    Saved savedHome, savedConfig, savedRuntime;
};
} // namespace testsupport
