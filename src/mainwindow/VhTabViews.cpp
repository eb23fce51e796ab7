#include "mainwindow/VhTabViews.h"

#include "mainwindow/VhMainComponent.h"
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
    return sizeof... (Tabs) == (size_t) vhTabCount && ((vhTabIndex (Tabs::id) == index++) && ...);
}
} // namespace

std::array<std::unique_ptr<VhTabView>, vhTabCount> makeTabViews (VhMainComponent& window)
{
    static_assert (tabClassesInTabOrder<VhFrequencyTab, VhDistortionTab, VhCompressionTab, VhWaveformTab, VhAbTab, VhCpuTab,
                                        VhHonestyTab, VhStressTab, VhSoftwareTab, VhYourAudioTab>());
    auto distortion = std::make_unique<VhDistortionTab> (window);
    auto waveform = std::make_unique<VhWaveformTab> (window, *distortion);
    return { std::make_unique<VhFrequencyTab> (window), std::move (distortion), std::make_unique<VhCompressionTab> (window),
             std::move (waveform), std::make_unique<VhAbTab> (window), std::make_unique<VhCpuTab> (window),
             std::make_unique<VhHonestyTab> (window), std::make_unique<VhStressTab> (window),
             std::make_unique<VhSoftwareTab> (window), std::make_unique<VhYourAudioTab> (window) };
}

VhTabModes tabModes (const std::array<std::unique_ptr<VhTabView>, vhTabCount>& tabs)
{
    VhTabModes modes;
    for (const auto& tab : tabs)
        tab->addModes (modes);
    return modes;
}
