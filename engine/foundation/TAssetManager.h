#pragma once

#include <memory>

namespace KW50
{

class TLoader;

// The registry of live assets by name, and the owner of the background loader.
class TAssetManager
{
public:
    TAssetManager();
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;
    virtual ~TAssetManager();

    // The loader, made and started on first use; on the main thread this also drops the references
    // the loader has finished with.
    TLoader* GetLoader();
    // Stops the loader thread and drops what it still holds (facade shutdown).
    void StopLoader();

    // Device assets are released when the device is lost and restored when it is reset.
    void ReleaseAll();
    void RestoreAll();

private:
    std::unique_ptr<TLoader> m_loader;
};

} // namespace KW50
