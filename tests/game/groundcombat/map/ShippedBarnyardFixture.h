#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TColor.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/map/LightFunctors.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/map/PlaceTileMap.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace Skarvelans
{

// The bundled farm tile set and barnyard map, loaded by the engine over an offscreen OpenGL window of
// kWidth x kHeight pixels, with the battle's definition and tile-map caches.
class ShippedBarnyardGlTest : public KW50::EngineWindowTest
{
protected:
    static constexpr int32_t kWidth = 160;
    static constexpr int32_t kHeight = 120;
    static constexpr const char* kMapName = "farm/building/barn/barnyard";

    void SetUp() override
    {
        StartEngine(kWidth, kHeight, false);
        // The file table over the repository's own assets folder; its paths are relative to the root.
        m_repository.emplace(RepositoryPath("").string());
        KW50::ClearFileTable();
        KW50::InitFileTable();
        spectres = std::make_unique<CSpectreContainer>();
        tileMaps = std::make_unique<CTileMapContainer>();
    }
    void TearDown() override
    {
        GetTilesetAtlasCache().clear();
        tileMaps.reset();
        spectres.reset();
        KW50::EngineWindowTest::TearDown();
        m_repository.reset();
    }

    std::unique_ptr<CSpectreContainer> spectres;
    std::unique_ptr<CTileMapContainer> tileMaps;

    // The barnyard placed on a battle map of the window, with the atlas pages loaded; null when the map
    // cannot be read.
    std::unique_ptr<CBattleMap> PlaceBarnyard(RecordingGroundCombatWindow& window)
    {
        LoadTilesetAtlas("");
        if (GetTilesetAtlasCache().empty())
        {
            ADD_FAILURE() << "no tileset atlas: run from the build folder";
            return nullptr;
        }
        for (const std::shared_ptr<KW50::TTexture>& page : GetTilesetAtlasCache().front().pages)
            page->LoadNow();
        const CTileMap* tiles = tileMaps->Get(kMapName);
        if (!tiles)
            return nullptr;
        auto map = std::make_unique<CBattleMap>(tiles->width, tiles->height, &window);
        PlaceTileMap(*map, *tiles, *spectres);
        return map;
    }

    // Draws the map with the map point `at` put on the screen point `on`, and reads the frame back.
    static std::vector<uint32_t> DrawMap(CBattleMap& map, const KW50::TVec2& at, const KW50::TVec2& on)
    {
        const KW50::TVec2 offset(on.x - at.x, on.y - at.y);
        const KW50::TRect view(static_cast<int32_t>(-offset.x), static_cast<int32_t>(-offset.y),
                               static_cast<int32_t>(-offset.x) + kWidth,
                               static_cast<int32_t>(-offset.y) + kHeight);
        KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
        std::vector<uint32_t> frame;
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->PushClipRect(KW50::TRect(0, 0, kWidth, kHeight));
        renderer->Begin2d();
        renderer->FillRect(KW50::TRect(0, 0, kWidth, kHeight), KW50::TColor(0.0f, 0.0f, 0.0f, 1.0f));
        map.Draw(KW50::TDrawSpec(offset, 1.0f, 1.0f, 0), view);
        renderer->End2d();
        renderer->PopClipRect();
        EXPECT_TRUE(KW50::TRenderer::GetDevice()->ReadPixels(KW50::TRect(0, 0, kWidth, kHeight), frame));
        renderer->EndDraw(true);
        return frame;
    }

    // Night falls on the map: the window gets a sight grid, the player has explored the ground and has all
    // of it in sight, and the reset darkens it.
    static void MakeNight(RecordingGroundCombatWindow& window, CBattleMap& map)
    {
        map.night = 1;
        map.viewedLevel = 0;
        window.visionGrid = std::make_unique<CVisionGrid>(map.width * 3, map.height * 3);
        for (int32_t level = 0; level < map.GetLevelCount(); ++level)
            window.visionGrid->AddLevel();
        CVisionGrid& grid = *window.visionGrid;
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
                map.GetCell(0, y, x).flags[0] = map.GetCell(0, y, x).flags[1] = 1;
        for (int32_t y = 0; y < grid.GetHeight(); ++y)
            for (int32_t x = 0; x < grid.GetWidth(); ++x)
                grid.CellMarks(0, x, y).seenFlags[0] = grid.CellMarks(0, x, y).seenFlags[1] = 1;
        map.ResetPlayerVisibility(KW50::TRect(0, 0, map.width, map.height));
    }

    // Spreads a light of the radius (tiles) from the tile and lights what the player sees of it, as the
    // window's refresh of the player's sight does; false when the walk cannot run.
    static bool ShineLight(RecordingGroundCombatWindow& window, CBattleMap& map, int32_t level,
                           const KW50::TPoint& tile, int32_t radius)
    {
        if (!window.visionGrid)
            return false;
        tLevelFields fields;
        SizeLevelFields(fields, map.GetLevelCount(), radius);
        if (!map.SpreadLight(tile, level, radius, 0.0f, 360.0f, fields))
            return false;
        tLightPlayerSight light{map, *window.visionGrid};
        return ApplyAreaWalk(map, tile, radius, fields, light);
    }

private:
    std::optional<ScopedCurrentFolder> m_repository;
};

// The barnyard as the map of a battle in a recording window, with the shipped configuration and gas types.
class ShippedBarnyardBattleGlTest : public ShippedBarnyardGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardGlTest::SetUp();
        config =
            std::make_unique<CConfig>(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
        gases = std::make_unique<CGasTypeManager>("assets/gas_gc.xml");
        window = std::make_unique<RecordingGroundCombatWindow>();
        window->battleMap = PlaceBarnyard(*window);
        ASSERT_NE(window->battleMap, nullptr);
        map = window->battleMap.get();
    }
    void TearDown() override
    {
        // The objects and the map's lamps still call the window while they go.
        if (window)
        {
            window->objectTree->ReleaseChildren();
            window->battleMap.reset();
        }
        window.reset();
        gases.reset();
        config.reset();
        ShippedBarnyardGlTest::TearDown();
    }
    // The player sees every cell of the ground.
    void SeeTheGround()
    {
        for (int32_t y = 0; y < map->height; ++y)
            for (int32_t x = 0; x < map->width; ++x)
                map->GetCell(0, y, x).flags[2] = 1;
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CGasTypeManager> gases;
    std::unique_ptr<RecordingGroundCombatWindow> window;
    CBattleMap* map = nullptr;
};

} // namespace Skarvelans
