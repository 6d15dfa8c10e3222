#include "engine/foundation/FileTable.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/support/RepositoryPath.h"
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
namespace
{

using KW50::str;

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr char kMapName[] = "farm/barnyard";
constexpr char kLoosePicture[] = "tiles/farm/haybale.png";

// The bundled farm tile set and barnyard map, loaded by the engine over an offscreen OpenGL window.
class ShippedFarmTilesGlTest : public KW50::EngineWindowTest
{
protected:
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

    // Every layer attribute value of the map file, as written.
    static std::set<std::string> LayerNames()
    {
        TiXmlDocument document;
        EXPECT_TRUE(KW50::LoadXmlDocument(document, str("assets/maps/farm/barnyard.xml")));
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

    std::unique_ptr<CSpectreContainer> spectres;
    std::unique_ptr<CTileMapContainer> tileMaps;

private:
    std::optional<ScopedCurrentFolder> m_repository;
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
    EXPECT_EQ(map->levels[0][0][0].spawnPoint, 0);
    EXPECT_EQ(map->levels[0][6][1].vehiclePoint, 0);
    EXPECT_TRUE(map->levels[0][5][5].isTargetPoint);
    EXPECT_EQ(map->levels[0][5][5].insideId, 1);
    ASSERT_EQ(map->levels[1][4][4].layers.at(0).size(), 1u);
    EXPECT_EQ(map->levels[1][4][4].layers.at(0)[0]->GetId(), str("farm.upperfloor"));
    EXPECT_TRUE(map->levels[1][0][0].layers.empty());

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
            // Only the loose picture lies outside the atlas.
            EXPECT_EQ(texture == farm.pages[0], state.image != str(kLoosePicture)) << state.image.CStr();
            EXPECT_EQ(rect.right - rect.left, 72) << state.image.CStr();
        }
    }
    EXPECT_EQ(spectres->Get("farm/door")->GetState("open")->doorSound, str("Default"));
    EXPECT_EQ(spectres->Get("farm/wall-o3")->GetDefaultState()->orientation, 4);
    EXPECT_EQ(spectres->Get("farm/stairs")->stairs.toLevel, 1);
    const std::string log = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    EXPECT_EQ(log.find("Tile"), std::string::npos) << log;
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

} // namespace
} // namespace Skarvelans
