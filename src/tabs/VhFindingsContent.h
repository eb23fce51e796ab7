#pragma once

#include "tabs/VhFindingRows.h"
#include "verdicts/VhVerdict.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One glossary line: a test's name and what it does. */
struct VhGlossaryEntry
{
    const char* label;
    const char* explanation;
};

/** The software tests' glossary: the six tests, then NOTES (shown for an instrument only). */
extern const VhGlossaryEntry vhSoftwareGlossary[6];
/** The stress tests' glossary, in row order. */
extern const VhGlossaryEntry vhStressGlossary[5];

/** One result card of a findings page: the plug-in, and its failure or its verdict and rows. */
struct VhFindingCard
{
    int slot = 0;
    juce::String pluginName;
    juce::String error;             // the measurement's failure; then no verdict or rows show
    juce::String settingsChanged;   // the settings it was measured at, when they changed since; else empty
    VhVerdict verdict;
    std::vector<VhFinding> rows;
};

/** What the SOFTWARE or the STRESS page shows: a card per shown result, in list order, and the
    glossary below a single card. */
struct VhFindingsContent
{
    std::vector<VhFindingCard> cards;
    const VhGlossaryEntry* glossary = nullptr;
    int glossaryCount = 0;
};

/** A card per result of a shown slot, in list order; a failed result has no rows. */
template <typename Result, typename IsShown, typename VerdictOf, typename RowsOf, typename ChangedSince>
std::vector<VhFindingCard> findingCards (const std::vector<Result>& results, IsShown isShown, VerdictOf verdictOf,
                                         RowsOf rowsOf, const ChangedSince& changedSince)
{
    std::vector<VhFindingCard> cards;
    for (const auto& result : results)
    {
        if (! isShown (result.slot))
            continue;
        auto& card = cards.emplace_back();
        card.slot = result.slot;
        card.pluginName = result.pluginName;
        card.error = result.error;
        card.settingsChanged = changedSince (result.slot);
        card.verdict = verdictOf (result);
        if (result.error.isEmpty())
            card.rows = rowsOf (result);
    }
    return cards;
}
