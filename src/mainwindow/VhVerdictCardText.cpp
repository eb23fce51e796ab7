/*
 * Turns what a verdict registered into the words of its card. Value and detail are separated
 * first, because the groups and the title are built from the resulting headline and detail.
 */
#include "mainwindow/VhVerdictCardText.h"

juce::String withCapitalFirst (const juce::String& text)
{
    if (text.isEmpty())
        return text;
    return juce::String::charToString (juce::CharacterFunctions::toUpperCase (text[0])) + text.substring (1);
}

juce::StringArray splitOutsideBrackets (const juce::String& text)
{
    juce::StringArray pieces;
    int depth = 0;
    juce::String piece;
    const auto keep = [&pieces] (const juce::String& p)
    {
        if (auto trimmed = p.trim(); trimmed.isNotEmpty())
            pieces.add (trimmed);
    };

    for (auto c : text)
    {
        // The depth stops at 0, so a stray ")" can't block later cuts. "a; b (c; d); e" gives "a",
        // "b (c; d)" and "e".
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = std::max (depth - 1, 0);

        if (c == ';' && depth == 0)
        {
            keep (piece);
            piece.clear();
        }
        else
        {
            piece += juce::String::charToString (c);
        }
    }
    // The last piece has no ";" after it that would have stored it.
    keep (piece);
    return pieces;
}

VhVerdictCardText verdictCardText (const juce::String& value, const juce::String& detail,
                                   const juce::StringArray& problems, const juce::StringArray& notes)
{
    VhVerdictCardText card;
    card.headline = value;
    card.detail = detail;
    // A detail passed in leaves the value whole, even with a separator in it. Only the first
    // separator cuts; later ones stay in the detail.
    if (detail.isEmpty() && value.contains (headlineSeparator))
    {
        card.headline = value.upToFirstOccurrenceOf (headlineSeparator, false, false);
        card.detail = value.fromFirstOccurrenceOf (headlineSeparator, false, false);
    }

    if (problems.isEmpty())
    {
        card.firstGroup.add (card.headline);
        card.firstGroupIsHeadline = true;
    }
    else
    {
        for (const auto& problem : problems)
            card.firstGroup.add (withCapitalFirst (problem));
    }

    // Notes take the detail's place; the detail is cut up only when there are none.
    for (const auto& item : notes.isEmpty() ? splitOutsideBrackets (card.detail) : notes)
        card.secondGroup.add (withCapitalFirst (item));

    card.title = "Verdict";
    // With a problem, the headline "Noise: too high" gives the title "Noise".
    if (! problems.isEmpty() && card.headline.contains (": "))
        card.title = card.headline.upToFirstOccurrenceOf (": ", false, false);
    return card;
}
