#include "engine/foundation/TAssetManager.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TPlatform.h"

#include <set>
#include <vector>

namespace KW50
{

namespace
{

// Tried in this order on a bare name, so that an animation beside its first frame's image wins.
constexpr const char* kStandardExtensions[] = {".xml", ".anm",  ".jpg", ".jp2", ".png", ".spx",
                                               ".ogg", ".mesh", ".lua", ".p3d", ".dae", ".pvr"};

constexpr uint32_t kAssetOptionMark = '?';
constexpr uint32_t kSubAssetMark = '<';
constexpr uint32_t kIndexEnd = ']';
constexpr uint32_t kExtensionDot = '.';

// One mutex for the registries of every manager, taken on the main, loader and battle loader threads.
// Made once and never destroyed, so that it outlives every manager and every thread that may use it.
TMutex* AssetMutex()
{
    static TMutex* const mutex = new TMutex;
    return mutex;
}

} // namespace

TAssetManager* GetAssetManager()
{
    TPlatform* platform = TPlatform::Get();
    return platform ? platform->GetAssetManager() : nullptr;
}

std::shared_ptr<TAsset> FindAsset(const str& name)
{
    TAssetManager* manager = GetAssetManager();
    return manager ? manager->FindAsset(name) : nullptr;
}

TAssetManager::TAssetManager()
{
    AssetMutex();
    TraceEngineStep("asset manager created");
}

TAssetManager::~TAssetManager()
{
    ReleaseAll();
    StopLoader();
    TraceEngineStep("asset manager deleted");
}

std::shared_ptr<TAsset> TAssetManager::FindAsset(const str& name)
{
    TMutexLock lock(AssetMutex(), kMutexWaitForever);
    auto it = m_registry.find(name);
    return it == m_registry.end() ? nullptr : it->second.lock();
}

void TAssetManager::RegisterAsset(const str& name, const std::shared_ptr<TAsset>& asset, bool alsoShortNames)
{
    TMutexLock lock(AssetMutex(), kMutexWaitForever);
    m_registry[name] = asset;
    if (!alsoShortNames)
        return;
    str shortName = name;
    int32_t mark = name.FindChar(kAssetOptionMark);
    if (mark >= 0)
    {
        shortName = name.Substr(0, mark);
        m_registry[shortName] = asset;
    }
    // An indexed name ("anim.xml[3]") is one frame of a file; cutting its extension would name the file.
    if (shortName.IsEmpty() || shortName.CharAt(shortName.Length() - 1) == kIndexEnd)
        return;
    int32_t dot = shortName.FindChar(kExtensionDot, kStrBackward);
    m_registry[dot < 0 ? shortName : shortName.Substr(0, dot)] = asset;
}

void TAssetManager::UnregisterAsset(const str& name)
{
    TMutexLock lock(AssetMutex(), kMutexWaitForever);
    m_registry.erase(name);
}

int32_t TAssetManager::GetAssetCount()
{
    TMutexLock lock(AssetMutex(), kMutexWaitForever);
    return static_cast<int32_t>(m_registry.size());
}

str TAssetManager::ResolveAssetFile(const str& name)
{
    if (FileExists(name))
        return name;
    for (const char* extension : kStandardExtensions)
    {
        str candidate = name + str(extension);
        if (FileExists(candidate))
            return candidate;
    }
    return str();
}

void TAssetManager::SetFactory(const str& extension, TAssetFactory factory, TSubAssetLookup subAssetLookup)
{
    TMutexLock lock(AssetMutex(), kMutexWaitForever);
    for (TFactoryEntry& entry : m_factories)
    {
        if (entry.extension == extension)
        {
            entry.factory = factory;
            entry.subAssetLookup = subAssetLookup;
            return;
        }
    }
    m_factories.push_back(TFactoryEntry{extension, factory, subAssetLookup});
}

const TAssetManager::TFactoryEntry* TAssetManager::FindFactory(const str& extension)
{
    // Exact comparison: "PNG" is not "png" (unless the collation library says so).
    for (const TFactoryEntry& entry : m_factories)
        if (entry.extension == extension)
            return &entry;
    return nullptr;
}

std::shared_ptr<TAsset> TAssetManager::LoadAsset(const str& name, bool load, bool quiet)
{
    if (std::shared_ptr<TAsset> found = FindAsset(name))
    {
        if (load && found->GetState() == TAsset::kNotLoaded)
            found->LoadNow();
        return found;
    }

    const str& request = name;
    str fileName = name;
    str options;
    int32_t mark = fileName.FindChar(kAssetOptionMark);
    if (mark >= 0)
    {
        options = fileName.Substr(mark);
        fileName = fileName.Substr(0, mark);
    }
    str subAsset;
    int32_t part = fileName.FindChar(kSubAssetMark);
    if (part >= 0)
    {
        subAsset = fileName.Substr(part);
        fileName = fileName.Substr(0, part);
    }

    fileName = ResolveAssetFile(fileName);
    if (fileName.IsEmpty())
    {
        if (!quiet)
            LogWrite(str::Format("TAssetManager::LoadAsset: Failed to find assetName %s with any standard "
                                 "extension (jpg/jp2/png/anm/xml/ogg/mod/p3d/dae)",
                                 request.CStr()));
        return nullptr;
    }
    int32_t dot = fileName.FindChar(kExtensionDot, kStrBackward);
    str extension = dot < 0 ? str() : fileName.Substr(dot + 1);
    fileName += options;

    TAssetFactory factory = nullptr;
    TSubAssetLookup subAssetLookup = nullptr;
    {
        TMutexLock lock(AssetMutex(), kMutexWaitForever);
        if (const TFactoryEntry* entry = FindFactory(extension))
        {
            factory = entry->factory;
            subAssetLookup = entry->subAssetLookup;
        }
    }
    std::shared_ptr<TAsset> asset = factory ? factory(fileName) : nullptr;
    if (!asset)
        return nullptr;
    if (load && asset->GetState() == TAsset::kNotLoaded)
        asset->LoadNow();
    if (subAsset.IsEmpty())
    {
        RegisterAsset(request, asset, true);
        return asset;
    }
    // Only containers have parts; asking another kind for one finds nothing. The container stands under
    // its file's name and the request names the part, so that asking again finds the part, not its
    // container.
    RegisterAsset(fileName, asset, true);
    std::shared_ptr<TAsset> found = subAssetLookup ? subAssetLookup(asset, subAsset) : nullptr;
    if (found)
        RegisterAsset(request, found, false);
    return found;
}

TLoader* TAssetManager::GetLoader()
{
    TLoader* loader = m_loader.load();
    if (!loader)
    {
        TMutexLock lock(AssetMutex(), kMutexWaitForever);
        loader = m_loader.load();
        if (!loader)
        {
            loader = new TLoader;
            m_loader.store(loader);
        }
    }
    loader->FlushFinished();
    return loader;
}

void TAssetManager::StopLoader()
{
    TLoader* loader = m_loader.exchange(nullptr);
    if (!loader)
        return;
    // A loader still held off for a lost device would never see its stop request.
    loader->ReleaseDeviceHold();
    loader->Stop();
    loader->RequestStop();
    loader->FlushFinished();
    delete loader;
}

void TAssetManager::ReleaseAll()
{
    // The live assets are gathered first: an asset whose last reference goes while it is being released
    // unregisters itself, which must not happen under a walk of the registry.
    std::vector<std::shared_ptr<TAsset>> live;
    {
        TMutexLock lock(AssetMutex(), kMutexWaitForever);
        // An asset stands under several names but has one set of device objects: tell it once.
        std::set<const TAsset*> told;
        for (auto it = m_registry.begin(); it != m_registry.end();)
        {
            std::shared_ptr<TAsset> asset = it->second.lock();
            if (!asset)
            {
                it = m_registry.erase(it);
                continue;
            }
            if (told.insert(asset.get()).second)
                live.push_back(std::move(asset));
            ++it;
        }
    }
    for (const std::shared_ptr<TAsset>& asset : live)
        asset->Release();
    live.clear();
    TraceEngineStep("assets released");
}

void TAssetManager::RestoreAll()
{
    std::map<str, std::weak_ptr<TAsset>> entries;
    {
        TMutexLock lock(AssetMutex(), kMutexWaitForever);
        entries = m_registry;
    }
    std::set<const TAsset*> told;
    for (const auto& entry : entries)
        if (std::shared_ptr<TAsset> asset = entry.second.lock())
            if (told.insert(asset.get()).second)
                asset->Restore();
    TraceEngineStep("assets restored");
}

void TAssetManager::QueueLoad(std::shared_ptr<TAsset> asset, bool wait)
{
    GetLoader()->Enqueue(std::move(asset), wait);
}

void TAssetManager::ReleaseLater(std::shared_ptr<TAsset> asset)
{
    if (asset)
        GetLoader()->AddFinished(std::move(asset));
}

} // namespace KW50
