// The transport and notes counters count every sample that is not finite, infinite ones as much as
// NaN: the bench lines and the report lines that flag them name both.
#include "mainwindow/VhHelpTexts.h"
#include "support/SoftwareResultLines.h"

#include <gtest/gtest.h>

TEST (NonFiniteOutputTexts, TransportAndNotesLinesNameInfinityBesideNaN)
{
    VhSoftwareResult broken;
    broken.pluginName = "Subject";
    broken.sampleRate = 48000.0;
    broken.instrument = true;
    broken.tpTested = true;
    broken.tpNonFinite = true;
    broken.notesTested = true;
    broken.notesNonFinite = true;

    const auto bench = softwarelines::bench (broken);
    const auto report = softwarelines::report (broken);
    struct Case { const char* what; juce::String line; const char* flag; };
    const Case cases[] {
        { "bench transport", reportlines::startingWith (bench, "transport:"), "  NAN/INF" },
        { "bench notes", reportlines::startingWith (bench, "notes:"), "  NAN/INF" },
        { "report transport", reportlines::startingWith (report, "- Transport:"), ", NaN/inf output" },
        { "report notes", reportlines::startingWith (report, "- Notes:"), ", NaN/inf output" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (c.line.contains (c.flag)) << c.what << ": " << c.line;

    // Output that stayed finite carries no such flag.
    auto clean = broken;
    clean.tpNonFinite = clean.notesNonFinite = false;
    for (const auto& line : softwarelines::bench (clean))
        EXPECT_FALSE (line.containsIgnoreCase ("nan")) << line;
    for (const auto& line : softwarelines::report (clean))
        EXPECT_FALSE ((line.startsWith ("- Transport:") || line.startsWith ("- Notes:")) && line.contains ("NaN")) << line;
}

TEST (NonFiniteOutputTexts, ExtremesHelpNamesInfinityBesideNaN)
{
    const auto help = helpFor ("EXTREMES").explanation;
    EXPECT_TRUE (help.contains ("Fails on NaN/inf (")) << help;
}
