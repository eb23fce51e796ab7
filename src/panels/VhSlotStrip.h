#pragma once

#include "core/VhPluginScanner.h"
#include "core/VhSettings.h"
#include "core/VhSlotManager.h"
#include "panels/VhSlotCard.h"

#include <functional>
#include <memory>
#include <vector>

/** The slot cards side by side, one per slot of the manager, and the slot session: every slot's
    chain (paths, states, bypass flags) written into the settings at close and loaded again at the
    next start, behind a guard that skips the restore after a plug-in took a restore down. */
class VhSlotStrip : public juce::Component
{
public:
    VhSlotStrip (VhSlotManager& slots, VhSettings& settings);
    ~VhSlotStrip() override;

    /** Hands each card a getter and a setter of its slot's test type, by the card's index. */
    void setTypeAccess (std::function<int (int)> getter, std::function<void (int, int)> setter);

    void restoreSlotSession();
    void saveSlotSession();

    /** Sets the scanner of the strip and of every card. */
    void setScanner (VhPluginScanner* newScanner);

    int getNumCards() const noexcept { return (int) cards.size(); }
    VhSlotCard& getCard (int index) { return *cards[(size_t) index]; }

    void resized() override;

private:
    VhSlotManager& slots;
    VhSettings& settings;
    VhPluginScanner* scanner = nullptr;
    std::vector<std::unique_ptr<VhSlotCard>> cards;
};
