// The typed page action codes and stored-curve menu ids against the code layout the overview,
// the shootout page and the stored-curves menu register: 0 or more a tab's index, the page
// buttons' own codes, -49 .. -30 the overview links, -(1000 + 100 x slot + sub) the slot
// buttons; menu ids 1, 2 and 1000 + 100 x set + offset.
#include "tabs/VhPageActionCodes.h"
#include "tabs/VhStoredCurveMenuId.h"

#include <gtest/gtest.h>

TEST (PageActionCodes, CodesReadAsWhatTheyDoAndWriteBackTheSame)
{
    using Kind = VhPageAction::Kind;
    struct Case
    {
        int code;
        Kind kind;
        int detail; // the tab index, the command's or link's code, or slot x 100 + sub
    };
    const Case cases[] = {
        { 0, Kind::selectTab, 0 },           { 9, Kind::selectTab, 9 },
        { 42, Kind::selectTab, 42 },         { -1, Kind::command, -1 },
        { -10, Kind::command, -10 },         { -11, Kind::command, -11 },
        { -20, Kind::command, -20 },         { -21, Kind::command, -21 },
        { -22, Kind::command, -22 },         { -30, Kind::overviewLink, -30 },
        { -33, Kind::overviewLink, -33 },    { -40, Kind::overviewLink, -40 },
        { -49, Kind::overviewLink, -49 },    { -1000, Kind::slotAction, 0 },
        { -1008, Kind::slotAction, 8 },      { -1020, Kind::slotAction, 20 },
        { -1121, Kind::slotAction, 121 },    { -1204, Kind::slotAction, 204 },
    };
    for (const auto& c : cases)
    {
        const auto action = VhPageAction::fromCode (c.code);
        ASSERT_EQ (action.kind, c.kind) << c.code;
        switch (action.kind)
        {
            case Kind::selectTab: EXPECT_EQ (action.tabIndex, c.detail) << c.code; break;
            case Kind::command: EXPECT_EQ ((int) action.command, c.detail) << c.code; break;
            case Kind::overviewLink: EXPECT_EQ ((int) action.link, c.detail) << c.code; break;
            case Kind::slotAction: EXPECT_EQ (action.slot.slot * 100 + action.slot.sub, c.detail) << c.code; break;
            case Kind::none: break;
        }
        EXPECT_EQ (action.toCode(), c.code);
    }

    // Codes between the ranges name nothing, and the code of nothing reads back as nothing.
    for (const auto code : { -2, -9, -12, -19, -23, -29, -34, -39, -50, -999 })
        EXPECT_EQ (VhPageAction::fromCode (code).kind, Kind::none) << code;
    EXPECT_EQ (VhPageAction::fromCode (VhPageAction {}.toCode()).kind, Kind::none);
}

TEST (PageActionCodes, TheMakersWriteTheCodesThePagesRegister)
{
    EXPECT_EQ (VhPageAction::selecting (VhTab::frequency).toCode(), vhTabIndex (VhTab::frequency));
    EXPECT_EQ (VhPageAction::selecting (VhTab::yourAudio).toCode(), vhTabIndex (VhTab::yourAudio));
    EXPECT_EQ (VhPageAction::of (VhPageCommand::fullCheckup).toCode(), -1);
    EXPECT_EQ (VhPageAction::of (VhOverviewLink::yourAudio).toCode(), -45);
    EXPECT_EQ (VhPageAction::of (VhSlotAction { 1, VhSlotAction::openPlugin }).toCode(), -1120);
    EXPECT_EQ (VhPageAction::of (VhSlotAction { 0, VhSlotAction::measureAgain }).toCode(), -1021);
    EXPECT_EQ ((VhSlotAction { 1, 3 }).toCode(), -1103);
}

TEST (StoredCurveMenuIds, IdsReadAsTheirChoiceAndWriteBackTheSame)
{
    using Action = VhStoredCurveMenuId::Action;
    struct Case
    {
        int id;
        Action action;
        int set, colour;
    };
    const Case cases[] = {
        { 1, Action::store, -1, -1 },          { 2, Action::deleteAll, -1, -1 },
        { 1000, Action::toggleShown, 0, -1 },  { 1001, Action::rename, 0, -1 },
        { 1002, Action::deleteSet, 0, -1 },    { 1010, Action::colour, 0, 0 },
        { 1012, Action::colour, 0, 2 },        { 1018, Action::colour, 0, 8 },
        { 1019, Action::originalColours, 0, -1 }, { 1102, Action::deleteSet, 1, -1 },
        { 3517, Action::colour, 25, 7 },
    };
    for (const auto& c : cases)
    {
        const auto choice = VhStoredCurveMenuId::fromCode (c.id);
        EXPECT_EQ (choice.action, c.action) << c.id;
        EXPECT_EQ (choice.set, c.set) << c.id;
        EXPECT_EQ (choice.colour, c.colour) << c.id;
        EXPECT_EQ (choice.toCode(), c.id);
    }
    // The dismissed menu (0), ids below the first set's and unused offsets name nothing.
    for (const auto id : { -5, 0, 3, 999, 1003, 1009, 1020, 1099 })
        EXPECT_EQ (VhStoredCurveMenuId::fromCode (id).action, Action::none) << id;
}
