#pragma once

#include <memory>

namespace KW50
{

class TAsset;

// What assets and the device callbacks need of an asset manager.
class TAssetManagerBase
{
public:
    TAssetManagerBase() = default;
    TAssetManagerBase(const TAssetManagerBase&) = delete;
    TAssetManagerBase& operator=(const TAssetManagerBase&) = delete;

    virtual void RestoreAll() = 0;
    virtual void ReleaseAll() = 0;
    virtual void QueueLoad(std::shared_ptr<TAsset> asset, bool wait) = 0;
    virtual void ReleaseLater(std::shared_ptr<TAsset> asset) = 0;
    virtual ~TAssetManagerBase() = default;
};

} // namespace KW50
