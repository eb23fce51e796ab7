/*
 * Turns the engine's status into card content and draws it. progressCardContentOf takes a
 * snapshot, setContent stores it, and paint works from that copy alone without asking the engine.
 * Sizes are derived from the chart frame and limited, so a narrow frame shrinks the card's parts
 * rather than giving them negative widths.
 */
#include "mainwindow/VhProgressCard.h"

#include "mainwindow/VhProgressCardText.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Justification;
using juce::Rectangle;

VhProgressCard::VhProgressCard() : VhOverlay ("overlay.progress") {}

void VhProgressCard::setContent (std::optional<VhProgressCardContent> contentToShow)
{
    content = std::move (contentToShow);
    // Repaints the card's box for an empty content too, which is what clears a finished job's
    // card.
    repaint (cardBounds().getSmallestIntegerContainer());
}

std::optional<VhProgressCardContent> progressCardContentOf (const VhMeasurementEngine& engine, float shownProgress)
{
    const auto status = engine.getStatus();
    if (status.stageText.isEmpty())
        return std::nullopt;
    const auto seconds = (double) (juce::Time::getMillisecondCounter() - engine.startTime()) / 1000.0;
    return VhProgressCardContent { status.stageText, status.detailText, status.stageIndex, status.stageCount, shownProgress, seconds };
}

Rectangle<float> VhProgressCard::cardBounds() const
{
    const auto frame = chartFrame();
    // A frame 400 wide gives a card of 368, one of 592 or more gives 560, and one under 32 gives
    // 0; the height stays 92.
    const auto width = std::max (std::min (560.0f, frame.getWidth() - 32.0f), 0.0f);
    return Rectangle<float> (width, 92.0f).withCentre (frame.getCentre());
}

void VhProgressCard::paint (juce::Graphics& g)
{
    if (! content.has_value())
        return;

    const auto shown = juce::jlimit (0.0f, 1.0f, content->progress);
    const auto box = cardBounds();
    ZuHouseTheme::drawGradientPanel (g, box, 6, ZuColours::panelLight, ZuColours::panel);
    g.setColour (ZuColours::teal.withAlpha (0.4f));
    g.drawRoundedRectangle (box.reduced (0.5f), 6, 1);

    const auto x0 = box.getX() + 14.0f, y0 = box.getY() + 12.0f;
    const auto inner = std::max (box.getWidth() - 28.0f, 0.0f);

    // The percent claims its width first, and the stage name gets up to 130 of what remains.
    const auto percentWidth = std::min (inner, 48.0f);
    g.setColour (ZuColours::highlight);
    g.setFont (ZuFonts::font (13, 400));
    g.drawText (progressPercentText (shown), Rectangle<float> (x0 + inner - percentWidth, y0, percentWidth, 20),
                Justification::centredRight, false);

    g.setColour (ZuColours::teal);
    g.setFont (ZuFonts::font (12, 700));
    ZuHouseTheme::drawTrackedText (g, content->stageText, { x0, y0, std::min (130.0f, inner - percentWidth), 20 },
                                   Justification::centredLeft, 1.4f);

    ZuHouseTheme::drawWell (g, { x0, y0 + 26, inner, 10 }, 5);
    g.setColour (ZuColours::teal);
    // The fill sits 1.5 inside the well at each end. Its least width equals its height of 7, so
    // progress 0 shows as a round dot; at full card width, half progress fills 529 x 0.5 = 264.5.
    g.fillRoundedRectangle (x0 + 1.5f, y0 + 27.5f, std::max (7.0f, (inner - 3.0f) * shown), 7, 3.5f);

    // The time has first claim on this row: of 532 inside a full-width card it takes 90 and leaves
    // 442 for the detail text, which may be squeezed to 90 % to fit one line.
    const auto timeWidth = std::min (inner, 90.0f);
    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (13, 400));
    g.drawText (progressTimeText (content->seconds, content->stageIndex, content->stageCount),
                Rectangle<float> (x0 + inner - timeWidth, y0 + 44, timeWidth, 18), Justification::centredRight, false);

    g.setColour (ZuColours::text);
    g.drawFittedText (content->detailText, Rectangle<float> (x0, y0 + 44, inner - timeWidth, 18).toNearestInt(),
                      Justification::centredLeft, 1, 0.9f);
}
