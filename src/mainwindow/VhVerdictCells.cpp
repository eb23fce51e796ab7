/*
 * Shares the width left beside the badge equally among the cells.
 */
#include "mainwindow/VhVerdictCells.h"

std::vector<juce::Rectangle<float>> verdictCellAreas (juce::Rectangle<float> box, int count, bool keepLiveBadgeFree)
{
    constexpr float gap = 8.0f, liveBadgeRoom = 92.0f;
    auto width = box.getWidth();
    if (keepLiveBadgeFree)
        width -= std::min (liveBadgeRoom, width);

    std::vector<juce::Rectangle<float>> cells;
    if (count <= 0)
        return cells;

    // The gaps come off before dividing: 316 for 3 cells gives 100 each, at offsets 0, 108 and
    // 216. Gaps wider than the box give 0, not a negative width.
    const auto cellWidth = count < 2 ? width : std::max ((width - gap * (float) (count - 1)) / (float) count, 0.0f);
    const auto end = box.getX() + width;
    for (int i = 0; i < count; ++i)
    {
        const auto x = box.getX() + (float) i * (cellWidth + gap);
        auto w = cellWidth;
        // Holds the last cell to the right edge if rounding carries it over.
        if (i == count - 1)
            w = std::max (std::min (w, end - x), 0.0f);
        cells.emplace_back (x, box.getY(), w, box.getHeight());
    }
    return cells;
}
