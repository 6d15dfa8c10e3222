#pragma once

#include "engine/foundation/str.h"

#include <cstddef>
#include <vector>

namespace Skarvelans
{

// The engine setting that holds the save folder the player chose in the launcher.
inline constexpr const char* kSavePathSetting = "SavePath";
// The snapshot of a new campaign saved at start-up; it has no extension, and it is never listed whatever
// happens to it.
inline constexpr char kNewCampaignSnapshot[] = "__newGameSave__";
// The three autosave files, the oldest first once all three exist.
inline constexpr const char* kAutosaveFileNames[] = {"Autosave1.sav", "Autosave2.sav", "Autosave3.sav"};

// The folder "saves/" in the game's data folder, made when missing; ends with "/".
KW50::str GetDefaultSaveFolder();

// The "SavePath" setting when it names an existing folder (with a "/" added when it lacks one), else the
// default save folder. Read anew on every call, so a changed setting applies to the next path at once.
KW50::str GetSaveFolder();

// Whether the name can stand for a file in the save folder by itself: not empty, no "/" or "\", no
// leading ".", no control characters. Every path made from a save name goes through this test.
bool IsPlainSaveFileName(const KW50::str& fileName);

// The save folder followed by the file name; empty, with a log line, when the name is not a plain file
// name.
KW50::str MakeSaveFilePath(const KW50::str& fileName);

// The file name (with ".sav") that a save typed under the name goes to: ASCII letters and digits, spaces,
// "-", "_" and every well-formed UTF-8 character above ASCII are kept, any other byte becomes "_"; leading
// dots and the spaces around the name go, the name is cut to kMaxSaveFileStemBytes on a character
// boundary, and a name with nothing left is "Save". The result is always a plain file name.
inline constexpr size_t kMaxSaveFileStemBytes = 64;
KW50::str MakeSaveFileName(const KW50::str& typedName);

// The file names of the saves ("*.sav", compared without case) in the save folder, newest first; saves
// with equal times keep the order of the folder listing. The new-campaign snapshot is never listed.
std::vector<KW50::str> ListSaveFiles();

// Copies "Autosave2.sav" over "Autosave1.sav", then "Autosave3.sav" over "Autosave2.sav". Each copy
// replaces its target only once it is complete. False when a file that was there could not be copied.
bool RotateAutosaves();

// Removes from the save folder the temporary files of saves that were cut off while they were written (the
// game was killed): those whose writing process has ended, or that are older than a day. A log line each;
// no other file is touched. Run at start-up.
void RemoveUnfinishedSaves();

// Deletes the named save from the save folder. False when the name is not a plain file name or the file
// could not be deleted.
bool DeleteSaveFile(const KW50::str& fileName);

} // namespace Skarvelans
