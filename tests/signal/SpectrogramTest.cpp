#include <gtest/gtest.h>

#include "signal/VhSpectrogram.h"
#include "support/RenderSettings.h"

#include <cmath>
#include <numbers>

namespace
{
}

TEST (Spectrogram, SineAtABinFrequencyReadsItsWindowedLevel)
{
    // 1500 Hz is bin 64 of 2048 at 48 kHz. The Blackman window's coherent gain is 0.42, so the
    // bin reads A * 0.42 * 1024 and the cell 20 log10(A * 0.21).
    const double amplitude = 0.5;
    std::vector<double> x (48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * std::sin (2.0 * std::numbers::pi * 1500.0 * (double) i / testsupport::sampleRate);

    const auto grid = timeFrequencySpectra (x, testsupport::sampleRate, 5, 3, 1500.0, 12000.0); // rows 1500, 6750, 12000 Hz
    ASSERT_EQ (grid.frames, 5);
    ASSERT_EQ (grid.rows, 3);
    ASSERT_EQ (grid.db.size(), 15u);
    const double expected = 20.0 * std::log10 (amplitude * 0.21);
    for (int j = 0; j < 4; ++j) // the last frame starts at the end of the input
        EXPECT_NEAR (grid.db[(size_t) j], expected, 0.01) << "frame " << j;
    EXPECT_LT (grid.db[4], -150.0);
    for (int j = 0; j < 4; ++j)
        EXPECT_LT (grid.db[(size_t) (j + 2 * 5)], expected - 100.0);
    EXPECT_NEAR (grid.maxDb, expected, 0.01);
    EXPECT_LE (grid.minDb, grid.db[4]);
}

TEST (Spectrogram, FramesFollowTheSignalInTime)
{
    // Silence, then a 3 kHz tone from the middle on.
    std::vector<double> x (96000);
    for (size_t i = 48000; i < x.size(); ++i)
        x[i] = std::sin (2.0 * std::numbers::pi * 3000.0 * (double) i / testsupport::sampleRate);
    const auto grid = timeFrequencySpectra (x, testsupport::sampleRate, 9, 2, 3000.0, 3000.0 + 1.0);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (grid.db[(size_t) j], -200.0f) << j;
    for (int j = 5; j < 8; ++j)
        EXPECT_GT (grid.db[(size_t) j], -15.0f) << j;
}

TEST (Spectrogram, DegenerateSizesAndEmptyInput)
{
    const auto empty = timeFrequencySpectra ({}, testsupport::sampleRate, 4, 8, 20.0, 20000.0);
    EXPECT_EQ (empty.frames, 4);
    EXPECT_EQ (empty.rows, 8);
    EXPECT_EQ (empty.db, std::vector<float> (32, -200.0f));
    EXPECT_EQ (empty.minDb, 0.0f);
    EXPECT_EQ (empty.maxDb, -200.0f);

    // One frame analyses sample 0 onwards only; one row becomes two (low and high edge).
    std::vector<double> x (20000);
    for (size_t i = 0; i < 2048; ++i)
        x[i] = std::sin (2.0 * std::numbers::pi * 1500.0 * (double) i / testsupport::sampleRate);
    const auto single = timeFrequencySpectra (x, testsupport::sampleRate, 0, 1, 1500.0, 20000.0);
    EXPECT_EQ (single.frames, 1);
    EXPECT_EQ (single.rows, 2);
    ASSERT_EQ (single.db.size(), 2u);
    EXPECT_NEAR (single.db[0], 20.0 * std::log10 (0.21), 0.01);
}
