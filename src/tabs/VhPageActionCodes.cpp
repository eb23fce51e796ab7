/*
 * Converts page actions to plain int codes and back. The int line is split into ranges: 0 and up
 * are tab indexes, small negative numbers are the enum values of commands and links, and -1000 and
 * below are slot actions. The factories set the kind and its one matching field, toCode reads that
 * field back, and fromCode tests the ranges and then looks the rest up in the two tables.
 */
#include "tabs/VhPageActionCodes.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int slotActionBase = 1000, slotActionStride = 100;
// No element registers it, so that it reads back as naming nothing.
constexpr int codeOfNoAction = -2;

// A command has to be listed here as well as in the enum: fromCode reads an unlisted code as
// Kind::none.
constexpr VhPageCommand allPageCommands[] = {
    VhPageCommand::fullCheckup, VhPageCommand::runShootout,    VhPageCommand::openShootoutPage,
    VhPageCommand::listen,      VhPageCommand::saveScoreboard, VhPageCommand::backToOverview,
};

constexpr VhOverviewLink allOverviewLinks[] = {
    VhOverviewLink::decayTail,     VhOverviewLink::pitch,         VhOverviewLink::resonanceTest,
    VhOverviewLink::phase,         VhOverviewLink::transferCurve, VhOverviewLink::attackRelease,
    VhOverviewLink::thdAgainstFrequency, VhOverviewLink::curveAtLevels, VhOverviewLink::decayWaterfall,
    VhOverviewLink::yourAudio,     VhOverviewLink::spectrum,      VhOverviewLink::whatItAdded,
    VhOverviewLink::curve,         VhOverviewLink::singleTone,
};

template <typename Enum, size_t count>
const Enum* findPageCode (const Enum (&values)[count], int code)
{
    // Comparing against the listed values, instead of casting the int, keeps a code such as -5
    // from becoming an enum value that does not exist.
    const auto* found = std::find_if (std::begin (values), std::end (values), [code] (Enum v) { return (int) v == code; });
    return found != std::end (values) ? found : nullptr;
}
} // namespace

int VhSlotAction::toCode() const noexcept
{
    // Slot 1 with sub 21 gives -(1000 + 100 + 21) = -1121. The sub-code must stay within 0 to 99,
    // or it would spill into the slot's digits.
    return -(slotActionBase + slotActionStride * slot + sub);
}

VhSlotAction VhSlotAction::fromCode (int code) noexcept
{
    if (code > -slotActionBase)
        return {};
    // Undoes toCode: -1121 leaves 121, which splits into slot 1 and sub 21.
    const int rest = -code - slotActionBase;
    return { rest / slotActionStride, rest % slotActionStride };
}

VhPageAction VhPageAction::selecting (VhTab tab) noexcept
{
    VhPageAction action;
    action.kind = Kind::selectTab;
    action.tabIndex = vhTabIndex (tab);
    return action;
}

VhPageAction VhPageAction::of (VhPageCommand command) noexcept
{
    VhPageAction action;
    action.kind = Kind::command;
    action.command = command;
    return action;
}

VhPageAction VhPageAction::of (VhOverviewLink link) noexcept
{
    VhPageAction action;
    action.kind = Kind::overviewLink;
    action.link = link;
    return action;
}

VhPageAction VhPageAction::of (VhSlotAction slot) noexcept
{
    VhPageAction action;
    action.kind = Kind::slotAction;
    action.slot = slot;
    return action;
}

int VhPageAction::toCode() const noexcept
{
    switch (kind)
    {
        case Kind::selectTab: return tabIndex;
        case Kind::command: return (int) command;
        case Kind::overviewLink: return (int) link;
        case Kind::slotAction: return slot.toCode();
        case Kind::none: break;
    }
    return codeOfNoAction;
}

VhPageAction VhPageAction::fromCode (int code) noexcept
{
    if (code >= 0)
    {
        VhPageAction action;
        action.kind = Kind::selectTab;
        action.tabIndex = code;
        return action;
    }
    if (code <= -slotActionBase)
        return of (VhSlotAction::fromCode (code));
    // No command shares its value with a link, so the order of the two lookups does not matter.
    if (const auto* command = findPageCode (allPageCommands, code))
        return of (*command);
    if (const auto* link = findPageCode (allOverviewLinks, code))
        return of (*link);
    return {};
}
