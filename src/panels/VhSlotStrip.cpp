/*
 * Builds one card per slot of the manager, in the manager's order, passes the scanner and type
 * callbacks on to the cards, and lays them out in a row.
 */
#include "panels/VhSlotStrip.h"

VhSlotStrip::VhSlotStrip (VhSlotManager& slotManager, VhSettings& settingsStore) : slots (slotManager), settings (settingsStore)
{
    for (auto& slot : slots.slots)
    {
        cards.push_back (std::make_unique<VhSlotCard> (*slot, settings));
        addAndMakeVisible (*cards.back());
    }
}

VhSlotStrip::~VhSlotStrip() = default;

void VhSlotStrip::setScanner (VhPluginScanner* newScanner)
{
    scanner = newScanner;
    for (auto& card : cards)
        card->scanner = newScanner;
}

void VhSlotStrip::setTypeAccess (std::function<int (int)> getter, std::function<void (int, int)> setter)
{
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const int index = (int) i;
        cards[i]->typeGetter = [getter, index] { return getter (index); };
        cards[i]->typeSetter = [setter, index] (int type) { setter (index, type); };
    }
}

void VhSlotStrip::resized()
{
    const int n = (int) cards.size();
    // n cards have n - 1 gaps of 8 pixels: a width of 1000 with 4 cards gives (1000 - 32 + 8) / 4
    // = 244 each. The max keeps an empty strip from dividing by zero.
    const int cardWidth = (getWidth() - 8 * n + 8) / std::max (n, 1);
    int x = 0, remaining = getWidth();
    for (auto& card : cards)
    {
        const int w = std::min (cardWidth, remaining);
        card->setBounds (x, 0, w, getHeight());
        const int gap = std::min (remaining - w, 8);
        x += w + gap;
        remaining -= w + gap;
    }
}
