#pragma once

// The farm battle of the battle-map benchmarks: a map of 80 x 80 tiles on 4 levels filled from the farm
// tile set on the null back end, with a 1024 x 768 view over its middle. Reads the repository's assets, so
// the benchmarks run from the repository's top folder (tools/bench does).

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/TilesetAtlas.h"

#include <memory>

namespace farm_battle
{

using namespace KW50;
using namespace Skarvelans;

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kMapSide = 80;
constexpr int32_t kLevels = 4;
constexpr int32_t kFloorLayer = 0;
constexpr int32_t kStandingLayer = 1;

// Fills the map from the farm set: grass on the ground and planks above, a wall on every third tile
// turning through its four sides, and crates, barrels and tall grass between them. False when a definition
// of the set is missing (the benchmark runs from the repository's top folder).
inline bool FillFarmMap(CBattleMap& map, CSpectreContainer& spectres)
{
    static constexpr const char* kWalls[] = {"farm/wall-o0", "farm/wall-o1", "farm/wall-o2", "farm/wall-o3"};
    static constexpr const char* kProps[] = {"farm/crate", "farm/barrel_fuel", "farm/tallgrass"};
    bool complete = true;
    const auto place = [&](const char* name, int32_t layer, int32_t level, int32_t x, int32_t y)
    {
        CSpectre* definition = spectres.Get(name);
        if (!definition)
        {
            complete = false;
            return;
        }
        map.PlaceSprite(true, true,
                        CreateTileSprite(nullptr, nullptr, definition, CTileSprite::kKindMapTile, layer, level,
                                         {x, y}, true));
    };
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
            {
                const int32_t index = y * map.width + x;
                place(level == 0 ? "farm/grass" : "farm/upperfloor", kFloorLayer, level, x, y);
                if (index % 3 == 0)
                    place(kWalls[(index / 3) % 4], kStandingLayer, level, x, y);
                else if (index % 7 == 1)
                    place(kProps[(index / 7) % 3], kStandingLayer, level, x, y);
            }
    return complete;
}

// The engine on the null device, the farm atlas loaded and the map filled: grass on the ground and planks
// above, a wall on every third tile turning through its four sides, and crates, barrels and tall grass
// between them.
class FarmBattle
{
public:
    FarmBattle()
    {
        // The engine moved into the program's folder; the assets are those of the folder started in.
        RestoreStartupFolder();
        ClearFileTable();
        InitFileTable();
        LoadTilesetAtlas("");
        m_spectres = std::make_unique<CSpectreContainer>();
        map = std::make_unique<CBattleMap>(kMapSide, kMapSide, nullptr);
        Fill();
    }
    ~FarmBattle()
    {
        map.reset();
        m_spectres.reset();
        GetTilesetAtlasCache().clear();
    }
    FarmBattle(const FarmBattle&) = delete;
    FarmBattle& operator=(const FarmBattle&) = delete;

    // Whether the farm set was found (the benchmark runs from the repository's top folder).
    bool IsComplete() const { return m_complete; }

    void DrawFrame()
    {
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->BeginDraw();
        renderer->Begin2d();
        map->Draw(m_camera, m_view);
        renderer->End2d();
        renderer->EndDraw(true);
    }

    void MarkEveryLayerDirty()
    {
        for (const std::unique_ptr<tMapLevel>& level : map->levels)
            for (auto& [number, layer] : level->layers)
                layer.dirty = 1;
    }

    std::unique_ptr<CBattleMap> map;

private:
    void Fill()
    {
        m_complete = FillFarmMap(*map, *m_spectres);
        // The view over the middle of the map, which the camera puts at the screen's top-left corner.
        const TVec2 middle = map->TileToScreen(0, kMapSide / 2, kMapSide / 2);
        m_view = TRect(static_cast<int32_t>(middle.x) - kScreenWidth / 2,
                       static_cast<int32_t>(middle.y) - kScreenHeight / 2,
                       static_cast<int32_t>(middle.x) + kScreenWidth / 2,
                       static_cast<int32_t>(middle.y) + kScreenHeight / 2);
        m_camera = TDrawSpec(TVec2(static_cast<float>(-m_view.left), static_cast<float>(-m_view.top)), 1.0f,
                             1.0f, 0);
    }

    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    std::unique_ptr<CSpectreContainer> m_spectres;
    TDrawSpec m_camera{TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0};
    TRect m_view;
    bool m_complete = true;
};

} // namespace farm_battle
