#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhResultCards.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "verdicts/VhRobustnessVerdict.h"
#include "verdicts/VhSoftwareVerdict.h"

using juce::Justification;
using juce::Rectangle;

namespace
{
const juce::Colour badText = ZuColours::danger.brighter (0.25f);

Rectangle<float> takeTop (Rectangle<float>& area, float height)
{
    return area.removeFromTop (std::min (height, area.getHeight()));
}

/** The results of the shown slots, in list order. */
template <typename Result>
std::vector<const Result*> shownResults (const VhMainComponent& c, const std::vector<Result>& results)
{
    std::vector<const Result*> shown;
    for (const auto& result : results)
        if (c.isSlotShown (result.slot))
            shown.push_back (&result);
    return shown;
}

/** The card column: a card per result with its header and, when it did not fail, its rows; the
    glossary below a single card when it has room. */
template <typename Result, typename VerdictOf, typename RowsOf>
void paintResultCards (VhMainComponent& c, juce::Graphics& g, const std::vector<const Result*>& results,
                       VerdictOf verdictOf, RowsOf rowsOf, const VhGlossaryEntry* glossary, int glossaryCount)
{
    if (results.empty())
        return;
    auto column = resultCardColumn (c.getChartFrameF(), (int) results.size());
    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& result = *results[i];
        ZuHouseTheme::drawSunkenButton (g, column.cards[i], 6);
        auto content = cardContent (column.cards[i]);
        if (c.paintResultCardHeader (g, content, result.slot, result.pluginName, result.error, verdictOf (result)))
            c.paintFindingTable (g, content, rowsOf (result), result.slot);
    }
    if (results.size() == 1 && column.rest.getHeight() > 200.0f)
        paintTestGlossary (g, column.rest, glossary, glossaryCount);
}
} // namespace

void VhMainComponent::paintSoftwareView (juce::Graphics& g)
{
    const auto results = shownResults (*this, tab<VhSoftwareTab>().softwareResults());
    const auto glossaryCount = results.size() == 1 && results.front()->instrument ? 6 : 5;
    paintResultCards (*this, g, results, softwareVerdict, softwareFindingRows, vhSoftwareGlossary, glossaryCount);
}

void VhMainComponent::paintStressView (juce::Graphics& g)
{
    const auto results = shownResults (*this, tab<VhStressTab>().stressResults());
    paintResultCards (*this, g, results, robustnessVerdict, stressFindingRows, vhStressGlossary, 5);
}

bool VhMainComponent::paintResultCardHeader (juce::Graphics& g, Rectangle<float>& area, int slot,
                                             const juce::String& pluginName, const juce::String& error,
                                             const VhVerdict& verdict)
{
    const auto left = area.getX();
    const auto nameRow = takeTop (area, 22);
    ZuHouseTheme::drawBadge (g, { left, nameRow.getCentreY() - 9.0f, 22, 18 }, slotLetter (slot), slotColour (slot));
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (13, 600));
    g.drawText (pluginName, nameRow.withTrimmedLeft (std::min (32.0f, nameRow.getWidth())), Justification::centredLeft, true);
    takeTop (area, 6);

    if (error.isNotEmpty())
    {
        g.setColour (badText);
        g.setFont (ZuFonts::font (13, 500));
        g.drawText ("Measurement failed - " + error, takeTop (area, 24), Justification::centredLeft, true);
        return false;
    }

    const auto textLeft = std::min (22.0f, area.getWidth());
    const auto verdictLine = takeTop (area, 26);
    g.setColour (ZuHouseTheme::gradeColour (verdict.grade));
    g.fillEllipse (left, verdictLine.getCentreY() - 6.0f, 12, 12);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (17, 700));
    g.drawFittedText (verdict.headline, verdictLine.withTrimmedLeft (textLeft).toNearestInt(), Justification::centredLeft,
                      1, 0.85f);

    VhExplainTarget target;
    target.area = verdictLine;
    target.title = "VERDICT";
    target.value = verdict.headline;
    target.detail = verdict.detail;
    target.grade = verdict.grade;
    target.slot = slot;
    target.problems = verdict.problems;
    target.notes = verdict.notes;
    explainTargets.push_back (target);

    if (verdict.detail.isNotEmpty())
    {
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (12, 500));
        g.drawText (verdict.detail, takeTop (area, 18).withTrimmedLeft (textLeft), Justification::centredLeft, true);
    }
    takeTop (area, 8);
    return true;
}

void VhMainComponent::paintFindingTable (juce::Graphics& g, Rectangle<float> area, const std::vector<VhFinding>& rows, int slot)
{
    ZuHouseTheme::drawWell (g, area, 4);
    if (rows.empty())
        return;

    auto inner = Rectangle<float> (area.getX() + 10.0f, area.getY() + 4.0f, std::max (0.0f, area.getWidth() - 20.0f),
                                   std::max (0.0f, area.getHeight() - 8.0f));
    const auto L = inner.getX(), W = inner.getWidth();
    const auto rowHeight = juce::jlimit (26.0f, 60.0f, inner.getHeight() / (float) rows.size());
    const auto labelLeft = L + 24.0f;
    const auto labelWidth = std::max (0.0f, std::min (128.0f, W - 32.0f));
    const auto textLeft = labelLeft + labelWidth;
    const auto textRight = L + W - 8.0f;
    const auto badgeFont = ZuFonts::font (13, 400);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto band = takeTop (inner, rowHeight);
        if (i > 0)
        {
            g.setColour (ZuColours::outline.withAlpha ((juce::uint8) 128));
            g.fillRect (band.withHeight (1));
        }
        const auto hovered = isHoverInside (band);
        if (hovered)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
            g.fillRoundedRectangle (band.reduced (0, 1), 5);
        }

        const auto kindColour = row.kind == 0 ? ZuColours::good : row.kind == 1 ? ZuColours::danger : ZuColours::dim;
        g.setColour (kindColour);
        g.fillEllipse (L + 6.0f, band.getCentreY() - 4.0f, 8, 8);

        g.setColour (hovered ? ZuColours::text : ZuColours::textMuted);
        g.setFont (ZuFonts::font (12, 700));
        ZuHouseTheme::drawTrackedText (g, row.label, { labelLeft, band.getY(), labelWidth, band.getHeight() },
                                       Justification::centredLeft, 1.2f);

        const auto space = std::max (0.0f, textRight - textLeft);
        const auto badgeWidth = std::min (space, std::max (badgeFont.getStringWidthFloat (row.badge) + 8.0f, 84.0f));
        const Rectangle<float> badgeBox { textRight - badgeWidth, band.getY(), badgeWidth, band.getHeight() };
        g.setColour (row.kind == 1   ? badText
                     : row.kind == 2 ? ZuColours::dim
                     : hovered       ? ZuColours::text
                                     : ZuColours::highlight);
        g.setFont (badgeFont);
        g.drawText (row.badge, badgeBox, Justification::centredRight, false);

        g.setColour (row.kind == 1 || hovered ? ZuColours::text : ZuColours::textMuted);
        g.setFont (ZuFonts::font (13, 500));
        const Rectangle<float> textBox { textLeft, band.getY(), std::max (0.0f, badgeBox.getX() - 12.0f - textLeft),
                                         band.getHeight() };
        g.drawText (row.text, textBox, Justification::centredLeft, true);

        VhExplainTarget target;
        target.area = { L, band.getY(), W, band.getHeight() };
        target.title = row.label;
        target.value = row.badge;
        target.detail = row.text;
        target.grade = row.kind == 1 ? 3 : 0;
        target.slot = slot;
        explainTargets.push_back (target);
    }
}
