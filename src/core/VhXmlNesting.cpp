#include "core/VhXmlNesting.h"

#include <algorithm>
#include <cstring>

namespace
{
using Text = juce::String::CharPointerType;

/** A character of a tag or attribute name, as the framework's parser takes it. */
bool isNameChar (juce::juce_wchar c)
{
    if (c < 160)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

Text nameEnd (Text p)
{
    while (isNameChar (*p))
        ++p;
    return p;
}

/** One pass over a text, step for step where the parser goes: the parser's recursion becomes the
    depth counter. Every way the parser stops going deeper (the end of its input, a malformed tag
    or closing tag, an unterminated section) ends the pass. */
class NestingScan
{
public:
    NestingScan (Text start, int deepestAllowed) : p (start), limit (deepestAllowed) {}

    VhXmlNesting document()
    {
        skipGaps(); // the XML declaration is a processing instruction
        if (! stopped && startsWith ("<!DOCTYPE"))
            skipDocumentType();
        int depth = 0;
        if (! stopped && ! result.mayDefineEntities)
            elements (depth, true);
        return result;
    }

private:
    enum class Tag { opened, closedEmpty, endedWithoutChildren, stop };

    /** Elements one after another at depth, each with its content; only the first when single
        (the document's root element). */
    void elements (int& depth, bool single)
    {
        const int floor = depth;
        do
        {
            skipGaps();
            if (stopped || *p != '<')
                return;
            ++p;
            const auto tag = readTag();
            if (tag == Tag::stop)
                return;
            if (tag == Tag::opened)
                open (depth);
            content (depth, floor);
        } while (! single && ! stopped && result.deepest <= limit);
    }

    void open (int& depth)
    {
        ++depth;
        result.deepest = std::max (result.deepest, depth);
    }

    /** An element's content until depth is back at floor: child elements, closing tags, CDATA
        sections and text. */
    void content (int& depth, int floor)
    {
        while (depth > floor && ! stopped && result.deepest <= limit)
        {
            skipGaps();
            if (stopped)
                return;
            if (*p != '<')
            {
                characters (depth);
                continue;
            }
            if (p[1] == '/')
            {
                const auto close = p.indexOf ((juce::juce_wchar) '>');
                if (close < 0)
                    return stop();
                p += close + 1;
                --depth;
                continue;
            }
            if (p[1] == '!' && juce::CharacterFunctions::compareUpTo (p + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return stop();
                continue;
            }
            ++p;
            const auto tag = readTag();
            if (tag == Tag::stop)
                return stop();
            if (tag == Tag::opened)
                open (depth);
        }
    }

    /** A tag after its "<": its name and attributes up to "/>" or ">". A tag the parser breaks
        off ends its element without children, and the parser goes on with the rest as content. */
    Tag readTag()
    {
        auto end = nameEnd (p);
        if (end == p)
        {
            skipGaps();
            end = nameEnd (p);
            if (stopped || end == p)
                return Tag::stop;
        }
        p = end;
        for (;;)
        {
            skipGaps();
            if (stopped)
                return Tag::stop;
            const auto c = *p;
            if (c == '/' && p[1] == '>')
            {
                p += 2;
                return Tag::closedEmpty;
            }
            if (c == '>')
            {
                ++p;
                return Tag::opened;
            }
            if (! isNameChar (c))
                return Tag::endedWithoutChildren;
            p = nameEnd (p);
            skipGaps();
            if (stopped)
                return Tag::stop;
            const auto equals = p.getAndAdvance(); // taken whatever it is
            if (equals != '=')
                return Tag::endedWithoutChildren;
            skipGaps();
            if (stopped)
                return Tag::stop;
            if (*p != '"' && *p != '\'')
                return Tag::endedWithoutChildren;
            if (! skipQuoted())
                return Tag::stop;
        }
    }

    /** A quoted attribute value, entity references taken as the parser takes them (one may run
        past the closing quote). */
    bool skipQuoted()
    {
        const auto quote = p.getAndAdvance();
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! skipEntity())
                    return false;
                continue;
            }
            ++p;
        }
    }

    /** Text up to the next tag, comments in it skipped; an entity reference whose name starts
        with "<" becomes elements at this depth, as the parser makes them. */
    void characters (int depth)
    {
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return stop();
            if (c == '<')
            {
                if (! startsWith ("<!--"))
                    return;
                p += 4;
                if (! skipPast ("-->"))
                    return stop();
                continue;
            }
            if (c != '&')
            {
                ++p;
                continue;
            }
            if (! skipEntity())
                return stop();
            // Without a document type no name is known, and an unknown entity stands for its name.
            if (entityName.length() > 1 && entityName[0] == '<')
            {
                NestingScan inner (entityName.getCharPointer(), limit);
                int innerDepth = depth;
                inner.elements (innerDepth, false);
                result.deepest = std::max (result.deepest, inner.result.deepest);
                if (result.deepest > limit)
                    return;
            }
        }
    }

    /** An entity reference from its "&", advanced as the parser advances; entityName holds a
        named reference's name (empty for the others). False where the parser runs out of input. */
    bool skipEntity()
    {
        entityName.clear();
        ++p;
        for (const auto* known : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (known);
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (known), length) == 0)
            {
                p += length;
                return true;
            }
        }
        if (*p == '#')
            return skipCharacterReference();
        const auto semicolon = p.indexOf ((juce::juce_wchar) ';');
        if (semicolon < 0)
            return false;
        entityName = juce::String (p, (size_t) semicolon);
        p += semicolon + 1;
        return true;
    }

    /** "&#" and digits: the parser reads a bounded run of them up to ";" and then steps one
        further, whatever stands there. */
    bool skipCharacterReference()
    {
        ++p;
        if (*p == 'x' || *p == 'X')
        {
            ++p;
            for (int digits = 0; *p != ';'; ++p)
                if (juce::CharacterFunctions::getHexDigitValue (*p) < 0 || ++digits > 8)
                    break;
        }
        else if (*p >= '0' && *p <= '9')
        {
            for (int digits = 0; *p != ';'; ++p)
                if (*p == 0 || ++digits > 12)
                    break;
        }
        else
        {
            return true;
        }
        if (*p == 0)
            return false;
        ++p;
        return true;
    }

    /** "<!DOCTYPE" up to its matching ">"; an internal subset or a quoted file name may define
        entities. */
    void skipDocumentType()
    {
        p += 9;
        for (int open = 1; open > 0;)
        {
            const auto c = p.getAndAdvance();
            if (c == 0)
                return stop();
            if (c == '[' || c == '"' || c == '\'')
            {
                result.mayDefineEntities = true;
                return;
            }
            open += c == '<' ? 1 : c == '>' ? -1 : 0;
        }
    }

    /** White space, comments and processing instructions, as the parser skips them between
        everything else; the end of the text or an unterminated one ends the pass. */
    void skipGaps()
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            if (p.isEmpty())
                return stop();
            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return stop();
                continue;
            }
            if (startsWith ("<?"))
            {
                p += 2;
                if (! skipPast ("?>"))
                    return stop();
                continue;
            }
            return;
        }
    }

    bool startsWith (const char* start) const
    {
        return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (start), (int) std::strlen (start)) == 0;
    }

    bool skipPast (const char* end)
    {
        const auto at = p.indexOf (juce::CharPointer_ASCII (end));
        if (at < 0)
            return false;
        p += at + (int) std::strlen (end);
        return true;
    }

    void stop() { stopped = true; }

    Text p;
    const int limit;
    bool stopped = false;
    juce::String entityName;
    VhXmlNesting result;
};
} // namespace

VhXmlNesting vhXmlNesting (const juce::String& text, int limit)
{
    return NestingScan (text.getCharPointer(), limit).document();
}
