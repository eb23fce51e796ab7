/*
 * Looks up an icon name by tab number, clamping first: -1 gives "bezier-curve", 12 gives
 * "music-note".
 */
#include "mainwindow/VhTabIcons.h"

juce::String tabIconName (int tab)
{
    static const char* const icons[] = { "bezier-curve", "bell-ringing", "arrows-merge", "waveform", "arrows-left-right",
                                         "timer", "check", "sliders-horizontal", "gear", "music-note" };
    return icons[std::clamp (tab, 0, (int) std::size (icons) - 1)];
}
