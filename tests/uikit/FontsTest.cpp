// The embedded typefaces: weights resolved to the nearest static weight, the cache and loading.
#include "uikit/ZuFonts.h"
#include "uikit/ZuResources.h"

#include "uikit/KitProbes.h"

#include <gtest/gtest.h>

using namespace kitprobes;

namespace
{
// Gives a missing typeface a readable name, so a failed comparison prints "(none)" where reading
// the style would follow a null pointer.
juce::String styleOf (const juce::Typeface::Ptr& typeface)
{
    return typeface == nullptr ? juce::String ("(none)") : typeface->getStyle();
}
} // namespace

TEST (Fonts, WeightsResolveToTheNearestStaticWeight)
{
    // Fatal on purpose: without loaded faces the next line would call getName() on a null
    // typeface.
    ASSERT_TRUE (ZuFonts::load());
    EXPECT_EQ (ZuFonts::sansTypeface()->getName(), "Inter");
    EXPECT_EQ (styleOf (ZuFonts::sansTypeface()), "Regular");

    struct WeightCase
    {
        float weight;
        const char* style;
    };
    // The static weights lie at the hundreds. 149 is 49 away from 100 and 51 from 200, so it stays
    // Thin, while 150 is 50 from both. Values outside the range are not errors: 0 takes the
    // lightest face, 5000 the heaviest.
    for (const auto& c : { WeightCase { 0, "Thin" }, WeightCase { 1, "Thin" }, WeightCase { 149, "Thin" },
                           WeightCase { 150, "Extra Light" }, // a tie goes to the heavier
                           WeightCase { 300, "Light" }, WeightCase { 399.5f, "Regular" },
                           WeightCase { 400.4f, "Regular" }, WeightCase { 500, "Medium" },
                           WeightCase { 600, "Semi Bold" }, WeightCase { 700, "Bold" },
                           WeightCase { 800, "Extra Bold" }, WeightCase { 900, "Black" },
                           WeightCase { 1000, "Black" }, WeightCase { 5000, "Black" } })
        EXPECT_EQ (styleOf (ZuFonts::instance (c.weight, 0)), c.style) << c.weight;

    // The cache is keyed by the clamped, rounded weight: one typeface object per key.
    EXPECT_EQ (ZuFonts::instance (0, 0).get(), ZuFonts::instance (1, 0).get());
    // Both round to 400, so they share one key although the floats differ.
    EXPECT_EQ (ZuFonts::instance (399.5f, 0).get(), ZuFonts::instance (400.4f, 0).get());
    EXPECT_EQ (ZuFonts::instance (1000, 0).get(), ZuFonts::instance (1234, 0).get());
    // The clamp must also hold on the way through font(), not only for direct calls of instance().
    EXPECT_EQ (ZuFonts::font (13, 0).getTypefacePtr().get(), ZuFonts::font (13, 1).getTypefacePtr().get());
    EXPECT_EQ (ZuFonts::instance (700, 0).get(), ZuFonts::instance (700, 0).get());
    EXPECT_NE (ZuFonts::codeTypeface(), nullptr);
}

TEST (Fonts, WeightsKeyTheCacheByTheirRoundedValue)
{
    // Faces made from the same bytes under different weights tell the keys apart: 400.5 rounds to
    // 401, whose nearest face is the 401 one, while 399.5 and 400.4 both give 400.
    int size = 0;
    const auto* data = findNamedResource ("InterRegular_otf", size);
    // Both faces carry the same style name because their bytes are the same, so only the object
    // addresses can show which of them was chosen.
    ZuFontSet set ("Inter", { { 400, data, (size_t) size }, { 401, data, (size_t) size } }, {});
    EXPECT_EQ (set.instance (399.5f, 0).get(), set.instance (400.4f, 0).get());
    // Cutting off the fraction would turn 400.5 into 400 and make these two equal; only rounding
    // keeps them apart.
    EXPECT_NE (set.instance (400.4f, 0).get(), set.instance (400.5f, 0).get());
    EXPECT_EQ (set.instance (400.5f, 0).get(), set.instance (401, 0).get());
}

TEST (Fonts, BolderWeightsSetWiderText)
{
    const juce::String text ("Harmonic distortion 0.0012 %");
    // The factor asks for more than 3 % extra width, so the test fails if 700 falls back to the
    // regular face or differs from it by mere rounding.
    EXPECT_GT (ZuFonts::font (13, 700).getStringWidthFloat (text),
               ZuFonts::font (13, 400).getStringWidthFloat (text) * 1.03f);
    EXPECT_FLOAT_EQ (ZuFonts::font (17, 400).getHeight(), 17.0f);
}

TEST (Fonts, LoadLogsOnceAndCorruptBytesFallBackToTheDefaultFont)
{
    // Uses up the first load before a logger listens. The silence checked below then holds whether
    // this test runs alone or after others.
    ZuFonts::load();
    {
        // The inner scope puts the previous logger back before the next capture installs itself.
        LogCapture log;
        EXPECT_TRUE (ZuFonts::load());
        EXPECT_TRUE (log.lines.isEmpty());
    }

    int size = 0;
    const auto* data = findNamedResource ("InterRegular_otf", size);
    // A set of its own has not been loaded yet, so its first load must write its line even though
    // ZuFonts is already loaded.
    ZuFontSet fresh ("Inter", { { 400, data, (size_t) size } }, {});
    {
        LogCapture log;
        EXPECT_TRUE (fresh.load());
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ (log.lines.size(), 1);
        EXPECT_EQ (log.lines[0], "ZuFonts: Inter loaded, but variable axes are NOT available - all text will render at the default instance");
    }

    const char garbage[] = "this is not a font file at all, only text standing in for one";
    // The bytes are declared before the set, so they stay valid for as long as it lives.
    ZuFontSet broken ("Inter", { { 400, garbage, sizeof (garbage) } }, {});
    LogCapture log;
    EXPECT_FALSE (broken.load());
    EXPECT_FALSE (broken.load()); // a failed load is tried again
    // Compared before instance() and font() are called on the broken set, so a further load
    // attempt by them could not add to these lines.
    EXPECT_EQ (log.lines, juce::StringArray ({ "ZuFonts: Failed to load Inter font", "ZuFonts: Failed to load Inter font" }));
    EXPECT_EQ (broken.instance (400, 0), nullptr);
    // Where instance() gives null, font() still has to return a usable font: the default family at
    // the height asked for.
    const auto fallback = broken.font (15, 700);
    EXPECT_EQ (fallback.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (fallback.getHeight(), 15.0f);
}
