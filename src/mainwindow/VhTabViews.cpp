#include "mainwindow/VhTabViews.h"

#include "mainwindow/VhAbTab.h"
#include "mainwindow/VhCompressionTab.h"
#include "mainwindow/VhCpuTab.h"
#include "mainwindow/VhDistortionTab.h"
#include "mainwindow/VhFrequencyTab.h"
#include "mainwindow/VhHonestyTab.h"
#include "mainwindow/VhSoftwareTab.h"
#include "mainwindow/VhStressTab.h"
#include "mainwindow/VhWaveformTab.h"
#include "mainwindow/VhYourAudioTab.h"

namespace
{
/** Whether the tab classes' ids name every tab once, in tab order. */
template <typename... Tabs>
constexpr bool tabClassesInTabOrder()
{
    int index = 0;
    return ((vhTabIndex (Tabs::id) == index++) && ...);
}

template <typename... Tabs>
std::array<std::unique_ptr<VhTabView>, vhTabCount> makeTabViewsInOrder (VhMainComponent& window)
{
    static_assert (sizeof... (Tabs) == (size_t) vhTabCount && tabClassesInTabOrder<Tabs...>());
    return { std::make_unique<Tabs> (window)... };
}
} // namespace

std::array<std::unique_ptr<VhTabView>, vhTabCount> makeTabViews (VhMainComponent& window)
{
    return makeTabViewsInOrder<VhFrequencyTab, VhDistortionTab, VhCompressionTab, VhWaveformTab, VhAbTab, VhCpuTab,
                               VhHonestyTab, VhStressTab, VhSoftwareTab, VhYourAudioTab> (window);
}
