#pragma once

#include <juce_core/juce_core.h>

/** What the framework's XML parser would meet in a text before it reads it: it nests one call per
    element level, so text nested deep enough overflows its stack, and a document type with an
    internal subset or an external file may define entities it expands into more elements. */
struct VhXmlNesting
{
    int deepest = 0;                // the deepest element level the parser reaches (counting stops past the limit)
    bool mayDefineEntities = false; // the document type declaration has an internal subset or names a file
};

/** Reads the text as the framework's parser reads it, without its recursion: elements (names and
    quoted attribute values as it takes them), closing tags, comments, CDATA sections, processing
    instructions, the document type declaration, entity references and the elements it builds from
    an entity's name. Quotes count only inside a tag's attribute values. Stops where the parser
    would stop going deeper, and as soon as the nesting passes limit. */
VhXmlNesting vhXmlNesting (const juce::String& text, int limit);
