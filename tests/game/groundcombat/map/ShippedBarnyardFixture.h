#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TColor.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/TilesetAtlas.h"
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
    static constexpr const char* kMapName = "farm/barnyard";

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

private:
    std::optional<ScopedCurrentFolder> m_repository;
};

} // namespace Skarvelans
