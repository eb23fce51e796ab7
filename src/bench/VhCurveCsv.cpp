/*
 * Turns a curve result into CSV rows, with the hz list setting the row count and the other lists
 * matched to it by index.
 */
#include "bench/VhCurveCsv.h"

#include "signal/VhNumberFormat.h"

juce::String curveCsvText (const VhCurveResult& r, bool withResolution)
{
    const size_t points = r.hz.size();
    // The cell lists count only as a set: one of another length empties all four fields in every
    // row, which also keeps the direct indexing below in bounds.
    const bool withCells = points > 0 && r.cellMin.size() == points && r.cellMinHz.size() == points
                           && r.cellMax.size() == points && r.cellMaxHz.size() == points;
    // A point missing from db, deg or shown is written as 0.
    const auto at = [] (const std::vector<float>& v, size_t i) { return i < v.size() ? (double) v[i] : 0.0; };

    juce::String text;
    text.preallocateBytes (points * 80 + 64);
    text << "hz,db,deg,shown,cellmin,cellminhz,cellmax,cellmaxhz" << (withResolution ? ",res\r\n" : "\r\n");
    for (size_t i = 0; i < points; ++i)
    {
        text << dataCellText (r.hz[i], 4) << ',' << dataCellText (at (r.db, i), 6) << ','
             << dataCellText (at (r.deg, i), 4) << ',' << dataCellText (at (r.shown, i), 6);
        // Without cells, four commas after "shown" still make eight fields.
        if (withCells)
            text << ',' << dataCellText (r.cellMin[i], 6) << ',' << dataCellText (r.cellMinHz[i], 4) << ','
                 << dataCellText (r.cellMax[i], 6) << ',' << dataCellText (r.cellMaxHz[i], 4);
        else
            text << ",,,,";
        // A missing resolution stays an empty field, not 0.
        if (withResolution)
            text << ',' << (i < r.res.size() ? dataCellText (r.res[i], 4) : juce::String());
        text << "\r\n";
    }
    return text;
}
