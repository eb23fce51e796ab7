#pragma once

#include "charts/VhTabs.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the chart frame shows while it has neither a result nor a page. */
struct VhEmptyPageContent
{
    enum class Shows
    {
        dropAPlugin,     // no slot holds a plug-in
        measuring,       // a run has not shown a result yet
        liveStarting,    // live analysis runs but has drawn nothing yet
        dropAnAudioFile, // the tab renders a file it does not have
        tabQuestion      // the tab's icon and question, and the hint under them
    };
    Shows shows = Shows::dropAPlugin;
    VhTab tab = vhTabTable().front().tab; // whose icon and question show
    juce::String hint; // what to do next to get a measurement
};

/** The empty chart frame: what to do to fill it. A child behind the others, as large as its
    parent so that it draws in the parent's coordinates; it takes no clicks. */
class VhEmptyPage final : public juce::Component
{
public:
    VhEmptyPage();

    void setContent (VhEmptyPageContent contentToShow);
    /** Covers the parent's area and draws in the chart frame, both in the parent's coordinates. */
    void place (juce::Rectangle<int> parentArea, juce::Rectangle<float> frame);

    void paint (juce::Graphics& g) override;

private:
    void paintQuestionCard (juce::Graphics& g) const;

    VhEmptyPageContent content;
    juce::Rectangle<float> chartFrame;
};
