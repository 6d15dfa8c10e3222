#pragma once

#include "engine/foundation/str.h"

#include <vector>

namespace Skarvelans
{

// The folder that holds one folder per mod.
inline constexpr const char* kModsFolder = "assets/mods/";

// Every folder of "assets/mods/", sorted by name, whether it holds a "modinfo.xml" or not.
std::vector<KW50::str> ListModFolders();

// The installed mods: the folders of "assets/mods/" that hold a "modinfo.xml", sorted by name. A folder
// without one is left out, and the mod-info log gets a line naming it.
std::vector<KW50::str> CollectInstalledMods();

// Makes every installed mod active, in name order, the last one with the highest priority (InitModList
// over the run's active mod list).
void ActivateInstalledMods();

} // namespace Skarvelans
