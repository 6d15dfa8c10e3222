/*
 * Keeps shared references to assets under names and hands textures back by name. Names go through
 * the same slash conversion when stored and when looked up, so either separator reaches the same
 * entry. A texture request searches the map and, with auto-load on, has a missing name added
 * through the asset manager before it searches again.
 */
#include "engine/foundation/TAssetMap.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/render/TTexture.h"

namespace KW50
{

namespace
{

str WithForwardSlashes(const str& name)
{
    str fixed = name;
    fixed.Replace("\\", "/", kStrAll);
    return fixed;
}

std::shared_ptr<TTexture> AsTexture(const std::shared_ptr<TAsset>& asset)
{
    // The kind check must come first, because the static cast below checks nothing itself.
    if (!asset || !asset->IsKindOf(TTexture::ClassId()))
        return nullptr;
    return std::static_pointer_cast<TTexture>(asset);
}

} // namespace

TAssetMap::TAssetMap() = default;

TAssetMap::~TAssetMap() = default;

void TAssetMap::AddAsset(const str& name, const std::shared_ptr<TAsset>& asset, bool quiet)
{
    const str key = WithForwardSlashes(name);
    if (asset)
    {
        m_assets[key] = asset;
        return;
    }
    // A load that gives nothing leaves an entry already stored under this key in place.
    TAssetManager* manager = GetAssetManager();
    std::shared_ptr<TAsset> loaded = manager ? manager->LoadAsset(key, false, false) : nullptr;
    if (loaded)
        m_assets[key] = std::move(loaded);
    else if (!quiet)
        LogWrite(str::Format("TAssetMap::AddAsset: Error loading %s", key.CStr()));
}

std::shared_ptr<TAsset> TAssetMap::Find(const str& name) const
{
    const auto found = m_assets.find(WithForwardSlashes(name));
    return found == m_assets.end() ? nullptr : found->second;
}

std::shared_ptr<TTexture> TAssetMap::GetTexture(const str& name)
{
    const str key = WithForwardSlashes(name);
    auto found = m_assets.find(key);
    if (found == m_assets.end() && m_autoLoad)
    {
        AddAsset(key, nullptr, false);
        // The first search ended at end(), so a newly added entry is only seen by searching again.
        found = m_assets.find(key);
    }
    if (found != m_assets.end())
        return AsTexture(found->second);
    LogWrite(str::Format("Texture asset not found: %s (auto load set to %s)", key.CStr(),
                         m_autoLoad ? "true" : "false"));
    return nullptr;
}

} // namespace KW50
