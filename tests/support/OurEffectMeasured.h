#pragma once

#include "core/VhSlotManager.h"
#include "support/TestPlugins.h"

namespace testplugins
{
/** Our effect with these settings in slot A of a slot manager of its own, measured: what measure
    returns for the slot, or, when the effect does not load, a Result whose error says why. */
template <typename Result, typename Measure>
Result measureOurEffect (SettingsByText settings, Measure&& measure)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    Result failed;
    if (failed.error = loadOurEffect (slot, settings); failed.error.isNotEmpty())
        return failed;
    return measure (slot);
}
} // namespace testplugins
