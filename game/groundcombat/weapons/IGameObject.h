#pragma once

#include <cstdint>

namespace Skarvelans
{

// An object that acts on the battlefield over several frames and is not a unit or an item: projectiles,
// thrown ammunition, fires and smoke clouds. Each class answers a type query by its type id.
class IGameObject
{
public:
    // Type ids; every object is of kind kTypeAny.
    static constexpr int32_t kTypeAny = 0;
    static constexpr int32_t kTypeFireSmoke = 1;
    static constexpr int32_t kTypeFlare = 7;

    IGameObject() = default;
    IGameObject(const IGameObject&) = delete;
    IGameObject& operator=(const IGameObject&) = delete;
    virtual ~IGameObject() = default;

    // True when the object is of the kind; it then hands itself out through out (when not null).
    virtual bool IsKindOf(int32_t kind, IGameObject** out)
    {
        if (kind != kTypeAny)
            return false;
        if (out)
            *out = this;
        return true;
    }
    virtual int32_t GetTypeId() const { return kTypeAny; }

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
};

} // namespace Skarvelans
