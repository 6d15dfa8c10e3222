#pragma once

#include "engine/scene/TContainerFile.h"

#include <atomic>
#include <mutex>

namespace KW50
{

// What every scene container shares: the four lists, filled once by the file's reader, the base name
// under which the file's objects are registered, and the registration itself. The load runs at most
// once however often the container is queued or asked for, so that no object is added twice.
class TContainerFileImpl : public TContainerFile
{
public:
    static TClassId ClassId();

    using TContainerFile::TContainerFile;
    ~TContainerFileImpl() override;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    // Reads the scene the first time; every later call answers the first call's result at once.
    bool DoLoad() final;

    const TCameraList& GetCameras() override;
    const TMeshList& GetMeshes() override;
    const TModelList& GetModels() override;
    const TAnimationList& GetAnimations() override;

    // Loads the container on this thread when nobody has yet (waiting for a load under way elsewhere),
    // and sets its state.
    void EnsureLoaded();
    // Queues the container on the background loader, unless it was queued before or is already loaded.
    void QueueLoad();

    // The file name without its options, its sub-object part and its ".dae" or ".p3d" extension: the
    // prefix of the names under which the scene's objects are registered.
    str GetBaseName() const;
    // Registers every camera, mesh, model and animation with the asset manager under
    // GetBaseName() + "<" + its name + ">".
    void RegisterContents();

protected:
    // The reader of the file: fills the lists; true when the scene was read.
    virtual bool ReadScene() = 0;

    TCameraList m_cameras;
    TMeshList m_meshes;
    TModelList m_models;
    TAnimationList m_animations;

private:
    std::mutex m_loadMutex;
    std::atomic<bool> m_loadDone{false};
    bool m_loadResult = false;
    std::atomic<bool> m_queued{false};
};

} // namespace KW50
