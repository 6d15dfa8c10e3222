/*
 * Turns a scene name into a container shared by that name, and a "<...>" text into one of the
 * container's objects. A request tries the asset manager's live assets first, then the class
 * chosen by a mark in the name, and last the manager's general loader. A new container is
 * registered before its load starts. The factory callbacks lead the manager into the same code,
 * without waiting.
 */
#include "engine/scene/ContainerFiles.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/scene/TDaeFile.h"
#include "engine/scene/TP3dFile.h"

namespace KW50
{

namespace
{

// The marks, dot included, are searched anywhere in a name; the extensions without the dot are the
// keys given to SetFactory.
constexpr const char* kP3dMark = ".p3d";
constexpr const char* kDaeMark = ".dae";
constexpr const char* kP3dExtension = "p3d";
constexpr const char* kDaeExtension = "dae";
constexpr uint32_t kPartOpen = '<';
constexpr uint32_t kPartClose = '>';

void WaitForLoad(const std::shared_ptr<TContainerFile>& container)
{
    // A container of another class fails this cast and is handed back without a wait.
    if (std::shared_ptr<TContainerFileImpl> impl = AssetCast<TContainerFileImpl>(container))
        impl->EnsureLoaded();
}

std::shared_ptr<TAsset> MakeContainerFile(const str& name)
{
    return CreateContainerFile(name, false);
}

} // namespace

std::shared_ptr<TContainerFile> CreateContainerFile(const str& name, bool wait)
{
    TAssetManager* manager = GetAssetManager();
    if (std::shared_ptr<TAsset> live = manager ? manager->FindAsset(name) : nullptr)
    {
        // A name held by another kind of asset ends the request here, so no second asset is
        // registered under it.
        std::shared_ptr<TContainerFile> container = AssetCast<TContainerFile>(live);
        if (!container)
        {
            LogWrite(str::Format("CreateContainerFile: %s names an asset that is no scene", name.CStr()));
            return nullptr;
        }
        if (wait)
            WaitForLoad(container);
        return container;
    }

    std::shared_ptr<TContainerFileImpl> container;
    // ".p3d" is tested first, so a name holding both marks becomes a TP3dFile.
    if (name.Find(str(kP3dMark)) >= 0)
        container = std::make_shared<TP3dFile>(name);
    else if (name.Find(str(kDaeMark)) >= 0)
        container = std::make_shared<TDaeFile>(name);
    if (container)
    {
        // Without a manager the container is still made and loaded, but nobody else can find it by
        // name.
        if (manager)
            manager->RegisterAsset(name, container, false);
        if (wait)
            container->EnsureLoaded();
        else
            container->QueueLoad();
        return container;
    }

    // Whatever the general loader makes of the name was made (and queued) by its own factory: it is
    // only waited for here, never queued again.
    if (!manager)
        return nullptr;
    std::shared_ptr<TContainerFile> loaded = AssetCast<TContainerFile>(manager->LoadAsset(name, wait, false));
    if (!loaded)
        return nullptr;
    manager->RegisterAsset(name, loaded, false);
    if (wait)
        WaitForLoad(loaded);
    return loaded;
}

void RegisterContainerFileFactory(TAssetManager* manager)
{
    if (!manager)
        return;
    manager->SetFactory(kP3dExtension, &MakeContainerFile, &FindContainerPart);
    manager->SetFactory(kDaeExtension, &MakeContainerFile, &FindContainerPart);
}

std::shared_ptr<TAsset> FindContainerPart(const std::shared_ptr<TAsset>& container, const str& text)
{
    std::shared_ptr<TContainerFile> scene = AssetCast<TContainerFile>(container);
    if (!scene)
        return nullptr;
    // Objects carry their own names; the brackets belong to the request.
    str objectName = text;
    // Each bracket comes off on its own, so "<Hull>", "Hull>" and "Hull" all ask for "Hull". The
    // second emptiness test matters for a lone "<", which leaves nothing to index.
    if (objectName.IsNotEmpty() && objectName.CharAt(0) == kPartOpen)
        objectName = objectName.Substr(1);
    if (objectName.IsNotEmpty() && objectName.CharAt(objectName.Length() - 1) == kPartClose)
        objectName = objectName.Substr(0, objectName.Length() - 1);
    return scene->FindAny(objectName);
}

str GetSceneObjectName(const str& baseName, const str& objectName)
{
    return baseName + str("<") + objectName + str(">");
}

str GetSubObjectName(const str& name)
{
    const int32_t open = name.FindChar(kPartOpen, kStrBackward);
    if (open < 0)
        return str();
    const int32_t close = name.FindChar(kPartClose, kStrBackward);
    // A ">" before the last "<" does not close it: "a>b<Hull" has open 3 and close 1, so end is
    // the length 8 and the four characters "Hull" remain.
    const int32_t end = close > open ? close : name.Length();
    return name.Substr(open + 1, end - open - 1);
}

} // namespace KW50
