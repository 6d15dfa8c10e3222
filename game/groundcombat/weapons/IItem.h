#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class CTileSprite;

// An item in a unit's slot or lying on a tile of the battle map: a weapon, a clip, other equipment or a
// corpse. On the ground it sits in its cell's item list, which owns it, and shows through its ground
// sprite.
class IItem
{
public:
    // The explosive charge: the only kind that the timer and detonation concern.
    static constexpr int32_t kKindExplosive = 5;

    IItem() = default;
    IItem(const IItem&) = delete;
    IItem& operator=(const IItem&) = delete;
    virtual ~IItem() = default;

    // Moves an item that lies on the ground to another cell.
    virtual void MoveTo(int32_t level, const KW50::TPoint& tile) = 0;
    virtual void SetTimer(int32_t turns) = 0;
    // Makes the item explode, which takes it off the ground; false when it did not.
    virtual bool Detonate() { return false; }

    // The item's picture on the map; null until made.
    std::shared_ptr<CTileSprite> groundSprite;
    int32_t kind = 0;
};

} // namespace Skarvelans
