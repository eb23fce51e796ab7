/*
 * Converts between a choice of the stored-curves menu and the single integer a menu item carries.
 * toCode and fromCode share the constants below, so a change to the numbering reaches both
 * directions. Each set owns a block of 100 ids, split into a set index and an offset by division
 * and remainder.
 */
#include "tabs/VhStoredCurveMenuId.h"

namespace
{
constexpr int storeMenuId = 1, deleteAllMenuId = 2, firstSetMenuId = 1000, setMenuIdStride = 100;
constexpr int storedMenuShowOffset = 0, storedMenuRenameOffset = 1, storedMenuDeleteOffset = 2, storedMenuFirstColourOffset = 10, storedMenuOriginalColourOffset = 19;
// Colour offsets run from 10 to 18; a tenth colour would collide with 19, the original colours.
static_assert (storedMenuFirstColourOffset + VhStoredCurveMenuId::colourRoom == storedMenuOriginalColourOffset);
} // namespace

int VhStoredCurveMenuId::toCode() const noexcept
{
    // Set 2 with colour 3 gives 1000 + 200 + 10 + 3 = 1213. Neither index is range-checked here.
    const auto base = firstSetMenuId + setMenuIdStride * set;
    switch (action)
    {
        case Action::store: return storeMenuId;
        case Action::deleteAll: return deleteAllMenuId;
        case Action::toggleShown: return base + storedMenuShowOffset;
        case Action::rename: return base + storedMenuRenameOffset;
        case Action::deleteSet: return base + storedMenuDeleteOffset;
        case Action::colour: return base + storedMenuFirstColourOffset + colour;
        case Action::originalColours: return base + storedMenuOriginalColourOffset;
        case Action::none: break;
    }
    return 0;
}

VhStoredCurveMenuId VhStoredCurveMenuId::fromCode (int code) noexcept
{
    if (code == storeMenuId)
        return { Action::store };
    if (code == deleteAllMenuId)
        return { Action::deleteAll };
    if (code < firstSetMenuId)
        return {};

    const auto set = (code - firstSetMenuId) / setMenuIdStride;
    const auto offset = (code - firstSetMenuId) % setMenuIdStride;
    // Code 1213 leaves 213: set 2, offset 13, colour 3.
    if (offset >= storedMenuFirstColourOffset && offset < storedMenuFirstColourOffset + colourRoom)
        return { Action::colour, set, offset - storedMenuFirstColourOffset };
    switch (offset)
    {
        case storedMenuShowOffset: return { Action::toggleShown, set };
        case storedMenuRenameOffset: return { Action::rename, set };
        case storedMenuDeleteOffset: return { Action::deleteSet, set };
        case storedMenuOriginalColourOffset: return { Action::originalColours, set };
        default: return {};
    }
}
