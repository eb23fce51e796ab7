/*
 * Saves a plug-in session in one simulated program start and checks what a second one restores
 * from the settings on disk. Both are Start objects over the same temporary home, so the first
 * must be destroyed before the second is built: its destructor writes the settings that the next
 * constructor reads. Chains are compared as one line of text holding names, bypass flags and
 * gains. Other cases write the settings keys by hand to reach restores that an ordinary save does
 * not lead to, and the last test checks the strip's layout and colours in a rendered image.
 */
#include <gtest/gtest.h>

#include "panels/VhSlotStrip.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "uikit/KitProbes.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"

namespace
{
juce::String bundle (const juce::String& name)
{
    return testplugins::ours (name).getFullPathName();
}

// The first parameter with that name wins. A missing one gives a marker text naming it, so a
// comparison fails readably instead of crashing on a null pointer.
juce::String valueText (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p->getText (p->getValue(), 64);
    return "<no " + name + ">";
}

// One program start: settings read from the temporary home, the slots, a strip over them, and
// the toasts its first card shows. Ending it writes the settings as closing the window does.
struct Start
{
    // The strip is built from the slots and the settings, so both are declared before it: members
    // are built in this order and destroyed in reverse.
    VhSettings settings;
    VhSlotManager slots;
    VhSlotStrip strip { slots, settings };
    juce::StringArray toasts;

    Start()
    {
        // Only the title is kept, which is all the tests compare. The lambda holds this, so a
        // Start must stay where it was built.
        for (int i = 0; i < strip.getNumCards(); ++i)
            strip.getCard (i).onMessage = [this] (const juce::String& title, const juce::String&, bool) { toasts.add (title); };
    }
    // The body runs before any member is destroyed, so the settings are still usable here.
    ~Start() { settings.saveNowIfNeeded(); }

    VhPluginSlot& slot (int i) { return *slots.getSlot (i); }
    // A failed ASSERT in this helper returns from load() alone; the calling test carries on after
    // it.
    void load (int s, const juce::String& name, int position = -1)
    {
        juce::String error;
        ASSERT_TRUE (slot (s).loadFromPath (bundle (name), error, position)) << error;
    }
    // One entry a member, in chain order: a bypassed effect at -6 reads "KeldaraTestEffect (off)
    // -6.00 dB". An empty slot gives an empty text.
    juce::String chain (int s)
    {
        juce::StringArray names;
        for (const auto& m : slot (s).members())
            names.add (m.instance->getName() + (m.bypassed ? " (off)" : "") + " " + valueText (*m.instance, "Gain"));
        return names.joinIntoString (", ");
    }
};
} // namespace

TEST (SlotSession, AChainWithStatesAndBypassFlagsComesBack)
{
    testsupport::TemporaryHome home;
    juce::String saved;
    {
        Start first;
        // The first member comes in through the card, as a user's file would; the others go
        // straight to the slot at positions 1 and 2.
        first.strip.getCard (0).loadFromFile (testplugins::ours ("KeldaraTestEffect"), true);
        first.load (0, "KeldaraTestSingle", 1);
        first.load (0, "KeldaraTestPrograms", 2);
        const char* gains[] = { "-6", "-3.5", "2.25" };
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (testplugins::setByText (*first.slot (0).members()[(size_t) i].instance, "Gain", gains[i]));
        // Members 0 and 1 are bypassed and 2 is not, so a flag restored to the wrong member would
        // show.
        first.slot (0).setBypassed (1, true);
        first.slot (0).setBypassed (0, true);
        saved = first.chain (0);
        first.strip.saveSlotSession();
        // The default of -1 tells a missing key from a saved 0.
        EXPECT_EQ (first.settings.file->getIntValue ("slot1.chain.n", -1), 0) << "an empty slot saves its count";
    }
    // Checked against a literal first; otherwise two equally wrong texts could match after the
    // restore.
    EXPECT_EQ (saved, "KeldaraTestEffect (off) -6.00 dB, KeldaraTestSingle (off) -3.50 dB, KeldaraTestPrograms 2.25 dB");

    Start next;
    next.strip.restoreSlotSession();
    EXPECT_EQ (next.chain (0), saved);
    EXPECT_EQ (next.slot (1).memberCount(), 0);
    EXPECT_TRUE (next.toasts.isEmpty());
    // The default is true, so this passes only if the key was written as false, not if it is
    // absent.
    EXPECT_FALSE (next.settings.file->getBoolValue ("restore.inProgress", true));
}

TEST (SlotSession, TheFirstMembersPathFollowsAReorder)
{
    testsupport::TemporaryHome home;
    {
        Start first;
        first.strip.getCard (0).loadFromFile (testplugins::ours ("KeldaraTestEffect"), true);
        first.load (0, "KeldaraTestPrograms", 1);
        ASSERT_TRUE (testplugins::setByText (*first.slot (0).members()[1].instance, "Gain", "-9"));
        // Programs moves from index 1 to the front. The first member's path has a key without an
        // index, slot0.path, so that key must now name Programs.
        first.slot (0).moveMember (1, 0);
        first.strip.saveSlotSession();
        EXPECT_EQ (first.settings.file->getValue ("slot0.path"), bundle ("KeldaraTestPrograms"));
    }
    Start next;
    next.strip.restoreSlotSession();
    // The -9 travelled with its plug-in: Effect, now second, still has its default gain.
    EXPECT_EQ (next.chain (0), "KeldaraTestPrograms -9.00 dB, KeldaraTestEffect 0.00 dB");
}

TEST (SlotSession, HandWrittenSettingsFiles)
{
    testsupport::TemporaryHome home;
    // Each call replaces the whole settings file, and its own VhSettings is gone before the next
    // Start reads the file.
    const auto write = [] (const std::function<void (juce::PropertiesFile&)>& fill)
    {
        VhSettings settings;
        // Without this, keys left by the case before would leak into the next one.
        settings.file->clear();
        fill (*settings.file);
        settings.file->save();
    };

    // No chain count: only the first member, though member keys exist.
    write ([] (juce::PropertiesFile& f)
    {
        f.setValue ("slot0.path", bundle ("KeldaraTestEffect"));
        f.setValue ("slot0.chain.1.path", bundle ("KeldaraTestSingle"));
    });
    {
        Start start;
        start.strip.restoreSlotSession();
        EXPECT_EQ (start.chain (0), "KeldaraTestEffect 0.00 dB");
    }

    // An undecodable state leaves the member at its default; its bypass flag still applies. A
    // member whose file is gone is skipped.
    write ([] (juce::PropertiesFile& f)
    {
        f.setValue ("slot1.path", bundle ("KeldaraTestEffect"));
        f.setValue ("slot1.state", "not a state");
        // The count includes the first member: 3 means slot1.path plus the indexed entries 1 and
        // 2.
        f.setValue ("slot1.chain.n", 3);
        f.setValue ("slot1.chain.1.path", "/gone/Away.vst3");
        f.setValue ("slot1.chain.2.path", bundle ("KeldaraTestSingle"));
        f.setValue ("slot1.chain.2.state", "12.###");
        f.setValue ("slot1.chain.2.bypass", true);
    });
    {
        Start start;
        start.strip.restoreSlotSession();
        EXPECT_EQ (start.slot (0).memberCount(), 0);
        // Entry 1 leaves no gap: the plug-in saved as entry 2 becomes the second member.
        EXPECT_EQ (start.chain (1), "KeldaraTestEffect 0.00 dB, KeldaraTestSingle (off) 0.00 dB");
    }

    // A crashed restore: both slots forgotten, one toast, nothing loaded; the next start is quiet.
    write ([] (juce::PropertiesFile& f)
    {
        f.setValue ("slot0.path", bundle ("KeldaraTestEffect"));
        f.setValue ("slot0.state", "0.");
        f.setValue ("slot1.path", bundle ("KeldaraTestEffect"));
        f.setValue ("restore.inProgress", true);
    });
    {
        Start start;
        start.strip.restoreSlotSession();
        // The titles are joined, so a second toast would add a "|" and fail the comparison.
        EXPECT_EQ (start.toasts.joinIntoString ("|"), "Session not restored");
        EXPECT_EQ (start.slots.loadedSlotCount(), 0);
        EXPECT_FALSE (start.settings.file->containsKey ("slot0.path"));
        EXPECT_FALSE (start.settings.file->containsKey ("slot0.state"));
        EXPECT_FALSE (start.settings.file->containsKey ("slot1.path"));
    }
    {
        // There is no write() in between: this start reads what the crashed-restore start left
        // behind.
        Start start;
        start.strip.restoreSlotSession();
        EXPECT_TRUE (start.toasts.isEmpty());
        EXPECT_EQ (start.slots.loadedSlotCount(), 0);
    }
}

TEST (SlotSession, AZamCompressorsThresholdComesBack)
{
    testsupport::TemporaryHome home;
    juce::String threshold;
    {
        Start first;
        ASSERT_TRUE (first.strip.getCard (0).loadFromFile (testplugins::zam ("ZamCompX2"), true));
        auto& plugin = *first.slot (0).firstPlugin();
        ASSERT_TRUE (testplugins::setNormalised (plugin, "Threshold", 0.3f));
        threshold = valueText (plugin, "Threshold");
        {
            // A VST3 processor takes a host's parameter change with its next block, as the idle
            // pump gives it in the program.
            VhPluginSlot::Access access (first.slot (0));
            juce::AudioBuffer<float> silence (2, access.blockSize());
            // A new AudioBuffer of this kind has undefined contents, so it is cleared before the
            // plug-in reads it.
            silence.clear();
            juce::MidiBuffer midi;
            access.processor()->processBlock (silence, midi);
        }
        // Saved after the block has run and the Access has been released; saving before the block
        // could store the old threshold.
        first.strip.saveSlotSession();
    }
    Start next;
    next.strip.restoreSlotSession();
    // An ASSERT, because the next step dereferences the first plug-in.
    ASSERT_EQ (next.slot (0).memberCount(), 1);
    // The plug-in tells the host about its restored values by a message of its own.
    auto& plugin = *next.slot (0).firstPlugin();
    // The text is polled because the value may arrive after restoreSlotSession() has returned.
    EXPECT_TRUE (testsupport::waitUntil ("the restored threshold", [&] { return valueText (plugin, "Threshold") == threshold; }))
        << valueText (plugin, "Threshold") << " instead of " << threshold;
}

TEST (SlotStrip, CardsShareTheWidthAndRenderInTheirSlotColours)
{
    testsupport::TemporaryHome home;
    ZuFonts::load();
    Start start;
    start.strip.getCard (0).loadFromFile (testplugins::ours ("KeldaraTestEffect"), true);
    start.strip.setBounds (0, 0, 1416, 44);
    // Two cards with a gap of 8 share the width: (1416 - 8) / 2 = 704, so the second starts at 704
    // + 8 = 712.
    EXPECT_EQ (start.strip.getCard (0).getBounds(), juce::Rectangle<int> (0, 0, 704, 44));
    EXPECT_EQ (start.strip.getCard (1).getBounds(), juce::Rectangle<int> (712, 0, 704, 44));

    // At scale 1 an image pixel is one component unit, so the positions below can be read straight
    // from the layout.
    const auto image = start.strip.createComponentSnapshot (start.strip.getLocalBounds(), true, 1.0f);
    kitprobes::savePng (image, "slot-strip");

    // The loaded badge: the square (13, 11, 22, 22), outlined in slot A's colour at alpha 0xd9.
    const auto near = [] (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    };
    const juce::Colour slotA (0xffe0ad48), slotB (0xff5b9fd6);
    // x = 13 is the badge's left edge and y = 11 + 22 / 2 = 22 its middle, away from the corners.
    const auto outline = image.getPixelAt (13, 22).overlaidWith (juce::Colours::transparentBlack);
    // The tolerance is wide because the outline is translucent and mixes with what lies behind it.
    EXPECT_TRUE (near (outline.withAlpha (1.0f), slotA, 60)) << outline.toDisplayString (true);
    EXPECT_GT (outline.getRed(), outline.getBlue() + 40) << "amber, not blue";

    // The empty card's dashed outline along y = 5 (half in row 4, half in row 5, at alpha 0.3) runs
    // in slot B's tint: the dashes show it and the gaps between them do not.
    int tinted = 0, plain = 0;
    // Samples 180 columns, starting 20 in from the card's left edge to keep clear of its corner.
    for (int x = 712 + 20; x < 712 + 200; ++x)
    {
        const auto pixel = image.getPixelAt (x, 5);
        // Slot B's blue leads its red by 0xd6 - 0x5b = 123. At alpha 0.3 and half coverage a dash
        // adds about 18 to that difference, well over the 8 asked for.
        if (pixel.getBlue() > pixel.getRed() + 8)
            ++tinted;
        else
            ++plain;
    }
    EXPECT_GT (tinted, 40);
    EXPECT_GT (plain, 40);
}
