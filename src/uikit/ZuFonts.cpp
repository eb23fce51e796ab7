/*
 * Turns embedded font files into typefaces and hands out fonts by height and weight. A request for
 * a font goes through load on first use, then to instance, which rounds the weight and grade into
 * a cache key and, on a miss, picks the static face nearest in weight. Typefaces are made lazily
 * under one lock, and faces that cannot be opened stay as nulls that the search skips. The
 * functions in ZuFonts forward to a single shared set.
 */
#include "uikit/ZuFonts.h"

#include "uikit/ZuResources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace
{
// Weight fills the high 32 bits and grade the low ones. The grade must not be negative, or its
// sign bits would overwrite the weight; instance clamps it to 0 or more first.
juce::int64 instanceKey (int weight, int grade)
{
    return (juce::int64 (weight) << 32) | juce::int64 (grade);
}

int clampAndRound (float value, float low, float high)
{
    return (int) std::round (juce::jlimit (low, high, value));
}

// JUCE 7's typeface-from-memory dereferences the face of a file FreeType cannot open, so the
// bytes are tried with FreeType first.
bool freeTypeCanOpen (const ZuFontFace& face)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face opened = nullptr;
    const auto ok = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (face.data), (FT_Long) face.size, 0, &opened) == 0;
    // The face belongs to the library, so it is released before the library is.
    if (ok)
        FT_Done_Face (opened);
    FT_Done_FreeType (library);
    return ok;
}

ZuFontFace embeddedFace (int weight, const char* resourceName)
{
    int size = 0;
    const auto* data = findNamedResource (resourceName, size);
    return { weight, data, (size_t) size };
}
} // namespace

ZuFontSet::ZuFontSet (juce::String familyName, std::vector<ZuFontFace> faces, ZuFontFace codeFile)
    : family (std::move (familyName)), sansFaces (std::move (faces)), codeFace (codeFile)
{
}

juce::Typeface::Ptr ZuFontSet::makeTypeface (const ZuFontFace& face)
{
    if (face.data == nullptr || face.size == 0 || ! freeTypeCanOpen (face))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (face.data, face.size);
    // A typeface without a name counts as a failure too, so callers have only null to check for.
    return typeface != nullptr && typeface->getName().isNotEmpty() ? typeface : nullptr;
}

// Picks the usable face with the smallest weight distance, and the heavier on a tie: 450 is 50
// away from both 400 and 500 and gives 500, while 1000 gives 900. The result is null only when no
// face could be made.
juce::Typeface::Ptr ZuFontSet::staticFaceNearest (int weight)
{
    // The lock is re-entrant, which instance relies on: it already holds it when it calls this
    // method.
    const juce::ScopedLock sl (lock);
    if (! sansMade)
    {
        // Failed faces are pushed as nulls as well, so that sansTypefaces[i] keeps matching
        // sansFaces[i]. The flag then stops them from being tried again.
        for (const auto& face : sansFaces)
            sansTypefaces.push_back (makeTypeface (face));
        sansMade = true;
    }

    juce::Typeface::Ptr best;
    int bestDistance = std::numeric_limits<int>::max(), bestWeight = 0;
    for (size_t i = 0; i < sansFaces.size(); ++i)
    {
        if (sansTypefaces[i] == nullptr)
            continue;
        const auto faceWeight = sansFaces[i].weight;
        const auto distance = std::abs (faceWeight - weight);
        if (distance < bestDistance || (distance == bestDistance && faceWeight > bestWeight))
        {
            best = sansTypefaces[i];
            bestDistance = distance;
            bestWeight = faceWeight;
        }
    }
    return best;
}

juce::Typeface::Ptr ZuFontSet::sansTypeface()
{
    // The regular weight stands for the family wherever one typeface is asked for.
    return staticFaceNearest (400);
}

juce::Typeface::Ptr ZuFontSet::codeTypeface()
{
    const juce::ScopedLock sl (lock);
    // A separate flag is needed because null is also a valid outcome, and testing the pointer
    // would reopen an unusable file at each call.
    if (! codeMade)
    {
        code = makeTypeface (codeFace);
        codeMade = true;
    }
    return code;
}

bool ZuFontSet::load()
{
    if (loaded)
        return true;

    try
    {
        // One usable face of any weight is enough here, since the search for 400 settles for the
        // nearest that opened.
        if (sansTypeface() == nullptr)
        {
            juce::Logger::writeToLog ("ZuFonts: Failed to load " + family + " font");
            return false;
        }

        // Static weights carry no variation axes; each weight is its own file instead.
        juce::Logger::writeToLog ("ZuFonts: " + family + " loaded, but variable axes are NOT available - "
                                  "all text will render at the default instance");
        loaded = true;
        return true;
    }
    catch (const std::exception& e)
    {
        juce::Logger::writeToLog (juce::String ("ZuFonts: Exception while loading fonts: ") + e.what());
        return false;
    }
}

juce::Typeface::Ptr ZuFontSet::instance (float weight, float grade)
{
    // With no usable face this returns before the cache is touched, so no null is ever stored in
    // it.
    if (sansTypeface() == nullptr)
        return nullptr;

    const auto w = clampAndRound (weight, 1.0f, 1000.0f);
    const auto g = clampAndRound (grade, 0.0f, 100.0f);
    const auto key = instanceKey (w, g);

    const juce::ScopedLock sl (lock);
    // Lookup and insertion happen under the same lock, so two threads asking for a new key cannot
    // both change the map at once.
    if (auto found = instances.find (key); found != instances.end())
        return found->second;

    auto typeface = staticFaceNearest (w);
    instances.emplace (key, typeface);
    return typeface;
}

juce::Font ZuFontSet::font (float height, int weight)
{
    if (! loaded)
        load();

    if (auto typeface = instance ((float) weight, 0.0f))
        return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}

namespace ZuFonts
{
ZuFontSet& house()
{
    // Built on the first call, and the language guarantees that only one thread does so.
    static ZuFontSet set ("Inter",
                          {
                              embeddedFace (100, "InterThin_otf"),
                              embeddedFace (200, "InterExtraLight_otf"),
                              embeddedFace (300, "InterLight_otf"),
                              embeddedFace (400, "InterRegular_otf"),
                              embeddedFace (500, "InterMedium_otf"),
                              embeddedFace (600, "InterSemiBold_otf"),
                              embeddedFace (700, "InterBold_otf"),
                              embeddedFace (800, "InterExtraBold_otf"),
                              embeddedFace (900, "InterBlack_otf"),
                          },
                          embeddedFace (400, "JetBrainsMonoRegular_ttf"));
    return set;
}

bool load() { return house().load(); }
juce::Typeface::Ptr sansTypeface() { return house().sansTypeface(); }
juce::Typeface::Ptr codeTypeface() { return house().codeTypeface(); }
juce::Typeface::Ptr instance (float weight, float grade) { return house().instance (weight, grade); }
juce::Font font (float height, int weight) { return house().font (height, weight); }
} // namespace ZuFonts
