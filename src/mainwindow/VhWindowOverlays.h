#pragma once

#include "mainwindow/VhDropVeil.h"
#include "mainwindow/VhExplanationCard.h"
#include "mainwindow/VhProgressCard.h"
#include "mainwindow/VhShortcutCard.h"
#include "mainwindow/VhTipCard.h"
#include "mainwindow/VhWelcomeCard.h"

#include <array>
#include <memory>

/** The cards, veils and tips over the window's other children. */
struct VhWindowOverlays
{
    std::unique_ptr<VhDropVeil> dropVeil;
    std::unique_ptr<VhProgressCard> progress;
    std::unique_ptr<VhWelcomeCard> welcome;
    std::unique_ptr<VhExplanationCard> explanation;
    std::unique_ptr<VhShortcutCard> shortcuts;
    std::unique_ptr<VhTipCard> tip;

    /** All of them in the order they cover each other: the last one on top. */
    std::array<VhOverlay*, 6> all() const
    {
        return { dropVeil.get(), progress.get(), welcome.get(), explanation.get(), shortcuts.get(), tip.get() };
    }
};
