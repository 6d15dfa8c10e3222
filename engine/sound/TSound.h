#pragma once

#include "engine/foundation/TAsset.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace KW50
{

class TAssetManager;
class TSoundDataSource;
class TSoundInstance;

// The loadable asset of one sound file. Its name may carry options after "?": "group=<n>" puts it in a
// volume group of the sound manager, "inmemory" keeps its data in memory instead of streaming it. All
// instances of a sound read from its one data source.
class TSound : public TAsset
{
public:
    static TClassId ClassId();

    // The sound of the name (options after "?"): the live one of exactly that name, else a new one of the
    // file the bare name resolves to, loaded at once or handed to the loader. Null when the name is empty
    // or no file is found.
    static std::shared_ptr<TSound> Load(const str& name, bool loadNow);
    using TAsset::Load;
    // Makes the asset manager build sounds for ".ogg" and ".spx" files.
    static void RegisterAssetFactories(TAssetManager* manager);

    TSound(const str& name, const str& fileName, int32_t group, bool inMemory);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    bool DoLoad() override;

    // A new instance, already playing and kept by the sound manager; null when the sound cannot be loaded.
    std::shared_ptr<TSoundInstance> CreateInstance(bool looping, float fadeIn);
    // Seconds; 0 when loading failed.
    float GetDuration();

    int32_t GetGroup() const { return m_group; }
    const str& GetFileName() const { return m_fileName; }
    bool IsInMemory() const { return m_inMemory; }
    // Null before loading and after a failed load.
    std::shared_ptr<TSoundDataSource> GetDataSource() const;

private:
    // Loads the sound now unless it has its data: through the loader, or on this thread when the loader
    // cannot be waited for (no asset manager, no graphics device, a paused loader). Sounds make no device
    // objects of their own, so nothing stands in the way of loading them anywhere.
    void LoadAtOnce();

    int32_t m_group;
    str m_fileName;
    bool m_inMemory;
    // Taken by every load, so that the loader and a direct load never decode the file twice at once.
    mutable std::mutex m_loadMutex;
    std::shared_ptr<TSoundDataSource> m_dataSource;
};

} // namespace KW50
