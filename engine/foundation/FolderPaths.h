#pragma once

namespace KW50
{

class str;

// The absolute form of a path with "." and ".." segments resolved; it need not exist. Empty for an
// empty path or when the current folder cannot be read.
str GetFullPath(const str& path);
str GetFullPath(const char* path);

// Composes the data folder <base>/<publisher>/<title>/ into out and creates its folders. The publisher
// part is the setting "publisher" + "/", "Marrowlight/" when that setting does not exist, nothing when it
// is empty. The user base is the platform's per-user data folder; there is no machine-wide folder a game
// may write to, so asking for the common one fails.
// Returns 0 on success (out ends with "/"), the needed size (terminator included) when outSize is too
// small (out then holds the base when it fits, and nothing is created), -1 on failure.
int GetDataFolder(bool common, const char* title, char* out, int outSize);

// The user's desktop folder (whether it exists or not; it is never created), as a full path ending with
// "/", copied into out.
// Returns 0 on success, the needed size (terminator included) when size is too small, -1 when out is
// null or there is no desktop folder.
int GetDesktopPath(char* out, int size);

} // namespace KW50
