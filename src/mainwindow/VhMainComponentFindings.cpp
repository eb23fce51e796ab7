#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhResultCards.h"
#include "verdicts/VhRobustnessVerdict.h"
#include "verdicts/VhSoftwareVerdict.h"

namespace
{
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

/** A card per result; a failed result has no rows. */
template <typename Result, typename VerdictOf, typename RowsOf, typename ChangedSince>
std::vector<VhFindingCard> findingCards (const std::vector<const Result*>& results, VerdictOf verdictOf, RowsOf rowsOf,
                                         ChangedSince changedSince)
{
    std::vector<VhFindingCard> cards;
    for (const auto* result : results)
    {
        auto& card = cards.emplace_back();
        card.slot = result->slot;
        card.pluginName = result->pluginName;
        card.error = result->error;
        card.settingsChanged = changedSince (result->slot);
        card.verdict = verdictOf (*result);
        if (result->error.isEmpty())
            card.rows = rowsOf (*result);
    }
    return cards;
}
} // namespace

VhFindingsContent VhMainComponent::findingsContent() const
{
    VhFindingsContent content;
    const auto changedSince = [this] (int slot) { return slotRecords->settingsChangedSince (slot, tabTitle (currentTab)); };
    if (currentTab == VhStressTab::id)
    {
        content.cards = findingCards (shownResults (*this, tab<VhStressTab>().stressResults()), robustnessVerdict, stressFindingRows, changedSince);
        content.glossary = vhStressGlossary;
        content.glossaryCount = 5;
        return content;
    }
    const auto results = shownResults (*this, tab<VhSoftwareTab>().softwareResults());
    content.cards = findingCards (results, softwareVerdict, softwareFindingRows, changedSince);
    content.glossary = vhSoftwareGlossary;
    content.glossaryCount = results.size() == 1 && results.front()->instrument ? 6 : 5;
    return content;
}
