#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/weapons/IGameObject.h"

#include <memory>

namespace Skarvelans
{

class CTileSprite;
struct tGasType;

// A fire or a smoke cloud standing in a cell of the battle map, shown by its tile sprite.
class CFireSmoke : public IGameObject
{
public:
    // The kind of a burning fire, which movement goes round; other kinds are smoke.
    static constexpr int32_t kKindFire = 1;

    bool IsKindOf(int32_t kind, IGameObject** out) override
    {
        return IsKindOfType(kTypeFireSmoke, kind, out);
    }
    int32_t GetTypeId() const override { return kTypeFireSmoke; }

    // Whether the player's side sees the object's cell.
    virtual void SetSeen(bool seen) = 0;
    virtual void SetLight(float lightLevel) = 0;
    // Moves the object to another cell of the map, with its sprite.
    virtual void MoveTo(const KW50::TPoint& tile, int32_t level) = 0;

    std::shared_ptr<CTileSprite> sprite;
    int32_t kind = 0;
    // The gas of a gas cloud; null for fire and for smoke without a gas type.
    const tGasType* gasType = nullptr;
};

} // namespace Skarvelans
