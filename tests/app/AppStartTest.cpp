// The built program as a child process: mode words end with their exit code and an error line.
#include "support/AppProcess.h"

#include <gtest/gtest.h>

TEST (AppStart, ModeWordsEndWithTheirExitCodeAndAnErrorLine)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string expectedStart;
    };
    const Case cases[] = {
        { { "--bench-thd", "/nonexistent/x.vst3" }, "error: File not found: /nonexistent/x.vst3" },
        // "--bench" is tested before every other mode word, wherever it stands: here it has no path.
        { { "--bench-curve", "/nonexistent/x.vst3", "--bench" }, "usage: KELDARA --bench <path>" },
        // The child copy wins over "--bench-software" and ends the process itself.
        { { "--bench-software", "--bench-software-child" }, "error: --bench-software-child needs its exchange folder" },
        { { "--ui-shot" }, "error: --ui-shot needs an output .png path" },
    };

    for (auto& c : cases)
    {
        auto result = appprocess::run (c.args);
        ASSERT_FALSE (result.ending.timedOut) << c.args[0];
        EXPECT_TRUE (result.ending.exited) << c.args[0];
        EXPECT_EQ (result.ending.exitCode, 1) << c.args[0];
        EXPECT_EQ (result.output.rfind (c.expectedStart, 0), 0u) << result.output;
    }
}
