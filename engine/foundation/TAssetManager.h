#pragma once

#include "engine/foundation/TAssetManagerBase.h"
#include "engine/foundation/str.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{

class TAsset;
class TLoader;

// Makes the asset of a resolved file name (with its "?" options).
using TAssetFactory = std::shared_ptr<TAsset> (*)(const str& name);
// Finds the part of a container asset that a "<..." text names (the "<" included).
using TSubAssetLookup = std::shared_ptr<TAsset> (*)(const std::shared_ptr<TAsset>& container,
                                                    const str& text);

// The registry of live assets by name. It holds weak references only, so an asset lives exactly as long
// as somebody holds it and a second request for a live name finds the same object. It also makes assets
// from bare names through the factories the asset kinds register, owns the background loader and tells
// every live asset about device loss and reset.
class TAssetManager : public TAssetManagerBase
{
public:
    TAssetManager();
    ~TAssetManager() override;

    // The registry, under the process-wide asset mutex.
    std::shared_ptr<TAsset> FindAsset(const str& name);
    // Stores the asset under the name and, with alsoShortNames, also under the name without its options
    // and that cut before its last "." (unless it ends in "]").
    void RegisterAsset(const str& name, const std::shared_ptr<TAsset>& asset, bool alsoShortNames);
    void UnregisterAsset(const str& name);
    int32_t GetAssetCount();

    // The live asset of the name, or a new one made by the factory of its file's extension and
    // registered under the name. load = true loads a new (state 0) asset at once; quiet keeps a name
    // without any file out of the log.
    std::shared_ptr<TAsset> LoadAsset(const str& name, bool load, bool quiet);
    // The file of a bare name: the name itself when it exists, else the name with the first standard
    // extension that exists, else empty.
    static str ResolveAssetFile(const str& name);

    // Registers the factory of a file extension (compared exactly, case included); a container kind also
    // gives the lookup of its parts. A later registration of the extension replaces the earlier one.
    void SetFactory(const str& extension, TAssetFactory factory, TSubAssetLookup subAssetLookup = nullptr);

    // The loader, made and started on first use; on the main thread this also drops the references
    // the loader has finished with.
    TLoader* GetLoader();
    // Stops the loader thread and drops what it still holds (facade shutdown). A later GetLoader starts
    // a new one.
    void StopLoader();

    // Device loss: every live asset gives up its device objects; dead entries are pruned.
    void ReleaseAll() override;
    // Device reset: every live asset makes its device objects again.
    void RestoreAll() override;
    void QueueLoad(std::shared_ptr<TAsset> asset, bool wait) override;
    // Hands the reference to the loader's finished list, so that it is dropped on the main thread.
    void ReleaseLater(std::shared_ptr<TAsset> asset) override;

private:
    struct TFactoryEntry
    {
        str extension;
        TAssetFactory factory;
        TSubAssetLookup subAssetLookup;
    };

    const TFactoryEntry* FindFactory(const str& extension);

    std::map<str, std::weak_ptr<TAsset>> m_registry;
    std::atomic<TLoader*> m_loader{nullptr};
    std::vector<TFactoryEntry> m_factories;
};

// The platform's asset manager; null before start-up and after shutdown.
TAssetManager* GetAssetManager();
// The live asset of exactly that name in the platform's asset manager, or empty.
std::shared_ptr<TAsset> FindAsset(const str& name);

} // namespace KW50
