#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <map>

namespace KW50
{

// Lower-case virtual names to locations: a disk path (in its real spelling), a package entry ("@...") or
// a memory file ("&..."). One process-wide table, filled at start-up by scanning.
using TFileTable = std::map<str, str>;

// The roots of virtual names, resolved under the matching root folder.
inline constexpr char kUserRoot[] = "user:";
inline constexpr char kCommonRoot[] = "common:";
inline constexpr char kDesktopRoot[] = "desktop:";
// A path of the program's own, relative to the current folder or absolute; never cached.
inline constexpr char kProgramRoot[] = "::";
// The in-memory stream (this exact name only).
inline constexpr char kBufferStreamName[] = "buffer:";

// Sets the folders of "user:", "common:" and "desktop:" (start-up, before InitFileTable). An empty
// folder is never scanned and resolves no name.
void SetFileRoots(const str& userFolder, const str& commonFolder, const str& desktopFolder);
void GetFileRoots(str& userFolder, str& commonFolder, str& desktopFolder);

// When set, InitFileTable reads the exclusion list from "scoutline.txt" instead of "final.txt".
void SetListFileSwitch(bool useScoutlineList);

// Called at the start of InitFileTable so that the platform can register its built-in files.
using TFileTableStartHook = void (*)();
void SetFileTableStartHook(TFileTableStartHook hook);

// Creates the file-table and exclusion-list mutexes on first use.
void EnsureFileMutexes();

// Reads the exclusion list from the current folder and scans the assets folder, then the user and common
// data folders, into the table.
void InitFileTable();
// Empties the table; the exclusion list stays.
void ClearFileTable();

// Scans a folder recursively into the table. An empty prefix scans the assets tree (keys relative to
// "assets", packages opened); otherwise every key starts with the prefix.
void ScanFolder(const str& folder, const str& prefix);

// The location of a virtual name, or empty. mustExist is true for every lookup made to read. A name under
// a root that would leave its root folder (a ".." or absolute segment, or a link that leads out of the
// root's real folder) resolves to nothing, with a log line.
str ResolvePath(const str& name, bool mustExist);
bool FileExists(const str& name);
bool FileExists(const char* name);
// Whether a name written in a data file can only resolve inside the asset folders and packages: it is
// relative, has no ".." segment and starts with none of the roots above.
bool IsAssetName(const str& name);

// Creates the missing folders on the way to a disk path about to be written. Below the user or common
// data folder only the part inside it is created.
void CreateFoldersOnTheWay(const str& path);

// Steps the cursor to the next table key in the folder (a plain prefix); start with an empty cursor and
// call until false. Without recursive, keys with a "/" after the folder's part are skipped.
bool FindNextFileName(const str& folder, str& cursor, bool recursive);

// Registers a memory block as a read-only file, or removes the name when data is null. The block must
// stay valid while the name is registered.
void AddMemoryFile(const str& name, const void* data, int32_t size);

// Adds (or removes) the white-space separated names of the text to the exclusion list, lower-cased; the
// token "-*" empties the list. True when "-*" was seen.
bool ApplyExclusionList(const char* text, bool add);
// False when the lower-case name is in the exclusion list.
bool IsNotExcluded(const str& name);

} // namespace KW50
