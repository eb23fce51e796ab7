/*
 * Moves typed values in and out of a JSON object and that object in and out of a file. A writer
 * fills an object key by key and hands it over to be turned into text and stored in one go; a
 * reader parses the file first, checks for nullptr, then fetches each key into a variable that
 * already holds its default.
 */
#include "softwaretests/VhExchangeJson.h"

#include "core/VhNotMeasured.h"
#include "core/VhLineEnds.h"
#include "core/VhReadableFile.h"
#include "core/VhTextFileReplace.h"

#include <cmath>

void putJsonString (juce::DynamicObject& object, const juce::Identifier& key, const juce::String& value)
{
    object.setProperty (key, value);
}

void putJsonDouble (juce::DynamicObject& object, const juce::Identifier& key, double value)
{
    // JSON has no notation for NaN or infinity, so either becomes the marker and the reader still
    // gets a number.
    object.setProperty (key, std::isfinite (value) ? value : vhNotMeasured);
}

void putJsonInt (juce::DynamicObject& object, const juce::Identifier& key, int value)
{
    object.setProperty (key, value);
}

void putJsonBool (juce::DynamicObject& object, const juce::Identifier& key, bool value)
{
    object.setProperty (key, value);
}

void putJsonStringList (juce::DynamicObject& object, const juce::Identifier& key, const juce::StringArray& value)
{
    juce::Array<juce::var> list;
    for (const auto& text : value)
        list.add (text);
    object.setProperty (key, list);
}

void getJsonString (const juce::DynamicObject& object, const juce::Identifier& key, juce::String& value)
{
    if (object.hasProperty (key))
        value = object.getProperty (key).toString();
}

void getJsonDouble (const juce::DynamicObject& object, const juce::Identifier& key, double& value)
{
    // The check matters: a missing key yields a void value, which would convert to 0 and overwrite
    // the caller's default.
    if (object.hasProperty (key))
        value = (double) object.getProperty (key);
}

void getJsonInt (const juce::DynamicObject& object, const juce::Identifier& key, int& value)
{
    if (object.hasProperty (key))
        value = (int) object.getProperty (key);
}

void getJsonBool (const juce::DynamicObject& object, const juce::Identifier& key, bool& value)
{
    if (object.hasProperty (key))
        value = (bool) object.getProperty (key);
}

void getJsonStringList (const juce::DynamicObject& object, const juce::Identifier& key, juce::StringArray& value)
{
    // Clearing first means that a missing key or a value that is no array gives an empty list,
    // unlike the other readers.
    value.clear();
    if (const auto* list = object.getProperty (key).getArray())
        for (const auto& element : *list)
            value.add (element.toString());
}

bool writeExchangeJsonFile (const juce::DynamicObject::Ptr& object, const juce::File& file)
{
    const auto text = juce::JSON::toString (juce::var (object.get()), false, 15);
    // Normalise first so that a CR LF the writer already put stays one CR LF.
    return writeTextFileReplacing (file, withCrLfLineEnds (text));
}

juce::DynamicObject::Ptr readExchangeJsonFile (const juce::File& file)
{
    juce::String text;
    // A non-empty return from the loader counts as failure, so nothing is parsed then.
    if (VhReadableFile::loadText (file, VhReadableFile::smallTextLimit, text).isNotEmpty())
        return nullptr;
    juce::var parsed;
    if (juce::JSON::parse (text, parsed).failed())
        return nullptr;
    // An array or a bare number at the top gives nullptr here. The returned counted pointer keeps
    // the object alive after parsed is gone.
    return parsed.getDynamicObject();
}
