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

constexpr char kModsFolder[] = "assets/mods/";
constexpr char kModInfoFile[] = "/modinfo.xml";

} // namespace

std::vector<str> CollectInstalledMods()
{
    std::vector<str> mods;
    TDirectoryIterator folder(kModsFolder);
    str name;
    bool isFolder = false;
    while (folder.Next(name, &isFolder))
    {
        if (!isFolder)
            continue;
        if (FileExists(str(kModsFolder) + name + str(kModInfoFile)))
            mods.push_back(name);
        else
            LogModInfo(
                str::Format("Mod %s does not have modinfo.xml, or incorrect mod structure.", name.CStr()));
    }
    std::stable_sort(mods.begin(), mods.end());
    return mods;
}

void ActivateInstalledMods()
{
    InitModList(GetActiveMods(), CollectInstalledMods());
}

} // namespace Skarvelans
