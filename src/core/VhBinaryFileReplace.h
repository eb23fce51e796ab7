#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** How a write ended: written, or failed, with the cause when it is known ("no space left on
    device", "file too large", "the temporary folder /x: no such file or directory"). It reads as
    the bool it is in a test. */
class VhFileWrite
{
public:
    static VhFileWrite written() { return VhFileWrite (true, {}); }
    static VhFileWrite failed (const juce::String& cause) { return VhFileWrite (false, cause); }

    operator bool() const noexcept { return ok; } // NOLINT(google-explicit-constructor): a test of the outcome

    /** Empty when written, or when the cause is unknown. */
    const juce::String& cause() const noexcept { return why; }

    /** "could not write <shown>", followed by " (<cause>)" when the cause is known. */
    juce::String failureText (const juce::String& shown) const { return "could not write " + withCause (shown); }

    /** "<shown>", followed by " (<cause>)" when the cause is known. */
    juce::String withCause (const juce::String& shown) const
    {
        return shown + (why.isEmpty() ? juce::String() : " (" + why + ")");
    }

private:
    VhFileWrite (bool w, const juce::String& c) : ok (w), why (c) {}

    bool ok;
    juce::String why;
};

/** Writes a binary file completely before it takes the target's place. The writer is handed a
    hidden temporary file, writes it completely (and closes its stream) and says how that went,
    with the cause when it failed; nothing reaches the target before that.
    - A new name or a regular file is replaced whole by the temporary file, which lies beside it
      under a name kept within the folder's name limit (so any name the target may have works),
      with the mode of the file it replaces; a missing parent folder is created.
    - A character device or a FIFO (a terminal, a pipe someone reads) is not replaced but given the
      bytes, written first into the system's temporary folder; a FIFO that nobody reads is refused
      rather than waited on.
    - Anything else (a folder, empty or not, a block device, a socket) is refused.
    A failed write leaves any earlier file untouched and no temporary file behind. */
VhFileWrite writeBinaryFileReplacing (const juce::File& target, const std::function<VhFileWrite (const juce::File& temporary)>& write);

/** The usual writer: the bytes of a memory block, with the system's cause when they do not fit
    (a full disk, a file-size limit). */
VhFileWrite writeBinaryFileReplacing (const juce::File& target, const juce::MemoryBlock& bytes);
