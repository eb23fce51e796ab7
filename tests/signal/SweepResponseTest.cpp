#include <gtest/gtest.h>

#include "signal/VhSweepResponse.h"
#include "support/FakePluginInstance.h"
#include "support/RenderSettings.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <cmath>
#include <functional>

namespace
{
constexpr int gridWindow = 2048; // the grid's analysis frames

struct SweptSineFixture : slotfixture::LoneSlot
{
    juce::AudioPluginInstance& loadEffect (const juce::String& mode)
    {
        load (testplugins::ours ("KeldaraTestEffect"));
        auto& plugin = *slot.firstPlugin();
        EXPECT_TRUE (testplugins::setByText (plugin, "Mode", mode));
        return plugin;
    }

    VhSweepResult measure (const VhSweepParams& p) { return measureSweepResponse (slot, p, nullptr, {}); }
};

/** A log sweep from 1 to 8 kHz over 2 s on a grid of 20 Hz rows. */
VhSweepParams octaves (bool logarithmic = true)
{
    VhSweepParams p;
    p.startHz = 1000.0;
    p.endHz = 8000.0;
    p.logarithmic = logarithmic;
    p.seconds = 2.0;
    p.frames = 40;
    p.rows = 1201;
    return p;
}

/** The sweep's instantaneous frequency t seconds in. */
double sweepHz (const VhSweepResult& r, double t)
{
    return r.logarithmic ? r.startHz * std::pow (r.endHz / r.startHz, t / r.seconds)
                         : r.startHz + (r.endHz - r.startHz) * t / r.seconds;
}

/** A frame whose analysis window lies wholly inside the sweep, with the frequencies the sweep
    passes while the window is open. */
struct Frame
{
    int index;
    double lowHz, highHz;
};

std::vector<Frame> framesInsideTheSweep (const VhSweepResult& r)
{
    std::vector<Frame> frames;
    const double hop = r.seconds / (r.frames - 1);
    for (int j = 0; j < r.frames; ++j)
    {
        const double start = j * hop;
        const double end = start + gridWindow / r.sampleRate;
        if (end <= r.seconds)
            frames.push_back ({ j, sweepHz (r, start), sweepHz (r, end) });
    }
    return frames;
}

float cell (const VhSweepResult& r, int frame, int row)
{
    return r.db[(size_t) frame + (size_t) row * (size_t) r.frames];
}

double rowHz (const VhSweepResult& r, int row)
{
    return r.lowHz + row * (r.highHz - r.lowHz) / (r.rows - 1);
}

/** The loudest cell of a frame among the rows whose frequency passes the test. */
float loudest (const VhSweepResult& r, int frame, const std::function<bool (double)>& rowWanted)
{
    float top = -1000.0f;
    for (int row = 0; row < r.rows; ++row)
        if (rowWanted (rowHz (r, row)))
            top = std::max (top, cell (r, frame, row));
    return top;
}
} // namespace

TEST_F (SweptSineFixture, TheSweepRangeIsClampedToWhatTheRateCanCarry)
{
    testfakes::addFakeToSlot (slot);
    slot.prepare (testsupport::sampleRate, 512);
    struct Case { double startHz, endHz, seconds, usedStart, usedEnd, usedSeconds; };
    const Case cases[] = {
        { 20.0, 20000.0, 1.0, 20.0, 20000.0, 1.0 },
        { 0.5, 0.0, 1.0, 1.0, 24000.0, 1.0 },         // below 1 Hz starts at 1; 0 ends at Nyquist
        { -3.0, -1.0, 1.0, 1.0, 24000.0, 1.0 },
        { 30000.0, 0.0, 1.0, 23760.0, 24000.0, 1.0 }, // the start stays below 0.99 x Nyquist
        { 1000.0, 1005.0, 1.0, 1000.0, 1010.0, 1.0 }, // at least 1 % of a span
        { 1000.0, 50000.0, 1.0, 1000.0, 24000.0, 1.0 },
        { 20.0, 20000.0, 0.1, 20.0, 20000.0, 0.5 },   // half a second at least
        { 20.0, 20000.0, -2.0, 20.0, 20000.0, 0.5 },
    };
    for (const auto& c : cases)
    {
        for (const bool logarithmic : { true, false })
        {
            VhSweepParams p;
            p.startHz = c.startHz;
            p.endHz = c.endHz;
            p.seconds = c.seconds;
            p.logarithmic = logarithmic;
            p.levelDb = -12.0;
            p.frames = 9;
            p.rows = 17;
            p.channelMode = 1;
            const auto r = measure (p);
            ASSERT_EQ (r.error, "") << c.startHz;
            EXPECT_DOUBLE_EQ (r.startHz, c.usedStart) << c.startHz << " " << c.endHz;
            EXPECT_DOUBLE_EQ (r.endHz, c.usedEnd) << c.startHz << " " << c.endHz;
            EXPECT_DOUBLE_EQ (r.seconds, c.usedSeconds) << c.seconds;
            EXPECT_EQ (r.logarithmic, logarithmic);
            EXPECT_EQ (r.levelDb, -12.0);
            EXPECT_EQ (r.channel, "right");
            EXPECT_EQ (r.pluginName, "Fake");
            EXPECT_EQ (r.frames, 9);
            EXPECT_EQ (r.rows, 17);
            EXPECT_EQ (r.db.size(), 9u * 17u);
            EXPECT_EQ (r.lowHz, 0.0);
            EXPECT_EQ (r.highHz, 24000.0);
        }
    }
}

TEST_F (SweptSineFixture, TheLineRunsAlongTheSweepLaw)
{
    // In the middle of the sweep the line sits at the geometric mean of its ends for a log sweep
    // and at the arithmetic mean for a linear one; everywhere it follows the law within the
    // frequency the sweep crosses while a frame's window is open.
    loadEffect ("Wire");
    for (const bool logarithmic : { true, false })
    {
        const auto r = measure (octaves (logarithmic));
        ASSERT_EQ (r.error, "");
        for (const auto& frame : framesInsideTheSweep (r))
        {
            int top = 0;
            for (int row = 1; row < r.rows; ++row)
                if (cell (r, frame.index, row) > cell (r, frame.index, top))
                    top = row;
            EXPECT_GE (rowHz (r, top), frame.lowHz - 40.0) << logarithmic << " frame " << frame.index;
            EXPECT_LE (rowHz (r, top), frame.highHz + 40.0) << logarithmic << " frame " << frame.index;
        }
        EXPECT_NEAR (sweepHz (r, 1.0), logarithmic ? std::sqrt (1000.0 * 8000.0) : 4500.0, 1e-9);
    }
}

TEST_F (SweptSineFixture, ReportedLatencyIsRenderedAndDropped)
{
    // A delay of 1000 samples that is also reported comes out lined up with the sweep: the same
    // grid as a plain wire. Unreported, the same delay shows.
    const auto measureWith = [this] (const char* delay, const char* latency)
    {
        slot.clear();
        auto& effect = loadEffect ("Wire");
        EXPECT_TRUE (testplugins::setByText (effect, "Delay", delay));
        EXPECT_TRUE (testplugins::setByText (effect, "Latency", latency));
        EXPECT_TRUE (testplugins::waitForClaimedLatency (effect));
        return measure (octaves());
    };
    const auto wire = measureWith ("0", "0");
    const auto unreported = measureWith ("1000", "0");
    const auto reported = measureWith ("1000", "1000");
    ASSERT_EQ (wire.error, "");
    ASSERT_EQ (unreported.error, "");
    ASSERT_EQ (reported.error, "");
    EXPECT_NE (unreported.db, wire.db);
    EXPECT_EQ (reported.db, wire.db);
    EXPECT_EQ (reported.maxDb, wire.maxDb);
}

TEST_F (SweptSineFixture, FailuresLeaveTheSettingsAndNoGrid)
{
    struct Case
    {
        const char* what;
        const char* mode; // nullptr: the slot stays empty
        std::function<bool()> cancel;
        const char* error;
    };
    const Case cases[] = {
        { "empty slot", nullptr, {}, "no plugin loaded" },
        { "NaN output", "NaN", {}, "plugin produced non-finite output (NaN/inf)" },
        { "cancelled", "Wire", [] { return true; }, "aborted" },
    };
    for (const auto& c : cases)
    {
        slot.clear();
        if (c.mode != nullptr)
            loadEffect (c.mode);
        auto p = octaves();
        p.seconds = 0.2;
        const auto r = measureSweepResponse (slot, p, nullptr, c.cancel);
        EXPECT_EQ (r.error, c.error) << c.what;
        EXPECT_TRUE (r.db.empty()) << c.what;
        EXPECT_EQ (r.frames, 0) << c.what;
        EXPECT_EQ (r.rows, 0) << c.what;
        // The sweep's settings are filled once there is a plug-in to play it through.
        EXPECT_EQ (r.startHz, c.mode != nullptr ? 1000.0 : 10.0) << c.what;
        EXPECT_EQ (r.seconds, c.mode != nullptr ? 0.5 : 5.0) << c.what;
    }
}

TEST_F (SweptSineFixture, CubicTermDrawsALineAtThreeTimesTheSweep)
{
    // y = x + 0.1 x^3: a third harmonic 44 dB below the sweep at -6 dBFS, nothing in between.
    auto& effect = loadEffect ("Polynomial");
    ASSERT_TRUE (testplugins::setByText (effect, "A3", "0.1"));
    const auto r = measure (octaves());
    ASSERT_EQ (r.error, "");

    const double margin = 500.0; // past both lines' main lobes
    for (const auto& frame : framesInsideTheSweep (r))
    {
        const float third = loudest (r, frame.index, [&] (double hz)
                                     { return hz >= 3.0 * frame.lowHz - margin && hz <= 3.0 * frame.highHz + margin; });
        const float between = loudest (r, frame.index, [&] (double hz)
                                       { return hz > frame.highHz + margin && hz < 3.0 * frame.lowHz - margin; });
        EXPECT_GE (third, between + 20.0f) << "frame " << frame.index;
        EXPECT_GT (third, -100.0f) << "frame " << frame.index;
    }
}

TEST_F (SweptSineFixture, AWireShowsNothingButTheSweep)
{
    loadEffect ("Wire");
    const auto r = measure (octaves());
    ASSERT_EQ (r.error, "");
    for (const auto& frame : framesInsideTheSweep (r))
    {
        // 1 kHz is 43 bins of the analysis window, where its leakage has fallen away.
        const float away = loudest (r, frame.index, [&] (double hz)
                                    { return hz < frame.lowHz - 1000.0 || hz > frame.highHz + 1000.0; });
        EXPECT_LT (away, -120.0f) << "frame " << frame.index;
    }
}
