#include "engine/render/ImageFiles.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "tests/game/groundcombat/controller/maps/CraftSiteLoader.h"
#include "tests/game/groundcombat/controller/maps/MapAssemblyDump.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace FarmSceneGlTestFile
{
namespace
{

using KW50::str;

constexpr uint32_t kFarmSeed = 20261215;
constexpr char kLevelMap[] = "farm/homestead";
// The stored assembly of kLevelMap with a landed light scout and the carrack for kFarmSeed. After a
// deliberate change to the assembly, the maps or the random draws, write it anew by running this suite
// with SKARVELANS_WRITE_MAP_DUMP=1 from the build folder, and review the difference before committing.
constexpr char kStoredDump[] = "tests/data/maps/homestead_lightscout_carrack.txt";

// The bundled homestead assembled for a UFO site of a landed light scout reached by the carrack, on an
// offscreen OpenGL window.
class FarmSceneGlTest : public ShippedBarnyardGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardGlTest::SetUp();
        config =
            std::make_unique<CConfig>(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
        gases = std::make_unique<CGasTypeManager>("assets/gas_gc.xml");
        window = std::make_unique<RecordingGroundCombatWindow>();
        LoadTilesetAtlas("");
        for (const std::shared_ptr<KW50::TTexture>& page : GetTilesetAtlasCache().front().pages)
            page->LoadNow();
        loader = std::make_unique<CMapLoader>(kFarmSeed);
        ASSERT_TRUE(loader->LoadLevelMap(kLevelMap));
        ASSERT_TRUE(PrepareCraftSite(*loader, {"airplane.alien.lightscout", tLayerSlot::kStatusLanded, 0},
                                     {"airplane.human.carrack", 0, tLayerSlot::kOrientationNE}));
        window->CreateGrids(loader->width, loader->height);
        ASSERT_TRUE(loader->BuildScene("farm"));
        map = window->battleMap.get();
    }
    void TearDown() override
    {
        loader.reset();
        if (window)
        {
            window->objectTree->ReleaseChildren();
            window->aiBlackboard.reset();
            window->visionGrid.reset();
            window->movementGrid.reset();
            window->battleMap.reset();
        }
        window.reset();
        gases.reset();
        config.reset();
        ShippedBarnyardGlTest::TearDown();
    }

    // The first cell of level 0 whose anchored sprite passes the test and whose picture nothing standing
    // covers near its tile's point: no other standing object in its own cell or in the cells in front of
    // it, (x, y + 1) and (x + 1, y + 1); at (x + 1, y) only the same object (a wall continuing along the
    // same side leaves the picture free).
    std::shared_ptr<CTileSprite> FindUncovered(const std::function<bool(const CTileSprite&)>& wanted) const
    {
        for (int32_t y = 0; y + 1 < map->height; ++y)
            for (int32_t x = 0; x + 1 < map->width; ++x)
            {
                std::shared_ptr<CTileSprite> found;
                for (const auto& sprite : map->GetCell(0, y, x).sprites)
                    if (sprite->tile == KW50::TPoint(x, y) && sprite->definition && wanted(*sprite))
                        found = sprite;
                if (found && !Covers(x, y, *found, nullptr) && !Covers(x, y + 1, *found, nullptr) &&
                    !Covers(x + 1, y + 1, *found, nullptr) && !Covers(x + 1, y, *found, found->definition))
                    return found;
            }
        return nullptr;
    }
    // Whether the cell holds a standing object other than the sprite and not of the allowed definition.
    bool Covers(int32_t x, int32_t y, const CTileSprite& own, const CSpectre* allowed) const
    {
        for (const auto& sprite : map->GetCell(0, y, x).sprites)
            if (sprite.get() != &own && sprite->GetDepth() > map->maxBaseLayer &&
                (!allowed || sprite->definition != allowed))
                return true;
        return false;
    }

    // The picture's pixel (B, G, R) at the offset from its pivot: from the farm atlas page for a picture
    // packed there, else from its own file. Empty when the pixel is not fully opaque.
    static std::vector<int> PicturePixel(const CTileSprite& sprite, int32_t dx, int32_t dy)
    {
        const tSpectreState* state = sprite.definition->GetDefaultState();
        bool inAtlas = false;
        for (const tTilesetAtlas& atlas : GetTilesetAtlasCache())
            for (const std::shared_ptr<KW50::TTexture>& page : atlas.pages)
                inAtlas = inAtlas || page == sprite.GetImage();
        const str file = inAtlas ? str("tiles/farm/atlas00.png") : state->image;
        uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
        if (!KW50::LoadPngImage(file, pixels, width, height, hasAlpha))
            return {};
        // A picture of its own has its whole file as the source rectangle.
        const int x = sprite.sourceRect.left + state->pivotX + dx;
        const int y = sprite.sourceRect.top + state->pivotY + dy;
        std::vector<int> pixel;
        if (x >= 0 && y >= 0 && x < width && y < height)
        {
            const uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
            if (p[3] == 255)
                pixel = {p[2], p[1], p[0]};
        }
        KW50::FreePixels(pixels, file);
        return pixel;
    }

    // Whether the frame shows the sprite's picture at the offset from its tile's point, drawn alone on
    // level 0 with everything revealed in full light.
    bool ShowsPicture(const CTileSprite& sprite, int32_t dx, int32_t dy)
    {
        const std::vector<int> expected = PicturePixel(sprite, dx, dy);
        EXPECT_FALSE(expected.empty()) << sprite.definition->GetId().CStr();
        const KW50::TVec2 on(80.0f, 90.0f);
        const std::vector<uint32_t> frame =
            DrawMap(*map, map->TileToScreen(0, sprite.tile.x, sprite.tile.y), on);
        const uint32_t drawn = frame.at(static_cast<size_t>((static_cast<int32_t>(on.y) + dy) * kWidth +
                                                            static_cast<int32_t>(on.x) + dx));
        const int got[3] = {int(drawn >> 16 & 0xff), int(drawn >> 8 & 0xff), int(drawn & 0xff)};
        for (size_t c = 0; c < expected.size(); ++c)
            if (std::abs(got[c] - expected[c]) > 2)
                return false;
        return !expected.empty();
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CGasTypeManager> gases;
    std::unique_ptr<RecordingGroundCombatWindow> window;
    std::unique_ptr<CMapLoader> loader;
    CBattleMap* map = nullptr;
};

TEST_F(FarmSceneGlTest, TheAssembledFarmDrawsItsGroundTheUfoHullAndTheWalls)
{
    // The assembly leaves everything unseen and dark; the player now sees all of level 0 by day.
    map->viewedLevel = 0;
    for (int32_t y = 0; y < map->height; ++y)
        for (int32_t x = 0; x < map->width; ++x)
            for (const auto& sprite : map->GetCell(0, y, x).sprites)
            {
                sprite->SetVisible(true);
                sprite->SetBrightness(1.0f);
            }

    const auto named = [](const char* prefix)
    {
        return [prefix](const CTileSprite& sprite)
        { return std::string(sprite.definition->GetFileName().CStr()).rfind(prefix, 0) == 0; };
    };
    const struct
    {
        const char* what;
        const char* prefix;
        int32_t dx, dy;
    } pictures[] = {
        {"farm ground", "farm/grass", 0, -18},
        {"the light scout's hull", "craft/alien_hull-o0", 18, -26},
        {"a farm wall", "farm/wall-o0", 18, -26},
        {"the carrack's hull", "craft/carrack_hull-o0", 18, -26},
    };
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE(picture.what);
        const std::shared_ptr<CTileSprite> sprite = FindUncovered(named(picture.prefix));
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(ShowsPicture(*sprite, picture.dx, picture.dy))
            << "at " << sprite->tile.x << ", " << sprite->tile.y;
    }
    // The hull stands inside the UFO's area, where the assembly placed the scout.
    const std::shared_ptr<CTileSprite> hull = FindUncovered(named("craft/alien_hull"));
    ASSERT_NE(hull, nullptr);
    EXPECT_GE(hull->tile.x, window->ufoArea[0]);
    EXPECT_LT(hull->tile.x, window->ufoArea[0] + window->ufoArea[2]);
    EXPECT_GE(hull->tile.y, window->ufoArea[1]);
    EXPECT_LT(hull->tile.y, window->ufoArea[1] + window->ufoArea[3]);
}

TEST_F(FarmSceneGlTest, TheSeedAssemblesTheStoredStampsInteriorsTeleportersAndSpawnLists)
{
    const std::string dump = DumpAssembly(*loader, *window);
    const std::filesystem::path stored = RepositoryPath(kStoredDump);
    if (const char* write = std::getenv("SKARVELANS_WRITE_MAP_DUMP"); write && *write)
    {
        std::filesystem::create_directories(stored.parent_path());
        std::ofstream(stored, std::ios::binary) << dump;
    }
    EXPECT_EQ(dump, ReadWholeFile(stored.string()).value_or("(no stored dump)"));
    // The dump is not empty of what it is meant to show.
    EXPECT_NE(dump.find("targetTileMap"), std::string::npos);
    EXPECT_NE(dump.find("spawn point"), std::string::npos);
}

} // namespace
} // namespace FarmSceneGlTestFile
} // namespace Skarvelans
