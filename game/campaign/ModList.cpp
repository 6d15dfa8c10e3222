/*
 * Keeps the list of active mod folders and lets mods override or extend the game's data.
 * InitModList turns mod names into folders and merges their string files; the lookups then take
 * the list as an argument. The direction of the walk carries the priority: textures are searched
 * from the back, so the first hit wins, while merges run from the front, so a later mod changes
 * what earlier ones left.
 */
#include "game/campaign/ModList.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureName.h"

#include <atomic>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kModInfoPrefix[] = "MOD INFO: ";
constexpr char kModErrorPrefix[] = "MOD ERROR: ";
constexpr char kModsFolder[] = "mods/";
constexpr char kModStringFile[] = "strings.xml";
constexpr char kAssetsPrefix[] = "assets/";
// The array size counts the terminating zero, so 8 - 1 leaves the 7 characters of "assets/".
constexpr int32_t kAssetsPrefixLength = sizeof(kAssetsPrefix) - 1;

std::atomic<bool> g_modInfo{false};

// Asks the asset manager for the texture of a name and keeps it when it passes the test.
using TTextureTest = bool (*)(TTexture& texture);

std::shared_ptr<TTexture> LookUpTexture(const str& name, bool load, bool quiet, TTextureTest test)
{
    TAssetManager* assets = GetAssetManager();
    if (!assets)
        return nullptr;
    std::shared_ptr<TTexture> texture = AssetCast<TTexture>(assets->LoadAsset(name, load, quiet));
    // The test runs only on a texture that was found; one that it rejects counts as missing, so
    // the search moves on to the next mod.
    return texture && test(*texture) ? texture : nullptr;
}

// The highest priority mod's texture of the name, else the plain name's. A mod without the file is
// passed over quietly; only a name that nothing provides reaches the log.
std::shared_ptr<TTexture> FindModCopy(const ModList& list, const str& name, bool load, TTextureTest test,
                                      const char* usingFormat)
{
    for (auto folder = list.rbegin(); folder != list.rend(); ++folder)
    {
        if (std::shared_ptr<TTexture> texture = LookUpTexture(*folder + name, load, true, test))
        {
            LogModInfo(str::Format(usingFormat, name.CStr(), folder->CStr()));
            return texture;
        }
    }
    return LookUpTexture(name, load, false, test);
}

bool IsAnyTexture(TTexture&)
{
    return true;
}

} // namespace

ModList& GetActiveMods()
{
    static ModList list;
    return list;
}

void SetModInfo(bool on)
{
    g_modInfo.store(on);
}

bool IsModInfoOn()
{
    return g_modInfo.load();
}

void LogModInfo(const str& text)
{
    if (IsModInfoOn())
        LogWrite(str(kModInfoPrefix) + text);
}

void LogModError(const str& text)
{
    LogWrite(str(kModErrorPrefix) + text);
}

void MergeModCopies(const ModList& list, const str& fileName, const char* kind,
                    const std::function<bool(const str& path)>& merge)
{
    // The prefix is cut by length without a comparison, so fileName must begin with it. For the
    // folder "mods/a/", "assets/data/x.xml" becomes "data/x.xml" and then
    // "assets/mods/a/data/x.xml".
    const str relativeName = fileName.Substr(kAssetsPrefixLength);
    for (const str& folder : list)
    {
        const str path = str(kAssetsPrefix) + folder + relativeName;
        if (!FileExists(path))
            continue;
        LogModInfo(str::Format("Merging %s for %s from mod %s .", kind, relativeName.CStr(), folder.CStr()));
        // A failed merge is logged and the loop goes on, so one bad copy does not hold back the
        // mods after it.
        if (merge(path))
            LogModInfo("Merge ok.");
        else
            LogModError(str::Format("Merging %s for %s from mod %s failed.", kind, relativeName.CStr(),
                                    folder.CStr()));
    }
}

void InitModList(ModList& list, const std::vector<str>& names)
{
    LogModInfo("Initializing mod list (highest priority last).");
    for (const str& name : names)
    {
        str folder = str(kModsFolder) + name + str("/");
        // Folders are appended to what the list already holds; a second call with the same names
        // would enter them twice.
        list.push_back(folder);
        LogModInfo(str::Format("Adding mod directory: %s", folder.CStr()));
    }
    MergeModStrings(list);
}

void MergeModStrings(const ModList& list)
{
    TPlatform* platform = TPlatform::Get();
    TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    for (const str& folder : list)
    {
        str path = folder + str(kModStringFile);
        if (!FileExists(path))
            continue;
        // A missing platform or string table is reported as a failed merge for each mod that has a
        // string file.
        if (strings && strings->Load(path))
            LogModInfo(str::Format("Merged strings from mod %s .", folder.CStr()));
        else
            LogModError(str::Format("Merging strings from mod %s failed.", folder.CStr()));
    }
}

std::shared_ptr<TTexture> FindModTexture(const ModList& list, const str& name)
{
    return FindModCopy(list, name, false, &IsAnyTexture, "Using texture %s from mod %s .");
}

bool ModPictureExists(const ModList& list, const str& name)
{
    // The walk may run in either direction, since only the existence of a file matters and not
    // which mod supplies it.
    for (const str& folder : list)
        if (!ResolveImageFile(folder + name).IsEmpty())
            return true;
    return !ResolveImageFile(name).IsEmpty();
}

std::shared_ptr<TAnimatedTexture> FindModAnimatedTexture(const ModList& list, const str& name, bool loadNow)
{
    for (auto folder = list.rbegin(); folder != list.rend(); ++folder)
    {
        if (std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(*folder + name, loadNow))
        {
            LogModInfo(str::Format("Using animated texture %s from mod %s .", name.CStr(), folder->CStr()));
            return texture;
        }
    }
    // No mod supplied the texture, so the plain name decides, and its result may be null as well.
    return TAnimatedTexture::Get(name, loadNow);
}

} // namespace Skarvelans
