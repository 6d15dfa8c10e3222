#include "platform/InstanceLock.h"

#include "platform/PlatformLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace KW50
{

namespace
{
constexpr const char* kFallbackFolder = "/tmp";
constexpr mode_t kLockFileMode = 0600;
constexpr size_t kMaxNameBytes = 200;

std::string LockFilePath(const char* name)
{
    std::string safe;
    for (const char* at = name; *at && safe.size() < kMaxNameBytes; ++at)
    {
        const char c = *at;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeFolder && runtimeFolder[0] == '/')
        return std::string(runtimeFolder) + "/" + safe + ".lock";
    // /tmp is shared by every user: the user id keeps one user's lock from blocking another's.
    return std::string(kFallbackFolder) + "/" + safe + "-" + std::to_string(getuid()) + ".lock";
}
} // namespace

TInstanceLockResult PlatformAcquireInstanceLock(const char* name, TInstanceLock* lock)
{
    *lock = kNoInstanceLock;
    if (!name || name[0] == '\0')
        return TInstanceLockResult::Failed;
    const std::string path = LockFilePath(name);
    // O_NOFOLLOW: in a shared folder, a link planted under the lock's name must not be followed.
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode);
    if (file < 0)
    {
        PlatformLog("The instance lock %s could not be opened: %s", path.c_str(), std::strerror(errno));
        return TInstanceLockResult::Failed;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        close(file);
        if (error == EWOULDBLOCK)
            return TInstanceLockResult::HeldElsewhere;
        PlatformLog("The instance lock %s could not be taken: %s", path.c_str(), std::strerror(error));
        return TInstanceLockResult::Failed;
    }
    *lock = file;
    return TInstanceLockResult::Acquired;
}

void PlatformReleaseInstanceLock(TInstanceLock* lock)
{
    if (!lock || *lock == kNoInstanceLock)
        return;
    // The file stays: removing it would let a process that opened it before the removal and one that
    // creates it afresh both hold "the" lock.
    close(*lock);
    *lock = kNoInstanceLock;
}

} // namespace KW50
