#include "game/groundcombat/weapons/IGameObject.h"

#include "game/campaign/SaveFile.h"

#include <algorithm>

namespace Skarvelans
{

IGameObject::IGameObject(IGameObject* parentObject)
{
    if (parentObject)
        parentObject->Attach(*this);
}

IGameObject::~IGameObject()
{
    ReleaseChildren();
}

bool IGameObject::IsKindOf(int32_t kind, const IGameObject** out) const
{
    // The query hands out nothing but the object itself, so the one answer of the classes serves both
    // forms.
    IGameObject* self = nullptr;
    if (!const_cast<IGameObject*>(this)->IsKindOf(kind, &self))
        return false;
    if (out)
        *out = self;
    return true;
}

void IGameObject::Attach(IGameObject& child)
{
    child.parent = this;
    // The list's entry is the object's first owner.
    children.push_back(std::shared_ptr<IGameObject>(&child));
    auto byOrder = [](const std::shared_ptr<IGameObject>& a, const std::shared_ptr<IGameObject>& b)
    { return a->updateOrder < b->updateOrder; };
    if (!std::is_sorted(children.begin(), children.end(), byOrder))
        std::stable_sort(children.begin(), children.end(), byOrder);
}

bool IGameObject::Detach(const IGameObject* child)
{
    auto found =
        std::find_if(children.begin(), children.end(),
                     [child](const std::shared_ptr<IGameObject>& entry) { return entry.get() == child; });
    if (found == children.end())
        return false;
    children.erase(found);
    return true;
}

void IGameObject::ReleaseChildren()
{
    for (auto entry = children.rbegin(); entry != children.rend(); ++entry)
        entry->reset();
    children.clear();
}

bool IGameObject::Update(float dt)
{
    if (!active)
        return false;
    Step(dt);
    {
        // Children attached while this loop runs wait for the next frame; the copy keeps every child of the
        // loop alive whatever the others do.
        const TObjectList updating = children;
        for (const std::shared_ptr<IGameObject>& child : updating)
            child->Update(dt);
    }
    std::vector<size_t> done;
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (children[i]->finished)
            done.push_back(i);
    }
    // From the last position backwards, so that the earlier positions stay valid.
    for (auto position = done.rbegin(); position != done.rend(); ++position)
    {
        std::shared_ptr<IGameObject> child = children[*position];
        if (child->parent)
            child->parent->Detach(child.get());
    }
    return true;
}

void IGameObject::Save(SaveFile& file) const
{
    file.WriteUInt32(static_cast<uint32_t>(GetTypeId()));
}

} // namespace Skarvelans
