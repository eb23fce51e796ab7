#include "core/VhHostUsablePath.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>

namespace
{
bool isUtf8 (const std::string& bytes)
{
    return juce::CharPointer_UTF8::isValidString (bytes.c_str(), (int) bytes.size());
}
} // namespace

juce::String vhHostUsablePath (const juce::String& path)
{
    // Taken apart as bytes: the text's own functions would read a stray byte as the start of a
    // character and swallow the bytes after it.
    const std::string bytes (path.toRawUTF8());
    const auto slash = bytes.rfind ('/');
    if (isUtf8 (bytes) || slash == std::string::npos || slash == 0)
        return path;
    const auto folder = bytes.substr (0, slash);
    const auto name = bytes.substr (slash + 1);
    if (! isUtf8 (name))
        return path;

    // One descriptor per folder, opened once; it lets nothing be read, only reached.
    static std::mutex lock;
    static std::map<std::string, int> openFolders;
    const std::scoped_lock held (lock);
    auto& fd = openFolders[folder];
    if (fd <= 0)
        fd = ::open (folder.c_str(), O_PATH | O_DIRECTORY);
    return fd > 0 ? "/proc/self/fd/" + juce::String (fd) + "/" + juce::String::fromUTF8 (name.c_str()) : path;
}
