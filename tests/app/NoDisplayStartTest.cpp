// Starts that would open the window, made where no display can be reached: an error line that
// points to the bench modes and exit code 1, not a crash.
#include "support/AppProcess.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
// A display number that no X server on this machine serves.
std::string unreachableDisplay()
{
    int number = 4711;
    while (juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists())
        ++number;
    return std::string (":").append (std::to_string (number));
}
} // namespace

TEST (NoDisplayStart, WindowStartsEndWithAnErrorNamingTheBenchModes)
{
    // Plain starts hand over to a running window copy, so they wait for their turn.
    appprocess::WindowCopyTurn turn;
    ASSERT_TRUE (turn.acquired()) << "another window copy kept running";

    const std::vector<std::vector<std::string>> starts {
        {}, { "--bench-curv", "x.vst3" }, { "/usr/lib/vst3/ZamEQ2.vst3" },
    };
    for (auto& args : starts)
    {
        const auto label = args.empty() ? std::string ("(no arguments)") : args[0];
        auto result = appprocess::run (args, 20000, { "DISPLAY=" + unreachableDisplay() });
        ASSERT_FALSE (result.ending.timedOut) << label;
        EXPECT_TRUE (result.ending.exited) << label << ": signal " << result.ending.signal;
        EXPECT_EQ (result.ending.exitCode, 1) << label;
        EXPECT_EQ (result.output.rfind ("error: the window needs a display", 0), 0u) << label << ": " << result.output;
        EXPECT_NE (result.output.find ("--bench-curve"), std::string::npos) << result.output;
        EXPECT_NE (result.output.find ("--list-params"), std::string::npos) << result.output;
    }
}

TEST (NoDisplayStart, HelpAndVersionAnswerWithoutADisplay)
{
    const auto display = "DISPLAY=" + unreachableDisplay();
    const auto version = appprocess::run ({ "--version" }, 20000, { display });
    EXPECT_TRUE (version.ending.exited);
    EXPECT_EQ (version.ending.exitCode, 0);
    EXPECT_EQ (version.output, "KELDARA 1.3.0\n");

    const auto help = appprocess::run ({ "--help" }, 20000, { display });
    EXPECT_TRUE (help.ending.exited);
    EXPECT_EQ (help.ending.exitCode, 0);
    EXPECT_EQ (help.output.rfind ("usage: KELDARA ", 0), 0u) << help.output;
    EXPECT_NE (help.output.find ("--bench-curve"), std::string::npos) << help.output;
}
