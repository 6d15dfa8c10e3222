/*
 * Loads a scene at most once, on whichever thread asks first, and hands out the objects it
 * yielded. The list getters go through EnsureLoaded, which runs DoLoad unless the load is over;
 * DoLoad holds the mutex while the derived class's ReadScene fills the lists. QueueLoad asks for
 * the same load in the background. RegisterContents publishes the filled lists under names that
 * start with GetBaseName.
 */
#include "engine/scene/TContainerFileImpl.h"

#include "engine/foundation/TAssetManager.h"
#include "engine/render/TAnimation.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/TCamera.h"
#include "engine/scene/TMesh.h"
#include "engine/scene/TModel.h"

namespace KW50
{

namespace
{

constexpr uint32_t kOptionMark = '?';
constexpr uint32_t kSubObjectMark = '<';
constexpr const char* kSceneExtensions[] = {".dae", ".p3d"};

template <class T>
void RegisterAll(TAssetManager& manager, const str& baseName, const std::vector<std::shared_ptr<T>>& list)
{
    for (const std::shared_ptr<T>& object : list)
    {
        if (object)
            manager.RegisterAsset(GetSceneObjectName(baseName, object->GetName()), object, false);
    }
}

} // namespace

TAsset::TClassId TContainerFileImpl::ClassId()
{
    return reinterpret_cast<TClassId>(&TContainerFileImpl::ClassId);
}

TContainerFileImpl::~TContainerFileImpl() = default;

const char* TContainerFileImpl::GetClassName() const
{
    return "TContainerFileImpl";
}

bool TContainerFileImpl::IsKindOf(TClassId id) const
{
    return id == ClassId() || TContainerFile::IsKindOf(id);
}

bool TContainerFileImpl::IsA(TClassId id) const
{
    return IsKindOf(id);
}

bool TContainerFileImpl::DoLoad()
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    if (!m_loadDone.load())
    {
        m_loadResult = ReadScene();
        // Set after the result: EnsureLoaded reads m_loadResult without the mutex as soon as it
        // sees this flag.
        m_loadDone.store(true);
    }
    return m_loadResult;
}

void TContainerFileImpl::EnsureLoaded()
{
    const bool loaded = m_loadDone.load() ? m_loadResult : DoLoad();
    // The loader may still be on its way to publishing the state of a load that is over.
    if (GetState() == kNotLoaded)
        SetState(loaded ? kLoaded : kFailed);
}

void TContainerFileImpl::QueueLoad()
{
    // The exchange stands last, so that m_queued is set only by a call that goes on to queue the
    // load.
    if (m_loadDone.load() || GetState() != kNotLoaded || m_queued.exchange(true))
        return;
    Load(false);
}

const TContainerFile::TCameraList& TContainerFileImpl::GetCameras()
{
    EnsureLoaded();
    return m_cameras;
}

const TContainerFile::TMeshList& TContainerFileImpl::GetMeshes()
{
    EnsureLoaded();
    return m_meshes;
}

const TContainerFile::TModelList& TContainerFileImpl::GetModels()
{
    EnsureLoaded();
    return m_models;
}

const TContainerFile::TAnimationList& TContainerFileImpl::GetAnimations()
{
    EnsureLoaded();
    return m_animations;
}

str TContainerFileImpl::GetBaseName() const
{
    str base = GetFileName();
    const int32_t options = base.FindChar(kOptionMark);
    if (options >= 0)
        base = base.Substr(0, options);
    const int32_t part = base.FindChar(kSubObjectMark);
    if (part >= 0)
        base = base.Substr(0, part);
    for (const char* extension : kSceneExtensions)
    {
        const str ending(extension);
        // The extension is tested at the very end of the name, hence after both cuts:
        // "a/car.dae<body>" is "a/car.dae" by now, 9 - 4 = 5, and the ending from 5 on is dropped,
        // leaving "a/car".
        const int32_t start = base.Length() - ending.Length();
        if (start >= 0 && base.Substr(start) == ending)
            base = base.Substr(0, start);
    }
    return base;
}

void TContainerFileImpl::RegisterContents()
{
    TAssetManager* manager = GetAssetManager();
    if (!manager)
        return;
    const str baseName = GetBaseName();
    // The lists are read directly, not through the getters: when ReadScene calls this, DoLoad
    // holds m_loadMutex and m_loadDone is still false, so a getter would lock the same mutex
    // again.
    RegisterAll(*manager, baseName, m_cameras);
    RegisterAll(*manager, baseName, m_meshes);
    RegisterAll(*manager, baseName, m_models);
    RegisterAll(*manager, baseName, m_animations);
}

} // namespace KW50
