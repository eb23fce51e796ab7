#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/VhSlotManager.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The panel that lists the first plug-in of a slot with one value bar per parameter: a search
    box, the slot selectors, STASH and RECALL of all values, and SWEEP of one ringed parameter.
    It reads the slots and calls the two functions its owner gives it. Message thread only. */
class VhParamDeck : public juce::Component,
                    private juce::Timer
{
public:
    /** The scrolling rows: drag a bar to change a value, double-click resets it, right-click
        types one, and a click on the ring picks the parameter for SWEEP. */
    class ListComp : public juce::Component,
                     private juce::TextEditor::Listener
    {
    public:
        static constexpr int rowHeight = 32;
        static constexpr int ringColumn = 18;

        explicit ListComp (VhParamDeck& owner);
        ~ListComp() override;

        void startTypeIn (int row);
        void finishTypeIn (bool apply);
        /** The editor of a typed value while one is open, for the owner and tests. */
        juce::TextEditor* typeInEditor() const noexcept { return typeIn.get(); }

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override;

        int rowAt (juce::Point<int> position) const;
        juce::AudioProcessorParameter* parameterOfRow (int row) const;

        VhParamDeck& owner;
        int pressedRow = -1;
        bool dragging = false;
        bool gestureOpen = false;
        bool pressedOnRing = false;
        float startValue = 0.0f;
        int hoverRow = -1;
        bool hoverOnRing = false;
        std::unique_ptr<juce::TextEditor> typeIn;
        int typeInParam = -1;
    };

    explicit VhParamDeck (VhSlotManager& slots);
    ~VhParamDeck() override;

    /** Starts the sweep of (slot index, parameter index). */
    std::function<void (int, int)> onSweep;
    /** True while a measurement runs: drags, typing, RECALL and SWEEP are refused then. */
    std::function<bool()> isBusy;

    void rebuildList();
    juce::AudioPluginInstance* shownInstance() const;

    int selectedSlot = 0;
    int ringedParam = -1;
    std::vector<int> visibleParams;

    // Parts reached by the owner's layout and by tests.
    juce::TextEditor& searchBox() noexcept { return search; }
    ListComp& list() noexcept { return listComp; }
    juce::Viewport& listViewport() noexcept { return viewport; }
    juce::Rectangle<int> slotSelectorBounds (int slot) const;
    juce::Rectangle<int> stashBounds() const noexcept { return stashArea; }
    juce::Rectangle<int> recallBounds() const noexcept { return recallArea; }
    juce::Rectangle<int> sweepBounds() const noexcept { return sweepArea; }
    /** One timer tick, as the deck's own 125 ms timer runs it. */
    void tick() { timerCallback(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    bool busy() const { return isBusy && isBusy(); }
    bool slotHoldsPlugin (int slot) const;
    int controlAt (juce::Point<int> position) const;
    void stashValues();
    void recallValues();

    int hovered = -1;
    VhSlotManager& slots;
    juce::TextEditor search;
    juce::Viewport viewport;
    ListComp listComp { *this };
    juce::AudioPluginInstance* shownPlugin = nullptr;
    std::array<std::vector<float>, 2> stash;
    std::array<bool, 2> stashed { false, false };
    juce::Rectangle<int> stashArea, recallArea, sweepArea, hintArea;
};
