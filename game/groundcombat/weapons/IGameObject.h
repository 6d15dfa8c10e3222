#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class SaveFile;

// An object that acts on the battlefield over several frames and is not a unit or an item: projectiles,
// thrown ammunition, flame and melee attacks, fires and smoke clouds. Objects form a tree under the combat
// window's root: a parent's child list holds the shared references that own its children, a child knows its
// parent by a plain pointer. An object made with a parent is attached to it by its constructor, so it is made
// with new and from then on belongs to the parent's list. Each class answers a type query by its type id,
// which also begins its record in a saved battle. One thread at a time (the battle frame, or the loader
// thread while it restores a saved battle).
class IGameObject : public std::enable_shared_from_this<IGameObject>
{
public:
    // Type ids; every object is of kind kTypeAny, and the two bullet classes also of kTypeBulletBase.
    static constexpr int32_t kTypeAny = 0;
    static constexpr int32_t kTypeFireSmoke = 1;
    static constexpr int32_t kTypeBulletBase = 2;
    static constexpr int32_t kTypeBullet = 3;
    static constexpr int32_t kTypeRocketBullet = 4;
    static constexpr int32_t kTypeGrenade = 5;
    static constexpr int32_t kTypeGasGrenade = 6;
    static constexpr int32_t kTypeFlare = 7;
    static constexpr int32_t kTypeExplosive = 8;
    // One more than the highest type id.
    static constexpr int32_t kTypeIdCount = 9;

    using TObjectList = std::vector<std::shared_ptr<IGameObject>>;

    // Attaches the object at the end of the parent's list (kept stably sorted by updateOrder); a root has
    // no parent.
    explicit IGameObject(IGameObject* parentObject = nullptr);
    IGameObject(const IGameObject&) = delete;
    IGameObject& operator=(const IGameObject&) = delete;

    // The object's own work for one frame; the answer is not read.
    virtual bool Step(float) { return true; }
    // Releases the children, the last first.
    virtual ~IGameObject();
    // True when the object is of the kind; it then hands itself out through out (when not null). Both
    // forms answer alike.
    virtual bool IsKindOf(int32_t kind, const IGameObject** out) const;
    virtual bool IsKindOf(int32_t kind, IGameObject** out)
    {
        if (kind != kTypeAny)
            return false;
        if (out)
            *out = this;
        return true;
    }
    virtual int32_t GetTypeId() const { return kTypeAny; }
    // Steps the object, then updates the children it had before, then releases those that are finished
    // (also ones attached during this update). False, doing nothing, while the object is not active.
    virtual bool Update(float dt);
    // Writes the object's record: its type id as a uint32, then what the class adds.
    virtual void Save(SaveFile& file) const;
    // Reads the rest of the record (the type id has been read); false when the record is cut short or
    // damaged.
    virtual bool Load(SaveFile&) { return true; }

    // Takes the child's entry out of the list (found by identity), releasing that reference; false when the
    // child is not in the list. The child keeps its parent pointer.
    bool Detach(const IGameObject* child);
    // Releases every child, the last entry first, and empties the list.
    void ReleaseChildren();
    // A copy of the child list: nothing in it is destroyed while the copy is held.
    TObjectList GetChildren() const { return children; }

    // Not owning; null for the root.
    IGameObject* parent = nullptr;
    TObjectList children;
    // While 0 the object neither steps nor updates its children.
    uint8_t active = 1;
    // The child list stays stably sorted by it, ascending; nothing changes it, so the newest child is last.
    int32_t updateOrder = 0;
    // Set when the object is done; its parent then releases it at the end of an update.
    uint8_t finished = 0;

protected:
    // The type query of a class of the type id: its own id, else what the base answers.
    bool IsKindOfType(int32_t ownType, int32_t kind, IGameObject** out)
    {
        if (kind != ownType)
            return IGameObject::IsKindOf(kind, out);
        if (out)
            *out = this;
        return true;
    }

private:
    void Attach(IGameObject& child);
};

} // namespace Skarvelans
