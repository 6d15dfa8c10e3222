#include "engine/foundation/FileTable.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/map/LightFunctors.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ShippedFarmTilesGlTestFile
{
namespace
{

using KW50::str;

// The farm pictures that lie beside the atlas page rather than on it.
const std::set<std::string> kLoosePictures = {"tiles/farm/haybale.png", "tiles/farm/roof_barn.png"};

// The barnyard's own checks: the layer names its map file uses.
class ShippedFarmTilesGlTest : public ShippedBarnyardGlTest
{
protected:
    // Every layer attribute value of the map file, as written.
    static std::set<std::string> LayerNames()
    {
        TiXmlDocument document;
        EXPECT_TRUE(KW50::LoadXmlDocument(document, str("assets/maps/farm/building/barn/barnyard.xml")));
        std::set<std::string> names;
        const TiXmlElement* root = document.RootElement();
        for (const TiXmlElement* level = root->FirstChildElement("level"); level;
             level = level->NextSiblingElement("level"))
            for (const TiXmlElement* row = level->FirstChildElement("row"); row;
                 row = row->NextSiblingElement("row"))
                for (const TiXmlElement* cell = row->FirstChildElement("cell"); cell;
                     cell = cell->NextSiblingElement("cell"))
                    for (const TiXmlAttribute* a = cell->FirstAttribute(); a; a = a->Next())
                        if (std::string(a->Name()).rfind("layer", 0) == 0)
                            names.insert(a->Value());
        return names;
    }
};

TEST_F(ShippedFarmTilesGlTest, TheBarnyardFindsEveryDefinitionAndEveryPicture)
{
    LoadTilesetAtlas("");
    ASSERT_EQ(GetTilesetAtlasCache().size(), 1u);
    const tTilesetAtlas& farm = GetTilesetAtlasCache().front();
    ASSERT_EQ(farm.pages.size(), 1u);

    const CTileMap* map = tileMaps->Get(kMapName);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width, 12);
    EXPECT_EQ(map->height, 12);
    ASSERT_EQ(map->levels.size(), 2u);
    EXPECT_EQ(map->levels[0][0][0].spawnPoint, -1) << "the squad starts in the dropship, not in a yard";
    EXPECT_EQ(map->levels[0][6][1].vehiclePoint, -1);
    EXPECT_TRUE(map->levels[0][5][5].isTargetPoint);
    EXPECT_EQ(map->levels[0][5][5].insideId, 1);
    ASSERT_EQ(map->levels[1][4][4].layers.at(0).size(), 1u);
    EXPECT_EQ(map->levels[1][4][4].layers.at(0)[0]->GetId(), str("farm.upperfloor"));
    EXPECT_TRUE(map->levels[1][0][0].layers.empty());
    // The barn is roofed on level 1 round its loft, walls included.
    for (const auto& [x, y] : {std::pair{3, 3}, {7, 3}, {3, 5}, {7, 7}, {5, 7}})
    {
        ASSERT_EQ(map->levels[1][y][x].layers.count(1), 1u) << x << ", " << y;
        ASSERT_EQ(map->levels[1][y][x].layers.at(1).size(), 1u) << x << ", " << y;
        EXPECT_EQ(map->levels[1][y][x].layers.at(1)[0]->GetId(), str("farm.roof_barn")) << x << ", " << y;
    }

    const std::set<std::string> names = LayerNames();
    EXPECT_GE(names.size(), 14u);
    for (const std::string& name : names)
    {
        const CSpectre* spectre = spectres->Get(name.c_str());
        ASSERT_NE(spectre, nullptr) << name;
        for (const auto& [stateName, state] : spectre->GetStates())
        {
            if (state.image.IsEmpty())
                continue;
            KW50::TRect rect;
            std::shared_ptr<KW50::TTexture> texture = FindTilesetImage(state.image, rect);
            ASSERT_NE(texture, nullptr) << name << " " << stateName.CStr();
            // Only the loose pictures lie outside the atlas.
            EXPECT_EQ(texture == farm.pages[0], !kLoosePictures.count(state.image.CStr())) << state.image.CStr();
            EXPECT_EQ(rect.right - rect.left, 72) << state.image.CStr();
        }
    }
    EXPECT_EQ(spectres->Get("farm/door")->GetState("open")->doorSound, str("Default"));
    EXPECT_EQ(spectres->Get("farm/wall-o3")->GetDefaultState()->orientation, 4);
    EXPECT_EQ(spectres->Get("farm/stairs")->stairs.toLevel, 1);
    const std::string log = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    EXPECT_EQ(log.find("Tile"), std::string::npos) << log;
}

// A level is drawn levelOffsetY pixels above the one below, so every wall, door and alien hull under a loft or
// a roof stands that high over its floor diamond, and what lies on the level above (a loft floor, a roof)
// keeps the floors' pivot: the roof rests on the walls instead of floating over them.
TEST_F(ShippedFarmTilesGlTest, WallsStandOneLevelHighAndTheLevelAboveRestsOnThem)
{
    RecordingGroundCombatWindow window;
    std::unique_ptr<CBattleMap> map = PlaceBarnyard(window);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->levelOffsetY, 100.0f);
    auto picture = [this](const char* name, int32_t& pivotY, int32_t& height)
    {
        const CSpectre* spectre = spectres->Get(name);
        ASSERT_NE(spectre, nullptr) << name;
        const tSpectreState* state = spectre->GetDefaultState();
        ASSERT_NE(state, nullptr) << name;
        KW50::TRect rect;
        ASSERT_NE(FindTilesetImage(state->image, rect), nullptr) << name;
        EXPECT_EQ(state->pivotX, 36) << name;
        pivotY = state->pivotY;
        height = rect.bottom - rect.top;
    };
    for (const char* name : {"farm/wall-o0", "farm/wall-o1", "farm/wall-o2", "farm/wall-o3", "farm/door",
                             "farm/window", "farm/stairs", "craft/alien_hull-o0", "craft/alien_hull-o1",
                             "craft/alien_hull-o2", "craft/alien_hull-o3", "craft/alien_door"})
    {
        int32_t pivotY = 0;
        int32_t height = 0;
        picture(name, pivotY, height);
        EXPECT_EQ(pivotY, height) << name;
        EXPECT_EQ(static_cast<float>(height - 36), map->levelOffsetY) << name;
    }
    for (const char* name : {"farm/upperfloor", "farm/roof_barn", "farm/roof_house", "craft/alien_roof"})
    {
        int32_t pivotY = 0;
        int32_t height = 0;
        picture(name, pivotY, height);
        EXPECT_EQ(height, 36) << name;
        EXPECT_EQ(pivotY, 36) << name;
    }
}

TEST_F(ShippedFarmTilesGlTest, TheRubbleTheGroundDecalsAndTheDebrisTheConfigurationNamesLoad)
{
    CConfig config(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
    std::vector<str> decals = config.damagedGroundTileOverlays;
    decals.insert(decals.end(), config.destroyedGroundTileOverlays.begin(),
                  config.destroyedGroundTileOverlays.end());
    EXPECT_GE(decals.size(), 3u);
    decals.push_back(str("tiles/rubble"));
    for (const str& name : decals)
    {
        const CSpectre* spectre = spectres->Get(name);
        ASSERT_NE(spectre, nullptr) << name.CStr();
        const tSpectreState* whole = spectre->GetDefaultState();
        const std::shared_ptr<KW50::TTexture> picture = GetModTexture(whole->image + "?alpha");
        ASSERT_NE(picture, nullptr) << name.CStr();
        EXPECT_EQ(picture->GetWidth(), 72) << name.CStr();
        // Anchored like the tiles: the pivot is the bottom corner of the floor diamond.
        EXPECT_EQ(whole->pivotX, 36) << name.CStr();
        EXPECT_EQ(whole->pivotY, picture->GetHeight()) << name.CStr();
    }

    const std::shared_ptr<CTileSprite> debris = CreateTileSprite(
        nullptr, nullptr, spectres->Get(config.propDestructionAnim), 4, 3, 0, {1, 1}, true);
    ASSERT_TRUE(debris->PlayAnimation(str("main")));
    EXPECT_EQ(debris->GetFrameCount(), 4);
    EXPECT_TRUE(debris->Update(0));
}

TEST_F(ShippedFarmTilesGlTest, ATileDrawnFromTheAtlasPageShowsItsPixels)
{
    LoadTilesetAtlas("Farm");
    KW50::TRect rect;
    std::shared_ptr<KW50::TTexture> page = FindTilesetImage("tiles/farm/grass_floor.png", rect);
    ASSERT_NE(page, nullptr);
    page->LoadNow();
    ASSERT_EQ(page->GetState(), KW50::TAsset::kLoaded);

    uint8_t* source = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    bool hasAlpha = false;
    ASSERT_TRUE(KW50::LoadPngImage("tiles/farm/atlas00.png", source, sourceWidth, sourceHeight, hasAlpha));
    auto sourcePixel = [&](int x, int y)
    {
        const uint8_t* p = source + (static_cast<size_t>(y) * sourceWidth + x) * 4;
        return std::vector<int>{p[2], p[1], p[0], p[3]};
    };

    constexpr int32_t kLeft = 20;
    constexpr int32_t kTop = 30;
    KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->PushClipRect(KW50::TRect(0, 0, kWidth, kHeight));
    renderer->Begin2d();
    renderer->FillRect(KW50::TRect(0, 0, kWidth, kHeight), KW50::TColor(0.0f, 0.0f, 0.0f, 1.0f));
    KW50::TDrawSpec spec(KW50::TVec2(static_cast<float>(kLeft), static_cast<float>(kTop)), 1.0f, 1.0f,
                         KW50::TTexture::kDrawSourceRect | KW50::TTexture::kPlaceByOrigin);
    spec.source = rect;
    spec.origin = KW50::TVec2(0.0f, 0.0f);
    page->Draw(spec);
    renderer->End2d();
    renderer->PopClipRect();
    std::vector<uint32_t> frame;
    ASSERT_TRUE(KW50::TRenderer::GetDevice()->ReadPixels(KW50::TRect(0, 0, kWidth, kHeight), frame));
    renderer->EndDraw(true);

    // The middle of the diamond shows the page's grass; its top-left corner lies outside the diamond.
    for (const auto& [x, y] : {std::pair{36, 18}, std::pair{20, 20}, std::pair{50, 12}})
    {
        const std::vector<int> expected = sourcePixel(rect.left + x, rect.top + y);
        ASSERT_EQ(expected[3], 255);
        const uint32_t drawn = frame.at(static_cast<size_t>((kTop + y) * kWidth + kLeft + x));
        const std::vector<int> got = {int(drawn >> 16 & 0xff), int(drawn >> 8 & 0xff), int(drawn & 0xff)};
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(got[c] - expected[c]), 2) << x << "," << y << " channel " << c;
    }
    EXPECT_EQ(frame.at(static_cast<size_t>((kTop + 1) * kWidth + kLeft + 1)) & 0xffffffu, 0u);
    KW50::FreePixels(source, "tiles/farm/atlas00.png");
}

// Where a picture lies on the farm atlas page.
struct tAtlasPicture
{
    int32_t left;
    int32_t top;
};

TEST_F(ShippedFarmTilesGlTest, TheBarnyardDrawsItsWallsOverTheFloorAndHidesTheLoftBelowItsLevel)
{
    RecordingGroundCombatWindow window;
    std::unique_ptr<CBattleMap> placed = PlaceBarnyard(window);
    ASSERT_NE(placed, nullptr);
    CBattleMap& map = *placed;
    EXPECT_EQ(map.maxBaseLayer, 0);
    ASSERT_EQ(map.GetLevelCount(), 2);

    uint8_t* source = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    bool hasAlpha = false;
    ASSERT_TRUE(KW50::LoadPngImage("tiles/farm/atlas00.png", source, sourceWidth, sourceHeight, hasAlpha));
    auto pagePixel = [&](const tAtlasPicture& picture, int32_t x, int32_t y)
    {
        const uint8_t* p =
            source + (static_cast<size_t>(picture.top + y) * sourceWidth + picture.left + x) * 4;
        return std::vector<int>{p[2], p[1], p[0], p[3]};
    };
    auto near = [](uint32_t drawn, const std::vector<int>& expected)
    {
        const int got[3] = {int(drawn >> 16 & 0xff), int(drawn >> 8 & 0xff), int(drawn & 0xff)};
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[c] - expected[static_cast<size_t>(c)]) > 2)
                return false;
        return true;
    };
    const KW50::TVec2 on(80.0f, 90.0f);
    // The frame index of a pixel at (x, y) from the screen point the tile was put on.
    auto at = [&on](int32_t x, int32_t y) {
        return static_cast<size_t>((static_cast<int32_t>(on.y) + y) * kWidth + static_cast<int32_t>(on.x) +
                                   x);
    };

    // The brick wall on the south side of barn tile (4, 7) stands over that tile's dirt floor: a pixel of
    // the wall shows brick, and dirt once the wall is taken away. Both pictures have their pivots at
    // (36, 136) and (36, 36) of a 72-pixel-wide picture.
    const tAtlasPicture wall{0, 0};
    const tAtlasPicture dirt{292, 174};
    const KW50::TVec2 wallTile = map.TileToScreen(0, 4, 7);
    constexpr int32_t kPixelX = 18;
    constexpr int32_t kPixelY = -26;
    const std::vector<int> brick = pagePixel(wall, 36 + kPixelX, 136 + kPixelY);
    const std::vector<int> ground = pagePixel(dirt, 36 + kPixelX, 36 + kPixelY);
    ASSERT_EQ(brick[3], 255);
    ASSERT_EQ(ground[3], 255);
    ASSERT_FALSE(near((uint32_t(ground[0]) << 16) | (uint32_t(ground[1]) << 8) | uint32_t(ground[2]), brick));
    map.viewedLevel = 0;
    std::vector<uint32_t> frame = DrawMap(map, wallTile, on);
    EXPECT_TRUE(near(frame.at(at(kPixelX, kPixelY)), brick));
    const TTileSpriteHandle brickWall = map.GetCell(0, 7, 4).sprites.back();
    ASSERT_EQ(brickWall->definition->GetFileName(), str("farm/wall-o0"));
    map.RemoveSpriteFromCells(true, brickWall);
    frame = DrawMap(map, wallTile, on);
    EXPECT_TRUE(near(frame.at(at(kPixelX, kPixelY)), ground));

    // The middle of the loft's plank floor over tile (5, 5) shows only while level 1 is viewed.
    const tAtlasPicture planks{292, 137};
    const std::vector<int> plank = pagePixel(planks, 36, 18);
    const KW50::TVec2 loftTile = map.TileToScreen(1, 5, 5);
    map.viewedLevel = -1;
    frame = DrawMap(map, loftTile, on);
    EXPECT_TRUE(near(frame.at(at(0, -18)), plank));
    map.viewedLevel = 0;
    frame = DrawMap(map, loftTile, on);
    EXPECT_FALSE(near(frame.at(at(0, -18)), plank));
    KW50::FreePixels(source, "tiles/farm/atlas00.png");
}

TEST_F(ShippedFarmTilesGlTest, AtNightTheBarnyardLampLightsTheGroundAroundItAndLeavesTheRestDark)
{
    RecordingGroundCombatWindow window;
    std::unique_ptr<CBattleMap> placed = PlaceBarnyard(window);
    ASSERT_NE(placed, nullptr);
    CBattleMap& map = *placed;
    // The player has explored the ground and has all of it in sight; the reset darkens it for the night.
    MakeNight(window, map);

    const KW50::TPoint lamp(2, 2);
    const TTileSpriteHandle lampSprite = map.GetCell(0, lamp.y, lamp.x).sprites.back();
    ASSERT_EQ(lampSprite->definition->GetFileName(), str("farm/lamp"));
    const tSpectreState* lampState = lampSprite->definition->GetDefaultState();
    ASSERT_TRUE(lampState->isLamp);
    ASSERT_TRUE(ShineLight(window, map, 0, lamp, static_cast<int32_t>(lampState->lightRadius)));

    // The middle of the grass diamond of a tile next to the lamp, of one three and a half tiles away and
    // of one beyond the light's reach, each drawn at the same screen point. The tile half way lies where
    // no wall of the barn stands in front of it.
    const KW50::TVec2 on(80.0f, 90.0f);
    auto brightness = [&](int32_t x, int32_t y)
    {
        EXPECT_EQ(map.GetCell(0, y, x).sprites.size(), 1u) << x << ", " << y;
        const std::vector<uint32_t> frame = DrawMap(map, map.TileToScreen(0, x, y), on);
        const uint32_t pixel = frame.at(
            static_cast<size_t>((static_cast<int32_t>(on.y) - 18) * kWidth + static_cast<int32_t>(on.x)));
        return static_cast<int>((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff));
    };
    const int nearLamp = brightness(1, 1);
    const int halfWay = brightness(0, 5);
    const int farAway = brightness(11, 11);
    EXPECT_GT(nearLamp, 120);
    EXPECT_GT(nearLamp, halfWay + 20);
    EXPECT_GT(halfWay, farAway + 20);
    EXPECT_EQ(map.GetCell(0, 1, 1).flags[2], 1);
    EXPECT_EQ(map.GetCell(0, 11, 11).flags[2], 0);
}

} // namespace
} // namespace ShippedFarmTilesGlTestFile
} // namespace Skarvelans
