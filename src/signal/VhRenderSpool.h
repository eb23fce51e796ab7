#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

/** A render's two output channels set aside in an unnamed temporary file, so that a long render
    is not held in memory while it waits to be lined up. Frames are added in order and read back
    from anywhere; the file goes with the spool (or with the process). */
class VhRenderSpool
{
public:
    VhRenderSpool();

    /** Adds count frames after the last; false, with the error set, when they could not be written. */
    bool append (const float* left, const float* right, int count);

    /** Frames written so far. */
    std::int64_t frames() const noexcept { return written; }

    /** Frames first .. first + count - 1 into left and right; frames outside the written ones
        read as silence. False, with the error set, when the file could not be read. */
    bool read (std::int64_t first, int count, float* left, float* right);

    /** Empty while nothing failed. */
    const juce::String& getError() const noexcept { return error; }

private:
    struct Closer
    {
        void operator() (std::FILE* f) const { std::fclose (f); }
    };
    std::unique_ptr<std::FILE, Closer> file;
    std::int64_t written = 0;
    std::vector<float> frameBuffer; // interleaved left, right
    juce::String error;
};
