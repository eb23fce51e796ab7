#pragma once

#include "charts/VhTabs.h"
#include "tabs/VhSavedKeys.h"

#include <vector>

/** What the window shows and measures with, beside the tabs' own settings: the shown tab and
    page, the parameter deck, the rate and channel every tab measures at, the heat maps' span and
    slot, the slot single-slot views show first and whether the next chart takes fresh axes.
    The shown tab and page, the deck, the rate and the channel are kept in the settings file
    under their "m." keys; the rest lasts as long as the window. */
class VhViewState
{
public:
    /** The rate a measurement runs at before the user chose one, and after a reset. */
    static constexpr double defaultSampleRate = 48000.0;

    VhTab currentTab() const noexcept { return tab; }
    /** Makes the tab the current one; the pages stay. */
    void setCurrentTab (VhTab shown) noexcept { tab = shown; }
    bool isOverviewShown() const noexcept { return overview; }
    bool isShootoutShown() const noexcept { return shootout; }
    void setOverviewShown (bool shown) noexcept { overview = shown; }
    void setShootoutShown (bool shown) noexcept { shootout = shown; }
    /** Shows the overview page, the shootout page or (both false) the current tab's chart. */
    void showPages (bool overviewPage, bool shootoutPage) noexcept
    {
        overview = overviewPage;
        shootout = shootoutPage;
    }
    /** Neither page is up: the chart page of the current tab shows. */
    bool isChartShown() const noexcept { return ! overview && ! shootout; }
    bool isDeckShown() const noexcept { return deck; }
    void setDeckShown (bool shown) noexcept { deck = shown; }

    /** The one measurement rate of every tab. */
    double sampleRate() const noexcept { return rate; }
    void setSampleRate (double newRate) noexcept { rate = newRate; }
    /** The measured path, a constant of signal/VhChannelMode.h. */
    int channelMode() const noexcept { return channel; }
    void setChannelMode (int mode) noexcept { channel = mode; }

    /** The span of the heat maps' colours, in dB. */
    double heatRangeDb() const noexcept { return heatRange; }
    void setHeatRangeDb (double range) noexcept { heatRange = range; }
    /** The slot whose heat map is drawn when both slots hold one: 1 is B, any other value A;
        -1 before the user chose. */
    int heatMapSlot() const noexcept { return heatSlot; }
    void setHeatMapSlot (int slot) noexcept { heatSlot = slot; }
    /** The slot single-slot views show first, -1 for none. */
    int selectedSlot() const noexcept { return selected; }
    void setSelectedSlot (int slot) noexcept { selected = slot; }
    /** Whether the next chart built takes fresh axes (and live analysis a fresh y range). */
    bool isAxisSnapOn() const noexcept { return axisSnap; }
    void setAxisSnap (bool on) noexcept { axisSnap = on; }

    /** Reads the saved keys: a value outside its range is clamped into it, a missing key leaves
        the field as it is (the overview page shows), and a tab saved in the nine-tab numbering
        is counted again. */
    void restore (const juce::PropertiesFile& file);
    /** Writes the saved keys; a shown page is saved as the overview. */
    void save (juce::PropertiesFile& file);
    /** The measurement settings back to their defaults: the channel, and the rate unless
        keepRate (a hardware insert runs at the audio interface's rate). */
    void resetMeasurementSettings (bool keepRate) noexcept;

private:
    VhTab tab = vhTabTable().front().tab;
    bool overview = true, shootout = false;
    bool deck = false;
    double rate = defaultSampleRate;
    int channel = 0;
    double heatRange = 200.0;
    int heatSlot = -1;
    int selected = -1;
    bool axisSnap = true;

    /** The saved keys; a tab number read in the nine-tab numbering is counted again. */
    std::vector<VhSavedKey> savedKeys (bool nineTabNumbering);
};
