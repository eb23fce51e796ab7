#include "mainwindow/VhViewState.h"

namespace
{
// The rate a stored value is clamped into: the range the RATE chip offers.
constexpr double minRate = 8000.0, maxRate = 384000.0;
// The numbering "m.tab" is saved in; in the nine-tab numbering (1, or none saved) a tab from 8 on
// now sits one place further.
constexpr int tabNumbering = 2;
} // namespace

std::vector<VhSavedKey> VhViewState::savedKeys (bool nineTabNumbering)
{
    using Kind = VhSavedKey::Kind;
    return {
        { "m.tab", Kind::whole, 0, vhTabCount - 1, [this] { return (double) vhTabIndex (tab); },
          [this, nineTabNumbering] (double v) {
              const int index = (int) v;
              tab = vhTabNearest (nineTabNumbering && index >= 8 ? index + 1 : index);
          } },
        // Written for the numbering above, read by restore before the table: nothing to restore.
        { "m.tabLayout", Kind::whole, tabNumbering, tabNumbering, [] { return (double) tabNumbering; }, [] (double) {} },
        { "m.overview", Kind::flag, 0, 1, [this] { return overview || shootout ? 1.0 : 0.0; },
          [this] (double v) { showPages (v != 0.0, false); }, 1.0 },
        { "m.deck", Kind::flag, 0, 1, [this] { return deck ? 1.0 : 0.0; }, [this] (double v) { deck = v != 0.0; } },
        { "m.sampleRate", Kind::real, minRate, maxRate, [this] { return rate; }, [this] (double v) { rate = v; } },
        { "m.channel", Kind::whole, 0, 4, [this] { return (double) channel; }, [this] (double v) { channel = (int) v; } },
    };
}

void VhViewState::restore (const juce::PropertiesFile& file)
{
    restoreSavedKeys (savedKeys (file.getIntValue ("m.tabLayout", 1) < tabNumbering), file);
}

void VhViewState::save (juce::PropertiesFile& file)
{
    saveSavedKeys (savedKeys (false), file);
}

void VhViewState::resetMeasurementSettings (bool keepRate) noexcept
{
    channel = 0;
    if (! keepRate)
        rate = defaultSampleRate;
}
