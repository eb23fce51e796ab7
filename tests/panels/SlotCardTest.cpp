/*
 * Drives one slot card through its zones, menus, drops and recent entries, and checks the plug-in
 * chain, the stored settings and the messages that follow. The rig keeps every message in a list
 * and answers the card's busy question from a flag. Tests load plug-ins either straight into the
 * slot, which goes past the card's busy check and messages, or through the card when its own
 * handling is the subject. Menus are not opened to be chosen from: their contents are built and
 * read as texts, and a choice is made by passing its result number to the handler.
 */
#include <gtest/gtest.h>

#include "core/VhSlotManager.h"
#include "panels/VhSlotCard.h"
#include "support/FakePluginInstance.h"
#include "support/MouseEvents.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

namespace
{
// One message as the card sent it. The error flag tells a failure from a plain notice such as the
// one about a running measurement.
struct Toast
{
    juce::String title, body;
    bool error = false;
};

// A card over slot A of its own slot manager, with settings in a temporary home and every
// toast kept.
struct CardRig : ::testing::Test
{
    testsupport::TemporaryHome home;
    // Built after the temporary home, as members are in declaration order, so the settings are
    // created while that home is in place.
    std::unique_ptr<VhSettings> settings = std::make_unique<VhSettings>();
    VhSlotManager slots;
    std::unique_ptr<VhSlotCard> card;
    std::vector<Toast> toasts;
    bool busy = false;

    void SetUp() override
    {
        // The card gets references to the slot and the settings, so both have to outlive it.
        // TearDown removes it first.
        card = std::make_unique<VhSlotCard> (*slots.getSlot (0), *settings);
        card->setSize (704, 44);
        card->onMessage = [this] (const juce::String& t, const juce::String& b, bool e) { toasts.push_back ({ t, b, e }); };
        // The flag is read at the moment of the question, so a test can set it at any time.
        card->isBusy = [this] { return busy; };
    }
    void TearDown() override { card.reset(); }

    VhPluginSlot& slot() { return *slots.getSlot (0); }
    juce::String path (const juce::String& bundle) { return testplugins::ours (bundle).getFullPathName(); }
    // Position -1 loads the slot as a whole and 1 or more adds at that place in the chain. A
    // failed load ends this function, not the test that called it.
    void loadInto (const juce::String& bundle, int position = -1)
    {
        juce::String error;
        ASSERT_TRUE (slot().loadFromPath (path (bundle), error, position)) << error;
    }
    // The click goes to the centre of the area, so an area larger than one button hits whatever
    // lies in its middle.
    void click (juce::Rectangle<float> area) { testsupport::clickAt (*card, area.getCentre()); }
    juce::String lastToastTitle() const { return toasts.empty() ? juce::String() : toasts.back().title; }
    // Names come in chain order and a bypassed member is marked, so one string comparison covers
    // order, content and bypass.
    juce::StringArray memberNames()
    {
        juce::StringArray names;
        for (const auto& m : slot().members())
            names.add (m.instance->getName() + (m.bypassed ? " (off)" : ""));
        return names;
    }
};

/** Every item text of a menu and its submenus, "-" for a separator, with a "!" for disabled items. */
juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    // The iterator's second argument makes it go into submenus, so their items stand in the same
    // flat list as the outer ones.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.isSeparator ? juce::String ("-") : (item.isEnabled ? "" : "!") + item.text);
    }
    return texts;
}
} // namespace

// The buttons run from the right edge to the left, and what they leave goes to the presets. With
// the type chip the presets end at 44 + 358 = 402; without it they gain 102 px.
TEST_F (CardRig, ZonesFollowTheButtonRow)
{
    // On a loaded card this point would be on the visibility button, which spans 576 to 608.
    EXPECT_EQ (card->zoneAt ({ 600.0f, 22.0f }), VhSlotCard::Zone::none) << "an empty slot has no zones";
    loadInto ("KeldaraTestEffect");
    // The chip has an area only while a getter is set, as the end of this test shows.
    card->typeGetter = [] { return 0; };
    card->typeSetter = [] (int) {};

    // R = 704 - 16 + 8 = 696, row y = (44 - 16) / 2 + 8 - 12 = 10.
    EXPECT_EQ (card->editorButtonBounds(), juce::Rectangle<float> (612.0f, 10.0f, 52.0f, 24.0f));
    EXPECT_EQ (card->removeButtonBounds(), juce::Rectangle<float> (668.0f, 10.0f, 24.0f, 24.0f));
    EXPECT_EQ (card->visibilityButtonBounds(), juce::Rectangle<float> (576.0f, 10.0f, 32.0f, 24.0f));
    EXPECT_EQ (card->chainButtonBounds(), juce::Rectangle<float> (516.0f, 10.0f, 56.0f, 24.0f));
    EXPECT_EQ (card->typeChipBounds(), juce::Rectangle<float> (416.0f, 10.0f, 92.0f, 24.0f));
    EXPECT_EQ (card->presetsBounds(), juce::Rectangle<float> (44.0f, 8.0f, 680.0f - 32.0f - 290.0f, 28.0f));

    struct Case
    {
        float x;
        VhSlotCard::Zone zone;
    };
    // Left edges belong to a button and right edges do not: the editor button starts at 612 and is
    // 52 wide, so 663.9 is inside and 664 is in the gap. At 100 there is no zone because this
    // effect has no presets.
    for (const auto& c : { Case { 612.0f, VhSlotCard::Zone::editor }, Case { 663.9f, VhSlotCard::Zone::editor },
                           Case { 664.0f, VhSlotCard::Zone::none }, Case { 670.0f, VhSlotCard::Zone::remove },
                           Case { 580.0f, VhSlotCard::Zone::visibility }, Case { 520.0f, VhSlotCard::Zone::chain },
                           Case { 450.0f, VhSlotCard::Zone::type }, Case { 100.0f, VhSlotCard::Zone::none } })
        EXPECT_EQ (card->zoneAt ({ c.x, 20.0f }), c.zone) << c.x;
    EXPECT_EQ (card->zoneAt ({ 612.0f, 34.0f }), VhSlotCard::Zone::none) << "the bottom edge is outside";

    card->typeGetter = nullptr;
    EXPECT_TRUE (card->typeChipBounds().isEmpty());
    EXPECT_EQ (card->presetsBounds().getWidth(), 680.0f - 32.0f - 188.0f);
}

TEST_F (CardRig, PresetsZoneAndMenuOfAPluginWithPrograms)
{
    loadInto ("KeldaraTestPrograms");
    ASSERT_TRUE (card->hasPresets());
    EXPECT_EQ (card->zoneAt ({ 100.0f, 20.0f }), VhSlotCard::Zone::presets);

    // The blank third program is listed by its number; a choice sets it and saves the state.
    settings->forgetSlot (0);
    // Results count from 1, since 0 stands for a dismissed menu, so 3 is the program with index 2.
    card->handlePresetsMenuResult (3);
    EXPECT_EQ (slot().firstPlugin()->getCurrentProgram(), 2);
    EXPECT_GT (settings->readSlotState (0).getSize(), 0u);

    juce::StringArray names;
    for (int i = 0; i < slot().firstPlugin()->getNumPrograms(); ++i)
    {
        auto name = slot().firstPlugin()->getProgramName (i).trim();
        names.add (name.isEmpty() ? "Program " + juce::String (i + 1) : name);
    }
    EXPECT_EQ (names.joinIntoString (","), "Clean,Quieter,Program 3,Quietest");

    // A plug-in with one program has no presets.
    card->handleChainMenuResult (1002);
    loadInto ("KeldaraTestEffect");
    EXPECT_FALSE (card->hasPresets());
    EXPECT_EQ (card->zoneAt ({ 100.0f, 20.0f }), VhSlotCard::Zone::none);
}

TEST_F (CardRig, WhileBusyChangesAreRefusedButOpenStillWorks)
{
    busy = true;
    // The centre of the whole card is clicked. On an empty slot this asks for a plug-in, which
    // counts as a change and is refused.
    click ({ 0.0f, 0.0f, 704.0f, 44.0f });
    EXPECT_EQ (lastToastTitle(), "Measurement running");
    EXPECT_EQ (toasts.back().body, "Wait for the measurement to finish before changing plugins.");
    EXPECT_FALSE (toasts.back().error);

    // These loads go straight to the slot, so the busy flag does not stop them.
    loadInto ("KeldaraTestEffect");
    loadInto ("KeldaraTestEffect", 1);
    card->typeGetter = [] { return 0; };
    toasts.clear();
    // Each click must bring exactly one message and change nothing, which the member count and the
    // visibility confirm.
    for (const auto& area : { card->removeButtonBounds(), card->visibilityButtonBounds(), card->chainButtonBounds(),
                              card->typeChipBounds() })
        click (area);
    EXPECT_EQ (toasts.size(), 4u);
    EXPECT_EQ (slot().memberCount(), 2);
    EXPECT_TRUE (slot().isVisible());

    toasts.clear();
    click (card->editorButtonBounds());
    click ({ 100.0f, 10.0f, 4.0f, 4.0f });
    EXPECT_TRUE (toasts.empty()) << "OPEN and the name are not refused";

    // Not busy: the eye hides, the cross removes and forgets the slot's keys.
    busy = false;
    click (card->visibilityButtonBounds());
    EXPECT_FALSE (slot().isVisible());
    // The keys are written by hand so that the removal has something to forget.
    settings->saveSlotPath (0, path ("KeldaraTestEffect"));
    settings->saveSlotState (0, juce::MemoryBlock ("xyz", 3));
    // One click on the cross empties the whole chain of two. Removing a single member is done
    // through the chain menu.
    click (card->removeButtonBounds());
    EXPECT_EQ (slot().memberCount(), 0);
    EXPECT_FALSE (settings->file->containsKey (slotPathKey (0)));
    EXPECT_FALSE (settings->file->containsKey (slotStateKey (0)));
}

// The reason is an empty string while a type may be chosen. A second member or an instrument gives
// a reason, and the card then ignores the chip even though a getter and a setter are set.
TEST_F (CardRig, InstrumentsAndChainsAreTestedAsGeneral)
{
    loadInto ("KeldaraTestEffect");
    EXPECT_EQ (card->forcedGeneralReason(), "");
    loadInto ("KeldaraTestEffect", 1);
    EXPECT_EQ (card->forcedGeneralReason(), "A chain is tested as General: a type drives one plugin where it works.");
    slot().clear();
    loadInto ("KeldaraTestInstrument");
    EXPECT_EQ (card->forcedGeneralReason(),
               "An instrument is tested as General: it is played notes, not driven by a signal.");

    // Its tip says so, and a click on the chip opens nothing (no setter is called).
    int set = 0;
    // The getter names type 3, yet the tip must still say General, because the reason comes before
    // the chosen type.
    card->typeGetter = [] { return 3; };
    card->typeSetter = [&] (int) { ++set; };
    juce::String tipTitle;
    card->onHoverTip = [&] (juce::Component&, const juce::String&, const juce::String& title, const juce::String&,
                            juce::Rectangle<float>) { tipTitle = title; };
    card->mouseMove (testsupport::mouseEvent (*card, { card->typeChipBounds().getCentre(), card->typeChipBounds().getCentre() }));
    EXPECT_EQ (tipTitle, "Tested as General");
    click (card->typeChipBounds());
    EXPECT_EQ (set, 0);
    // The call returns true if it had a menu to close, so false shows that the click opened none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

// A chain result is 1000 plus ten times the member's index plus an action: 0 bypasses, 2 removes
// and 3 moves earlier. So 1010 bypasses the second member and 1023 moves the third one forward.
TEST_F (CardRig, PluginAndChainMenus)
{
    card->onHardwareInsert = [] (VhPluginSlot&) {};
    EXPECT_TRUE (itemTexts (card->buildPluginMenu()).contains ("External hardware (audio interface)..."));
    EXPECT_EQ (itemTexts (card->buildPluginMenu())[0], "SLOT A");

    // Three members: bypass the second, move the third earlier, remove the first.
    loadInto ("KeldaraTestEffect");
    loadInto ("KeldaraTestSingle", 1);
    loadInto ("KeldaraTestPrograms", 2);
    const auto chainItems = itemTexts (card->buildChainMenu());
    // The exclamation mark stands for a disabled item: the first member has nothing before it to
    // change places with.
    EXPECT_TRUE (chainItems.contains ("!Move earlier in the chain")) << chainItems.joinIntoString ("|");
    EXPECT_TRUE (chainItems.contains ("Add a plugin after these..."));

    card->handleChainMenuResult (1010);
    EXPECT_TRUE (slot().isMemberBypassed (1));
    card->handleChainMenuResult (1023);
    // After the move the order is Effect, Programs, Single, so removing member 0 leaves Programs
    // before Single. The bypass has moved along with its plug-in.
    card->handleChainMenuResult (1002);
    EXPECT_EQ (memberNames().joinIntoString (","), "KeldaraTestPrograms,KeldaraTestSingle (off)");
    // This number means member 9, beyond the two that are left. A result has to be checked against
    // the chain as it is when it arrives.
    card->handleChainMenuResult (1090);
    EXPECT_EQ (slot().memberCount(), 2) << "a member beyond the chain is ignored";

    // "Add a plugin after these..." sets the append position: no hardware insert then.
    card->pendingPosition = slot().memberCount();
    EXPECT_FALSE (itemTexts (card->buildPluginMenu()).contains ("External hardware (audio interface)..."));
    // A forgotten position matters for the next load: if it stayed, a later choice would be added
    // to the chain instead of replacing it.
    card->handlePluginMenuResult (0);
    EXPECT_EQ (card->pendingPosition, -1) << "a dismissed menu forgets the position";

    for (int i = slot().memberCount(); i < VhPluginSlot::maxMembers; ++i)
        loadInto ("KeldaraTestEffect", i);
    EXPECT_TRUE (itemTexts (card->buildChainMenu()).contains ("!Add a plugin after these..."));

    // Removing the only member through the menu forgets the slot's keys.
    slot().clear();
    loadInto ("KeldaraTestEffect");
    settings->saveSlotPath (0, path ("KeldaraTestEffect"));
    card->handleChainMenuResult (1002);
    EXPECT_EQ (slot().memberCount(), 0);
    EXPECT_FALSE (settings->file->containsKey (slotPathKey (0)));
}

TEST_F (CardRig, DropsReplaceAppendAndRefuse)
{
    // One plug-in among the files is enough, and the extension matches in capitals too.
    EXPECT_TRUE (card->isInterestedInFileDrag ({ "/x/a.txt", "/x/B.VST3" }));
    EXPECT_FALSE (card->isInterestedInFileDrag ({ "/x/a.txt" }));

    // The text file is passed over and the first plug-in is taken, so the second one is not
    // loaded.
    card->dropFiles ({ "/x/readme.txt", path ("KeldaraTestSingle"), path ("KeldaraTestEffect") }, true);
    EXPECT_EQ (memberNames().joinIntoString (","), "KeldaraTestSingle") << "SHIFT on an empty slot loads it whole";
    EXPECT_EQ (settings->file->getValue (slotPathKey (0)), path ("KeldaraTestSingle"));

    // Appending changes the chain and the list of recent plug-ins, but the slot's stored path
    // stays that of the first member.
    card->dropFiles ({ path ("KeldaraTestEffect") }, true);
    EXPECT_EQ (memberNames().joinIntoString (","), "KeldaraTestSingle,KeldaraTestEffect");
    EXPECT_EQ (settings->file->getValue (slotPathKey (0)), path ("KeldaraTestSingle")) << "an append keeps the path";
    EXPECT_EQ (settings->readRecentPlugins().front().name, "KeldaraTestEffect");

    card->dropFiles ({ path ("KeldaraTestEffect") }, false);
    EXPECT_EQ (memberNames().joinIntoString (","), "KeldaraTestEffect") << "a plain drop replaces the chain";
    EXPECT_EQ (settings->file->getValue (slotPathKey (0)), path ("KeldaraTestEffect"));

    // The drop before left one member, so filling starts at position 1 and ends with six.
    for (int i = 1; i < VhPluginSlot::maxMembers; ++i)
        loadInto ("KeldaraTestEffect", i);
    card->dropFiles ({ path ("KeldaraTestSingle") }, true);
    EXPECT_EQ (lastToastTitle(), "Chain is full");
    EXPECT_TRUE (toasts.back().body.contains ("6"));
    EXPECT_EQ (slot().memberCount(), 6);
    EXPECT_FALSE (memberNames().contains ("KeldaraTestSingle"));

    busy = true;
    // A plain drop would replace the full chain, so here it is the running measurement that
    // refuses it and not the limit of six.
    card->dropFiles ({ path ("KeldaraTestSingle") }, false);
    EXPECT_EQ (lastToastTitle(), "Measurement running");
    EXPECT_EQ (slot().memberCount(), 6);
    EXPECT_EQ (card->pendingPosition, -1);
}

TEST_F (CardRig, RecentEntriesAndTheirNames)
{
    // A bundle named MyComp.vst3 (its library renamed with it) is recorded as MyComp.
    const auto source = testplugins::ours ("KeldaraTestEffect");
    const auto copy = home.home().getChildFile ("MyComp.vst3");
    ASSERT_TRUE (source.copyDirectoryTo (copy));
    // On Linux a VST3 bundle's library has to carry the bundle's name to be found, so renaming the
    // folder alone would give a bundle that does not load.
    for (const auto& library : copy.findChildFiles (juce::File::findFiles, true, "KeldaraTestEffect.so"))
        ASSERT_TRUE (library.moveFileTo (library.getSiblingFile ("MyComp.so")));
    ASSERT_TRUE (card->loadFromFile (copy, true)) << lastToastTitle() << ": " << (toasts.empty() ? "" : toasts.back().body);
    // The recorded name comes from the file and not from the plug-in, which is otherwise known as
    // KeldaraTestEffect.
    EXPECT_EQ (settings->readRecentPlugins().front().name, "MyComp");
    EXPECT_EQ (settings->readRecentPlugins().front().path, copy.getFullPathName());

    // Unknown everywhere: "Plugin not found".
    card->loadRecent ("/gone/Nowhere.vst3");
    EXPECT_EQ (lastToastTitle(), "Plugin not found");
    EXPECT_TRUE (toasts.back().error);

    // Known only by the scanner's identifier: the description loader takes it (and reports its
    // own failure, since the file behind it is gone).
    VhPluginScanner scanner (slots.formatManager, *settings);
    juce::PluginDescription moved;
    moved.name = "Moved";
    moved.pluginFormatName = "VST3";
    moved.fileOrIdentifier = "/gone/Moved.vst3";
    moved.uniqueId = 1234;
    // The entry goes straight into the list without a scan, so the snapshot is rebuilt by hand.
    scanner.getKnownPlugins().addType (moved);
    scanner.rebuildSnapshot();
    card->scanner = &scanner;
    card->loadRecent ("/gone/Moved.vst3");
    // The title tells the two routes apart: an unknown path ends as not found, a known one gets as
    // far as a failed load.
    EXPECT_EQ (lastToastTitle(), "Could not load plugin");

    // A recent entry that still exists loads from its file.
    card->loadRecent (path ("KeldaraTestSingle"));
    EXPECT_EQ (memberNames().joinIntoString (","), "KeldaraTestSingle");
    // The scanner is local to this test and the card lives until TearDown, so the card's pointer
    // is cleared before the scanner goes.
    card->scanner = nullptr;
}
