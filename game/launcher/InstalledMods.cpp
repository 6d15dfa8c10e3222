/*
 * Scans the mods folder, keeps the folders that carry a mod description and passes them to the mod
 * list. Each function builds on the one before it, so the sort made in the scan also sets the
 * order of activation.
 */
#include "game/launcher/InstalledMods.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TDirectoryIterator.h"
#include "game/campaign/ModList.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kModInfoFile[] = "/modinfo.xml";

} // namespace

std::vector<str> ListModFolders()
{
    std::vector<str> folders;
    TDirectoryIterator folder(kModsFolder);
    str name;
    bool isFolder = false;
    while (folder.Next(name, &isFolder))
    {
        if (isFolder)
            folders.push_back(name);
    }
    std::stable_sort(folders.begin(), folders.end());
    return folders;
}

std::vector<str> CollectInstalledMods()
{
    std::vector<str> mods;
    for (const str& name : ListModFolders())
    {
        // The folder constant ends with a slash and the file constant starts with one, so a mod
        // "abc" gives "assets/mods/abc/modinfo.xml".
        if (FileExists(str(kModsFolder) + name + str(kModInfoFile)))
            mods.push_back(name);
        else
            LogModInfo(
                str::Format("Mod %s does not have modinfo.xml, or incorrect mod structure.", name.CStr()));
    }
    return mods;
}

void ActivateInstalledMods()
{
    InitModList(GetActiveMods(), CollectInstalledMods());
}

} // namespace Skarvelans
