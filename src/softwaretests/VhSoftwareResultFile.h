#pragma once

#include "verdicts/VhSoftwareResult.h"

#include <juce_core/juce_core.h>

/** "result.json": the software-test record as the child copy hands it to the parent, 80 keys in a
    fixed order (slot and isolated stay out). */

/** The record as a JSON object; numbers that are not finite become -999. */
juce::DynamicObject::Ptr writeSoftwareResultJson (const VhSoftwareResult& result);

/** Applies the object's keys to the record: a missing scalar key keeps the field, a missing or
    non-array list key empties the list. */
void readSoftwareResultJson (const juce::DynamicObject& object, VhSoftwareResult& result);

/** Writes the file whole (CR LF, no byte-order mark); a failed write leaves the old file. */
void writeSoftwareResultFile (const VhSoftwareResult& result, const juce::File& file);

/** Lays over record what a line of children running other tests beside the record's own found,
    starting from the record start: every key whose value in found differs from start's replaces
    the record's, testsRun takes the tests of both, and a test's failure text fills the record's
    entry only where that is empty. The record comes out as if those children had run after the
    record's own. */
void overlaySoftwareResult (VhSoftwareResult& record, const VhSoftwareResult& found, const VhSoftwareResult& start);

/** Reads the file into an existing record; a missing, empty or malformed file, or one whose top
    level is not an object, changes nothing. */
void readSoftwareResultFile (VhSoftwareResult& result, const juce::File& file);
