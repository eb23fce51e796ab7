/*
 * Asks the desktop to show a file, through two commands handed to the caller's runner. The first
 * passes the file's percent-encoded address over the session bus; the second, started only if the
 * first fails, passes the plain path of the parent folder.
 */
#include "core/VhFileReveal.h"

namespace
{
// dbus-send waits for the reply; a file manager that is slow to start gets this long.
constexpr int busReplyWaitMs = 5000;
// xdg-open returns once it has handed the folder on.
constexpr int openerWaitMs = 10000;

bool isUnreserved (juce::uint8 c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~' || c == '/';
}
} // namespace

juce::String fileUri (const juce::File& file)
{
    juce::String uri ("file://");
    const auto utf8 = file.getFullPathName().toUTF8();
    // Goes byte by byte, not character by character: "é" is the bytes C3 A9 and becomes "%C3%A9".
    for (auto p = utf8.getAddress(); *p != 0; ++p)
    {
        const auto c = static_cast<juce::uint8> (*p);
        // The slash counts as unreserved here, so the path keeps its separators. Other bytes get
        // two hex digits, padded where needed: a line feed becomes "%0A".
        if (isUnreserved (c))
            uri << juce::String::charToString (static_cast<juce::juce_wchar> (c));
        else
            uri << "%" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2).toUpperCase();
    }
    return uri;
}

bool revealInFileManager (const juce::File& file, const VhProcessRunner& run)
{
    const juce::StringArray showItems { "dbus-send",
                                        "--session",
                                        "--print-reply",
                                        "--dest=org.freedesktop.FileManager1",
                                        "--type=method_call",
                                        "/org/freedesktop/FileManager1",
                                        "org.freedesktop.FileManager1.ShowItems",
                                        "array:string:" + fileUri (file),
                                        "string:" };
    if (run (showItems, busReplyWaitMs))
        return true;
    // The folder is given because xdg-open would open the file itself in its own application.
    return run ({ "xdg-open", file.getParentDirectory().getFullPathName() }, openerWaitMs);
}
