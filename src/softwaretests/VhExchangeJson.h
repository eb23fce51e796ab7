#pragma once

#include <juce_core/juce_core.h>

/** Typed access to the JSON files the program exchanges with its child copy. A number that is not
    finite never reaches a file: it is written as -999, which also means "not measured". */
void putJsonString (juce::DynamicObject& object, const juce::Identifier& key, const juce::String& value);
void putJsonDouble (juce::DynamicObject& object, const juce::Identifier& key, double value);
void putJsonInt (juce::DynamicObject& object, const juce::Identifier& key, int value);
void putJsonBool (juce::DynamicObject& object, const juce::Identifier& key, bool value);
void putJsonStringList (juce::DynamicObject& object, const juce::Identifier& key, const juce::StringArray& value);

/** Readers: a missing key leaves the value as it was. */
void getJsonString (const juce::DynamicObject& object, const juce::Identifier& key, juce::String& value);
void getJsonDouble (const juce::DynamicObject& object, const juce::Identifier& key, double& value);
void getJsonInt (const juce::DynamicObject& object, const juce::Identifier& key, int& value);
void getJsonBool (const juce::DynamicObject& object, const juce::Identifier& key, bool& value);
/** Empties the list, then appends the text of each element when the key holds an array. */
void getJsonStringList (const juce::DynamicObject& object, const juce::Identifier& key, juce::StringArray& value);

/** Writes the object as multi-line JSON (at most 15 decimal places), UTF-8 without a byte-order
    mark, with CR LF line ends, replacing the file whole. False when it could not be written. */
bool writeExchangeJsonFile (const juce::DynamicObject::Ptr& object, const juce::File& file);

/** The file's top-level object, or nullptr when the file is missing, empty, not JSON or holds
    something other than an object. */
juce::DynamicObject::Ptr readExchangeJsonFile (const juce::File& file);
