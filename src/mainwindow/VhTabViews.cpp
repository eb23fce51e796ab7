/*
 * Builds the window's tabs as one array that owns them, and collects the modes they report. The
 * array order is the tab order, checked at compile time against the id of each class.
 */
#include "mainwindow/VhTabViews.h"

#include "tabs/VhAbTab.h"
#include "tabs/VhCompressionTab.h"
#include "tabs/VhCpuTab.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhFrequencyTab.h"
#include "tabs/VhHonestyTab.h"
#include "tabs/VhSoftwareTab.h"
#include "tabs/VhStressTab.h"
#include "tabs/VhWaveformTab.h"
#include "tabs/VhYourAudioTab.h"

namespace
{
/** Whether the tab classes' ids name every tab once, in tab order. */
template <typename... Tabs>
constexpr bool tabClassesInTabOrder()
{
    int index = 0;
    // The fold runs left to right, so index is 0 for the first class, 1 for the second and so on.
    return sizeof... (Tabs) == (size_t) vhTabCount && ((vhTabIndex (Tabs::id) == index++) && ...);
}
} // namespace

std::array<std::unique_ptr<VhTabView>, vhTabCount> makeTabViews (VhTabContext& context)
{
    // The check reads its own list, so a new tab goes here and into the returned list, at the same
    // place.
    static_assert (tabClassesInTabOrder<VhFrequencyTab, VhDistortionTab, VhCompressionTab, VhWaveformTab, VhAbTab, VhCpuTab,
                                        VhHonestyTab, VhStressTab, VhSoftwareTab, VhYourAudioTab>());
    // Made first because the waveform tab takes a reference to it. Moving the pointer into the
    // array leaves the object where it is, and array elements are destroyed last to first, so the
    // waveform tab goes before it.
    auto distortion = std::make_unique<VhDistortionTab> (context);
    auto waveform = std::make_unique<VhWaveformTab> (context, *distortion);
    return { std::make_unique<VhFrequencyTab> (context), std::move (distortion), std::make_unique<VhCompressionTab> (context),
             std::move (waveform), std::make_unique<VhAbTab> (context), std::make_unique<VhCpuTab> (context),
             std::make_unique<VhHonestyTab> (context), std::make_unique<VhStressTab> (context),
             std::make_unique<VhSoftwareTab> (context), std::make_unique<VhYourAudioTab> (context) };
}

VhTabModes tabModes (const std::array<std::unique_ptr<VhTabView>, vhTabCount>& tabs)
{
    VhTabModes modes;
    for (const auto& tab : tabs)
        tab->addModes (modes);
    return modes;
}
