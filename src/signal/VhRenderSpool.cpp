/*
 * Sets stereo audio aside in a temporary file as interleaved left and right floats. append writes
 * behind the frames counted in written, and read seeks to the frame asked for, so the two can be
 * mixed in any order. The first failure stays in error and stops later file access.
 */
#include "signal/VhRenderSpool.h"

#include <algorithm>

namespace
{
constexpr const char* spoolWriteError = "could not set the render aside in a temporary file";
constexpr const char* spoolReadError = "could not read the render back from its temporary file";
} // namespace

VhRenderSpool::VhRenderSpool() : file (std::tmpfile())
{
    if (file == nullptr)
        error = spoolWriteError;
}

bool VhRenderSpool::append (const float* left, const float* right, int count)
{
    if (file == nullptr || ! error.isEmpty())
        return false;
    frameBuffer.resize (2 * (size_t) std::max (0, count));
    for (int i = 0; i < count; ++i)
    {
        frameBuffer[2 * (size_t) i] = left[i];
        frameBuffer[2 * (size_t) i + 1] = right[i];
    }
    // A read may have moved the position, and C requires a seek or flush between reading and
    // writing the same stream.
    if (::fseeko (file.get(), (off_t) (written * 2 * (std::int64_t) sizeof (float)), SEEK_SET) != 0
        || std::fwrite (frameBuffer.data(), sizeof (float), frameBuffer.size(), file.get()) != frameBuffer.size())
    {
        error = spoolWriteError;
        return false;
    }
    // Counted after a full write, so the frames of a failed one do not become readable.
    written += std::max (0, count);
    return true;
}

bool VhRenderSpool::read (std::int64_t first, int count, float* left, float* right)
{
    count = std::max (0, count);
    std::fill (left, left + count, 0.0f);
    std::fill (right, right + count, 0.0f);
    const auto from = std::clamp<std::int64_t> (first, 0, written);
    const auto to = std::clamp<std::int64_t> (first + count, 0, written);
    // A request wholly outside the written frames needs no file, as the silence is already in
    // place.
    if (to <= from)
        return true;
    if (file == nullptr || ! error.isEmpty())
        return false;

    frameBuffer.resize (2 * (size_t) (to - from));
    if (std::fflush (file.get()) != 0
        || ::fseeko (file.get(), (off_t) (from * 2 * (std::int64_t) sizeof (float)), SEEK_SET) != 0
        || std::fread (frameBuffer.data(), sizeof (float), frameBuffer.size(), file.get()) != frameBuffer.size())
    {
        error = spoolReadError;
        return false;
    }
    // Asking for 30 frames from -10 with 100 written gives from 0, to 20 and offset 10: ten silent
    // frames, then frames 0 to 19.
    const auto offset = (size_t) (from - first);
    for (size_t i = 0; i < (size_t) (to - from); ++i)
    {
        left[offset + i] = frameBuffer[2 * i];
        right[offset + i] = frameBuffer[2 * i + 1];
    }
    return true;
}
