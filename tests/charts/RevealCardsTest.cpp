// The reveal video's cards, drawn over a copy of their backdrop, against the same cards drawn whole.
#include "../../benchmarks/FullMeasurementCard.h"
#include "charts/cards/VhRevealVideo.h"
#include "uikit/ZuFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
/** One slot, one thin trace and a notice; no markers and no verdicts. */
VhMeasurementCardContent oneSlotCard()
{
    VhMeasurementCardContent card;
    card.chart.xAxis = { .log = true, .min = 20.0, .max = 20000.0, .title = "Hz" };
    card.chart.yAxis = { .log = false, .min = -60.0, .max = 6.0, .title = "dB" };
    VhChartTrace trace;
    trace.label = "A  Flat";
    trace.colour = 0xffe0ad48;
    for (int i = 0; i <= 400; ++i)
        trace.points.emplace_back (20.0 * std::pow (1000.0, i / 400.0), -30.0 + 20.0 * std::sin (i * 0.05));
    card.chart.traces.push_back (std::move (trace));
    card.chart.notice = "Clipped";
    card.metricGroups.push_back ({ .slot = 0, .name = "A", .metrics = { { "THD", "0.1 %", 1, {} } }, .error = {} });
    card.header = { "Distortion", "Flat", "48 kHz", "2026-01-01" };
    return card;
}

/** The pixels in which the two images differ, counting every pixel of a size mismatch. */
int pixelsApart (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return a.getWidth() * a.getHeight() + b.getWidth() * b.getHeight();
    const juce::Image::BitmapData left (a, juce::Image::BitmapData::readOnly), right (b, juce::Image::BitmapData::readOnly);
    int apart = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            apart += std::memcmp (left.getPixelPointer (x, y), right.getPixelPointer (x, y), static_cast<size_t> (left.pixelStride)) != 0 ? 1 : 0;
    return apart;
}
} // namespace

TEST (RevealCards, EveryRevealStepIsTheCardDrawnWhole)
{
    ZuFonts::load();
    struct Case
    {
        const char* name;
        VhMeasurementCardContent content;
        VhReportCard::Shape shape;
    };
    const Case cases[] = {
        { "full card, wide", fullCard(), VhReportCard::Shape::wide },
        { "full card, portrait", fullCard(), VhReportCard::Shape::portrait },
        { "one slot, wide", oneSlotCard(), VhReportCard::Shape::wide },
        { "one slot, portrait", oneSlotCard(), VhReportCard::Shape::portrait },
    };
    // The first frames, the text fading in from a reveal of 0.55 (frame 70 of 288), and the held card.
    const int revealFrames = VhVideoSettings().revealFrames();
    const int steps[] = { 0, 1, 30, 70, 90, 140, 200, revealFrames };
    for (const auto& c : cases)
    {
        const VhRevealCards cards (c.content, c.shape, 1.0f);
        auto content = c.content;
        for (const auto step : steps)
        {
            content.chart.reveal = revealAt (step, revealFrames);
            EXPECT_EQ (pixelsApart (cards.render (content), renderMeasurementCard (content, c.shape, 1.0f)), 0)
                << c.name << ", reveal " << content.chart.reveal;
        }
    }
}
