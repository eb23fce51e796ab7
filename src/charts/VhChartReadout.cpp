/*
 * Finds the data point nearest to a pointer position and writes an axis value as text. The search
 * measures in pixels, through the same axis mapping the renderer draws with, so near means near on
 * screen; the pick holds indexes into the model's traces and points, which are valid only while
 * those lists stay unchanged.
 */
#include "charts/VhChartReadout.h"
#include "signal/VhNumberFormat.h"

#include "charts/VhChartMapping.h"

#include <cmath>

std::optional<VhReadoutPick> nearestPoint (const VhChartModel& model, juce::Rectangle<float> plot, juce::Point<float> hover)
{
    std::optional<VhReadoutPick> best;
    float bestScore = 40.0f;
    for (size_t t = 0; t < model.traces.size(); ++t)
    {
        const auto& trace = model.traces[t];
        if (trace.label.isEmpty())
            continue;
        for (size_t i = 0; i < trace.points.size(); ++i)
        {
            const auto [x, y] = trace.points[i];
            if (! std::isfinite (y))
                continue;
            const juce::Point<float> p (xToPixel (x, model.xAxis, plot), yToPixel (y, model.yAxis, plot));
            if (! std::isfinite (p.x) || ! std::isfinite (p.y) || p.x < plot.getX() - 1.0f || p.x > plot.getRight() + 1.0f)
                continue;
            // Vertical distance counts about a third, so the pointer's column matters more: a
            // point 10 pixels above scores 3.5 and beats one 4 pixels to the side.
            const auto score = std::abs (p.y - hover.y) * 0.35f + std::abs (p.x - hover.x);
            if (score < bestScore)
            {
                bestScore = score;
                best = VhReadoutPick { static_cast<int> (t), i, p };
            }
        }
    }
    return best;
}

juce::String formatAxisValue (double value, const VhChartAxis& axis)
{
    if (axis.title == "note")
    {
        static const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        // Cents are measured from the nearest whole note, so they run from -50 to 50: 69.25 reads
        // A4 +25 c.
        const auto n = static_cast<int> (std::lround (value));
        const auto cents = static_cast<int> (std::lround ((value - n) * 100.0));
        const auto octave = n / 12 - 1;
        return names[((n % 12) + 12) % 12] + juce::String (octave) + " " + (cents < 0 ? "" : "+") + juce::String (cents) + " c";
    }
    if (axis.title == "Hz")
    {
        if (value >= 1000.0)
            return formatFixed (value / 1000.0, value >= 10000.0 ? 1 : 2) + " kHz";
        return (value < 100.0 ? formatFixed (value, 1) : juce::String (std::llround (value))) + " Hz";
    }
    auto text = formatFixed (value, std::abs (value) < 10.0 ? 2 : 1);
    if (axis.title.isNotEmpty())
        text << " " << axis.title;
    return text;
}
