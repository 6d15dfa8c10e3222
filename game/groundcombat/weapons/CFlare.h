#pragma once

#include "game/groundcombat/weapons/IGameObject.h"

#include <memory>

namespace Skarvelans
{

class CTileSprite;

// A burning flare lying on the battle map, shown by its tile sprite.
class CFlare : public IGameObject
{
public:
    bool IsKindOf(int32_t kind, IGameObject** out) override { return IsKindOfType(kTypeFlare, kind, out); }
    int32_t GetTypeId() const override { return kTypeFlare; }

    // Whether the player's side sees the flare's cell.
    virtual void OnCellVisibility(bool visible) = 0;
    virtual void SetBrightness(float lightLevel) = 0;

    std::shared_ptr<CTileSprite> sprite;
};

} // namespace Skarvelans
