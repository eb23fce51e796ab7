// The settings file's check reads the text as XML, the way the framework's parser will: what it
// lets through never takes that parser deeper than 32 levels, and a valid file is never refused
// for markup that only looks like elements.
#include "core/VhSettingsFileCheck.h"

#include <gtest/gtest.h>

namespace
{
const juce::String nestingProblem = "its elements are nested deeper than 32";
const juce::String entityProblem = "its document type may define entities, which no settings file does";

juce::String repeatedText (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}

// Deep enough to overflow the parser's stack, never closed.
const juce::String deepOpenElements = repeatedText ("<a>", 200000);

// Elements at the levels given below the root, each one closed.
juce::String closedNesting (int levelsBelowRoot)
{
    return "<PROPERTIES>" + repeatedText ("<a>", levelsBelowRoot) + repeatedText ("</a>", levelsBelowRoot) + "</PROPERTIES>";
}

const juce::String slotPathValue = "<VALUE name=\"slot0.path\" val=\"/a.vst3\"/>";
} // namespace

TEST (SettingsFileCheck, ReadsTheTextAsXml)
{
    struct Case
    {
        const char* what;
        juce::String text;
        juce::String problem;
    };
    const Case cases[] = {
        { "32 levels", closedNesting (31), {} },
        { "33 levels", closedNesting (32), nestingProblem },
        // Quotes count only inside a tag's attribute values.
        { "a quote in a comment", "<?xml version=\"1.0\"?>\n<!-- don't -->\n<PROPERTIES>" + deepOpenElements, nestingProblem },
        { "a quote in a processing instruction", "<?note it's ?><PROPERTIES>" + deepOpenElements, nestingProblem },
        { "a quote in text", "<PROPERTIES>don't" + deepOpenElements, nestingProblem },
        { "a quote in a tag outside a value", "<PROPERTIES><VALUE \"" + deepOpenElements + "\"/></PROPERTIES>", nestingProblem },
        { "a quote in a CDATA section", "<PROPERTIES><VALUE name=\"n\"><![CDATA[\"]]></VALUE>" + deepOpenElements, nestingProblem },
        // The parser reads an entity reference in a value up to its ";", past the closing quote.
        { "a value's entity that runs past its quote",
          "<PROPERTIES><VALUE a=\"&x\"" + repeatedText ("</VALUE>", 200000) + ";\"/>" + deepOpenElements, nestingProblem },
        // An unknown entity stands for its name, which the parser reads as elements.
        { "an entity named by elements", "<PROPERTIES>&" + deepOpenElements + ";</PROPERTIES>", nestingProblem },
        { "an internal subset",
          "<!DOCTYPE PROPERTIES [<!ENTITY deep \"" + deepOpenElements + "\">]><PROPERTIES>&deep;</PROPERTIES>", entityProblem },
        { "an external subset", "<!DOCTYPE PROPERTIES SYSTEM \"deep.dtd\"><PROPERTIES>&deep;</PROPERTIES>", entityProblem },
        // Markup that is not elements does not count.
        { "a bare document type", "<!DOCTYPE PROPERTIES><PROPERTIES>" + slotPathValue + "</PROPERTIES>", {} },
        { "40 <a> in a CDATA section",
          "<PROPERTIES>" + slotPathValue + "<VALUE name=\"notes\"><![CDATA[" + repeatedText ("<a>", 40) + "]]></VALUE></PROPERTIES>", {} },
        { "40 <a> in a comment", "<PROPERTIES><!--" + repeatedText ("<a>", 40) + "-->" + slotPathValue + "</PROPERTIES>", {} },
        { "40 <a> in a processing instruction", "<PROPERTIES><?note " + repeatedText ("<a>", 40) + "?>" + slotPathValue + "</PROPERTIES>", {} },
        { "40 <a> in a value", "<PROPERTIES><VALUE name=\"x\" val=\"" + repeatedText ("<a>", 40) + "\"/></PROPERTIES>", {} },
        { "40 escaped <a> in text", "<PROPERTIES><VALUE name=\"x\">" + repeatedText ("&lt;a&gt;", 40) + "</VALUE></PROPERTIES>", {} },
    };

    const juce::TemporaryFile temporary;
    const auto file = temporary.getFile();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_EQ (VhSettingsFileCheck::problemWith (file), c.problem);
        if (c.problem.isNotEmpty())
            continue;
        // What passes, the parser reads whole.
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    }
}
