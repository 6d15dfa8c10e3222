#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// The answers of InstallModFromZip.
enum ModInstallResult
{
    kModInstalled = 0,
    // The zip cannot be opened or read, is empty, holds an entry that could leave the mod's folder, or
    // unpacks to more than the installer takes.
    kModZipUnreadable = 1,
    // A folder or file of the mod cannot be made.
    kModFolderUnwritable = 2,
    // There is no "modinfo.xml" at the top of the zip.
    kModNotAMod = 3,
};

// Whether the name can name a mod's folder by itself: not empty, not "." or "..", no "/", "\" or control
// character.
bool IsPlainModName(const KW50::str& name);

// The mod name of a zip file's name: the part before the last "." (the whole name when it has none).
KW50::str ModNameFromZipFile(const KW50::str& fileName);

// Installs the zip at the path as the mod "assets/mods/<name>/". The archive is unpacked into a temporary
// folder beside "assets/mods/" and moved into place only when it is a mod, so that a failure leaves nothing
// behind. Entries whose names could leave the mod's folder (absolute, "..", a backslash, a drive letter, a
// NUL) and link or device entries refuse the whole archive; files get 0644 and folders 0755 (under the
// umask), never the archive's own; folders the archive names no entry for are made for its files. The
// number of entries and the unpacked size are capped, and an entry that unpacks to more than its
// directory declares is cut off there and refuses the archive. Every refusal is logged, and why is given
// in why (for the player) when it is not null.
ModInstallResult InstallModFromZip(const KW50::str& zipPath, const KW50::str& name, KW50::str* why = nullptr);

// Removes a folder below "assets/mods/" with everything in it. Links are removed as links and never
// followed. False, with a log line, when the path is not such a folder or something could not be removed.
bool RemoveFolderTree(const KW50::str& path);

} // namespace Skarvelans
