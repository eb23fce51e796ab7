#pragma once

#include "tabs/VhOverviewCard.h"
#include "verdicts/VhVerdict.h"

#include <vector>

/** One question of a lane. */
struct VhOverviewRow
{
    juce::String tag, question;
    VhVerdict verdict;
    int action = 0;
    juce::String link { "SEE IT >" };
    juce::String note;
    bool carriesCards = false;
    juce::String conditions {};      // the level it was measured at, which the overview shows nowhere else
    juce::String settingsChanged {}; // settingsChangedNote of the results it draws on
};

/** One loaded slot's lane of the overview page. */
struct VhOverviewLane
{
    int slot = 0;
    juce::String name;
    bool measured = false;         // none of its results yet: the lane asks for the checkup
    VhVerdict overall;             // the verdict line
    bool takesAudio = false;       // it offers LISTEN ON YOUR AUDIO
    juce::String testedAs;         // how it was tested, under the verdict line
    juce::String settingsChanged;  // the first row's "settings changed" note, at the end of that line
    bool askType = false;          // the type question with its nine buttons
    bool nothingDone = false;      // the set-up box: it did nothing at these settings
    bool editorOpen = false;       // its editor is open
    std::vector<VhOverviewCard> cards;
    std::vector<VhOverviewRow> rows; // its four questions
};

/** What the overview page shows. */
struct VhOverviewContent
{
    bool nothingLoaded = true;     // the home screen
    bool running = false;          // a checkup measures
    bool quickCheckup = false;     // the running checkup is the quick one
    bool shootoutButton = false;   // A and B are loaded: the shootout button
    bool shootoutReady = false;    // a shootout result is there to open
    std::vector<VhOverviewLane> lanes;
};
