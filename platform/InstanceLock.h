#pragma once

namespace KW50
{

// A lock that only one process of the user holds at a time, named by the caller: a lock file in
// $XDG_RUNTIME_DIR (in /tmp, with the user id in its name, when that is not set) held with flock.
// The lock ends with its holder, also when the process dies. Characters of the name other than
// letters, digits, '.', '-' and '_' become '_' in the file name.

// The handle of a held lock; kNoInstanceLock when none.
using TInstanceLock = int;
inline constexpr TInstanceLock kNoInstanceLock = -1;

enum class TInstanceLockResult
{
    Acquired,      // *lock holds the lock
    HeldElsewhere, // another holder has it (another instance runs)
    Failed,        // the lock file could not be opened or locked
};

TInstanceLockResult PlatformAcquireInstanceLock(const char* name, TInstanceLock* lock);

// Ends a lock; kNoInstanceLock is ignored. *lock becomes kNoInstanceLock.
void PlatformReleaseInstanceLock(TInstanceLock* lock);

} // namespace KW50
