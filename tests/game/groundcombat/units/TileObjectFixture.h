#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"

#include <functional>
#include <memory>
#include <vector>

namespace Skarvelans
{

// Tile objects of one tile for the tests: each has its own definition, whose states "default", "open",
// "damaged" and "destroyed" (10 hit points each) take the test's style, and stands on level 0 of the map
// in draw layer 1. The definitions are kept here and must outlive the sprites.
class TestTileObjects
{
public:
    std::shared_ptr<CTileSprite> Place(CBattleMap& map, const KW50::TPoint& tile,
                                       const std::function<void(tSpectreState&)>& style)
    {
        auto& definition = definitions.emplace_back(std::make_unique<CSpectre>("object", "object.png", 1, 1));
        for (const char* name : {"default", "open", "damaged", "destroyed"})
        {
            tSpectreState state;
            state.hp = kHitPoints;
            style(state);
            definition->AddState(name, state);
        }
        return CreateTileSprite(&map, nullptr, definition.get(), CTileSprite::kKindMapTile, kLayer, 0, tile,
                                false);
    }

    static constexpr int32_t kHitPoints = 10;
    static constexpr int32_t kLayer = 1;
    std::vector<std::unique_ptr<CSpectre>> definitions;
};

} // namespace Skarvelans
