#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Collects what the whole process writes to its standard error (file descriptor 2) while it
// lives, plug-ins' own fprintf (stderr, ...) included, in a temporary file. Everything goes back
// to the former standard error at the end.
class CaptureStderr
{
public:
    CaptureStderr() : file (juce::File::createTempFile ("stderr"))
    {
        std::fflush (stderr);
        const int target = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (target >= 0)
        {
            previous = ::dup (STDERR_FILENO);
            ::dup2 (target, STDERR_FILENO);
            ::close (target);
        }
    }

    ~CaptureStderr()
    {
        restore();
        file.deleteFile();
    }

    CaptureStderr (const CaptureStderr&) = delete;
    CaptureStderr& operator= (const CaptureStderr&) = delete;

    /** Whether standard error could be redirected at all. */
    bool capturing() const { return previous >= 0; }

    /** What was written so far. */
    juce::String text() const
    {
        std::fflush (stderr);
        return file.loadFileAsString();
    }

private:
    void restore()
    {
        if (previous < 0)
            return;
        std::fflush (stderr);
        ::dup2 (previous, STDERR_FILENO);
        ::close (previous);
        previous = -1;
    }

    const juce::File file;
    int previous = -1;
};
