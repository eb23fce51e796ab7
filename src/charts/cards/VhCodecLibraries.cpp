/*
 * Loads the FFmpeg libraries at run time and fills a table of function pointers from them.
 * codecLibraries() builds the table at its first call, opening the libraries and then looking up
 * the listed functions. The first failure ends the work and leaves its reason in error, with later
 * pointers still null, so callers must check error before they call through the table.
 */
#include "charts/cards/VhCodecLibraries.h"

#include <dlfcn.h>
#include <tuple>

namespace
{
/** Opens one library by the major version the program was compiled against; empty on success. */
juce::String openCodecLibrary (const char* stem, int majorVersion, void*& handle)
{
    // The major version is part of the name because FFmpeg's struct layouts may change between
    // major versions, and this program reads and writes those structs directly.
    const auto soname = juce::String ("lib") + stem + ".so." + juce::String (majorVersion);
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call. RTLD_LOCAL keeps
    // the library's symbols out of the global scope.
    handle = ::dlopen (soname.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr)
        return {};
    const char* reason = ::dlerror();
    return "could not load " + soname + (reason != nullptr ? ": " + juce::String (reason) : juce::String());
}

VhCodecLibraries openCodecLibraries()
{
    VhCodecLibraries libraries;
    void* avutil = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
    void* swscale = nullptr;
    for (const auto& [stem, major, handle] : { std::tuple<const char*, int, void**> { "avutil", LIBAVUTIL_VERSION_MAJOR, &avutil },
                                               { "swscale", LIBSWSCALE_VERSION_MAJOR, &swscale },
                                               { "avcodec", LIBAVCODEC_VERSION_MAJOR, &avcodec },
                                               { "avformat", LIBAVFORMAT_VERSION_MAJOR, &avformat } })
    {
        libraries.error = openCodecLibrary (stem, major, *handle);
        if (libraries.error.isNotEmpty())
            return libraries;
    }
    // The libraries stay loaded for the rest of the process.
#define VH_CODEC_LOOKUP(library, name)                                                                                 \
    libraries.name = reinterpret_cast<decltype (libraries.name)> (::dlsym (library, #name));                          \
    if (libraries.name == nullptr)                                                                                     \
    {                                                                                                                  \
        libraries.error = "lib" #library " has no " #name;                                                             \
        return libraries;                                                                                              \
    }
    // The list's library names must match the handle variables above: (avutil, av_strerror) looks
    // up "av_strerror" in avutil and would report "libavutil has no av_strerror".
    VH_CODEC_FUNCTIONS (VH_CODEC_LOOKUP)
#undef VH_CODEC_LOOKUP
    return libraries;
}
} // namespace

const VhCodecLibraries& codecLibraries()
{
    // A static local is initialised once, even when threads race to the first call. A failed load
    // is kept too and not tried again.
    static const VhCodecLibraries libraries = openCodecLibraries();
    return libraries;
}

juce::String codecErrorText (const juce::String& message, int code)
{
    const auto& ff = codecLibraries();
    char text[AV_ERROR_MAX_STRING_SIZE] {};
    // Needs a table that loaded without error, since it calls through the table itself.
    ff.av_strerror (code, text, sizeof (text));
    return message + " (error " + juce::String (code) + ": " + juce::String (text) + ")";
}
