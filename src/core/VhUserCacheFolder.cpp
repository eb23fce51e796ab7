#include "core/VhUserCacheFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool ensurePrivateFolder (const juce::File& folder)
{
    // A null File's parent would be the root.
    if (folder == juce::File())
        return false;
    if (! folder.getParentDirectory().createDirectory())
        return false;
    const auto path = folder.getFullPathName().toRawUTF8();
    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return false;

    // lstat: a link in the folder's place is refused, not followed.
    struct stat info {};
    if (::lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 0777) == 0700 || ::chmod (path, 0700) == 0;
}
