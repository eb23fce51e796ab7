#pragma once

/** A choice of the stored-curves menu and its menu id: 1 stores the shown traces, 2 deletes every
    set; set i owns the ids from 1000 + 100 i, plus 0 show or hide, 1 rename, 2 delete, 10 + c the
    palette's colour c and 19 the original colours. */
struct VhStoredCurveMenuId
{
    enum class Action
    {
        none, // an id that names nothing
        store,
        deleteAll,
        toggleShown,
        rename,
        deleteSet,
        colour,
        originalColours
    };

    /** The most palette colours a set's ids leave room for. */
    static constexpr int colourRoom = 9;

    Action action = Action::none;
    int set = -1;    // the set's index, for the actions on one set
    int colour = -1; // colour: the palette index, below colourRoom

    int toCode() const noexcept;
    static VhStoredCurveMenuId fromCode (int code) noexcept;
};
