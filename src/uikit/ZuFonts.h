#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <unordered_map>
#include <vector>

/** One font file in memory and the weight (100 to 900) it is drawn at. */
struct ZuFontFace
{
    int weight = 400;
    const void* data = nullptr;
    size_t size = 0;
};

/** A sans family given as static weights, and a code (monospace) face. Weights between the static
    ones resolve to the nearest of them (a tie to the heavier); each resolved weight and grade is
    cached for the life of the set. Safe to use from any thread that draws. */
class ZuFontSet
{
public:
    ZuFontSet (juce::String familyName, std::vector<ZuFontFace> sansFaces, ZuFontFace codeFace);

    /** Makes sure the regular sans face can be drawn with and logs the result once; true when it can. */
    bool load();
    bool isLoaded() const { return loaded; }

    juce::Typeface::Ptr sansTypeface();
    juce::Typeface::Ptr codeTypeface();

    /** The sans typeface for the weight (clamped to 1..1000, rounded) and grade (clamped to
        0..100, rounded; the static faces have no grades, so it only keys the cache). */
    juce::Typeface::Ptr instance (float weight, float grade);

    /** The house font at the height and weight, or the default font at that height when the sans
        family cannot be drawn with. */
    juce::Font font (float height, int weight);

    const juce::String& familyName() const { return family; }

private:
    static juce::Typeface::Ptr makeTypeface (const ZuFontFace& face);
    juce::Typeface::Ptr staticFaceNearest (int weight);

    juce::String family;
    std::vector<ZuFontFace> sansFaces;
    ZuFontFace codeFace;
    std::vector<juce::Typeface::Ptr> sansTypefaces; // one per face, made together on first use
    juce::Typeface::Ptr code;
    bool sansMade = false, codeMade = false;
    std::atomic<bool> loaded { false };
    juce::CriticalSection lock;
    std::unordered_map<juce::int64, juce::Typeface::Ptr> instances;
};

/** The program's own typefaces, embedded in it: the sans family in nine weights and a code font. */
namespace ZuFonts
{
ZuFontSet& house();

bool load();
juce::Typeface::Ptr sansTypeface();
juce::Typeface::Ptr codeTypeface();
juce::Typeface::Ptr instance (float weight, float grade);
juce::Font font (float height, int weight);
} // namespace ZuFonts
