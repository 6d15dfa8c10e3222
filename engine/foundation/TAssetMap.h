#pragma once

#include "engine/foundation/str.h"

#include <map>
#include <memory>

namespace KW50
{

class TAsset;
class TTexture;

// A named group of strong asset references: a screen keeps a set of assets alive with it and finds them
// again by name. Names are stored with "/" separators. Main thread only.
class TAssetMap
{
public:
    TAssetMap();
    virtual ~TAssetMap();

    // Stores the asset under the name; without one, asks the asset manager for the name's asset (made, not
    // loaded yet) and stores that. A name that gives no asset is logged unless quiet.
    void AddAsset(const str& name, const std::shared_ptr<TAsset>& asset, bool quiet);
    // The texture stored under the name; with auto-load, a missing name is added first. Empty (and
    // logged) for a name not stored; empty without a log line for an asset that is no texture.
    std::shared_ptr<TTexture> GetTexture(const str& name);
    // The asset stored under the name, or empty.
    std::shared_ptr<TAsset> Find(const str& name) const;

    void SetAutoLoad(bool on) { m_autoLoad = on; }
    bool IsAutoLoad() const { return m_autoLoad; }
    void Clear() { m_assets.clear(); }
    size_t GetCount() const { return m_assets.size(); }

private:
    std::map<str, std::shared_ptr<TAsset>> m_assets;
    bool m_autoLoad = false;
};

} // namespace KW50
