/*
 * Checks how tileset atlases are loaded, looked up and dropped, with page pictures and index files
 * written under tiles/ and the tileset's name. LoadTilesetAtlas turns those files into an entry of
 * the cache that GetTilesetAtlasCache returns, and FindTilesetImage answers a picture's path with
 * a texture and a rectangle on it. A test therefore writes a tileset's files before it loads the
 * atlas.
 */
#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace Skarvelans
{
namespace TilesetAtlasTestFile
{
namespace
{

using KW50::str;
using KW50::TRect;

// Puts the four edges into an array, so one EXPECT_EQ compares them all and prints them on a
// mismatch.
std::array<int32_t, 4> Sides(const TRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

class TilesetAtlasTest : public TileDataTest
{
protected:
    void WritePages(const std::string& tileset, std::initializer_list<const char*> pages)
    {
        for (const char* page : pages)
            Write("tiles/" + tileset + "/" + page, "picture");
    }
    // The result points into the cache, so it is good only while that entry stays there; null
    // means no atlas of that name.
    static const tTilesetAtlas* Atlas(const char* name)
    {
        for (const tTilesetAtlas& atlas : GetTilesetAtlasCache())
        {
            if (atlas.name == str(name))
                return &atlas;
        }
        return nullptr;
    }
};

TEST_F(TilesetAtlasTest, AnAtlasLoadsOnceAndAnEmptyNameMeansFarm)
{
    WritePages("town", {"atlas00.png"});
    Write("tiles/town/atlas.txt", "road.png;atlas0.png;0;0;72;36\n");
    WritePages("farm", {"atlas00.png"});
    Write("tiles/farm/atlas.txt", "");
    ScopedEnvironment trace{KW50::kTraceSwitch, "1"};
    // Capturing has to start before the first load, as the timing trace goes to stderr and not to
    // the log checked below.
    testing::internal::CaptureStderr();
    LoadTilesetAtlas("Town");
    LoadTilesetAtlas("Town");
    EXPECT_EQ(GetTilesetAtlasCache().size(), 1u);
    LoadTilesetAtlas("");
    const std::string traces = testing::internal::GetCapturedStderr();
    ASSERT_EQ(GetTilesetAtlasCache().size(), 2u);
    EXPECT_NE(Atlas("Farm"), nullptr);
    EXPECT_NE(traces.find("{GCLoading}: TilesetAtlas loading for 'Farm' tileset took "), std::string::npos);
    EXPECT_EQ(LogText().find("{GCLoading}"), std::string::npos);

    // Without an index there is no atlas.
    LoadTilesetAtlas("Desert");
    EXPECT_EQ(GetTilesetAtlasCache().size(), 2u);

    // Unloading minds the case, so "town" leaves the atlas loaded as "Town" alone; the empty name
    // stands for Farm here too.
    UnloadTilesetAtlas("town");
    EXPECT_EQ(GetTilesetAtlasCache().size(), 2u);
    UnloadTilesetAtlas("Town");
    UnloadTilesetAtlas("");
    EXPECT_TRUE(GetTilesetAtlasCache().empty());
}

TEST_F(TilesetAtlasTest, PicturesResolveToTheirPageAndRectangleIgnoringCase)
{
    WritePages("farm", {"atlas00.png", "atlas01.png"});
    // The index mixes a CRLF ending, a line without fields and a last line without a newline; two
    // entries must come of it.
    Write("tiles/farm/atlas.txt", "grass.png;atlas0.png;1;2;72;36\r\n"
                                  "not a line\n"
                                  "wall.png;atlas1.png;10;20;64;128");
    LoadTilesetAtlas("Farm");
    const tTilesetAtlas* farm = Atlas("Farm");
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(farm->pages.size(), 2u);
    EXPECT_EQ(farm->entries.size(), 2u);

    TRect rect;
    EXPECT_EQ(FindTilesetImage("tiles/farm/WALL.png", rect), farm->pages[1]);
    // The index gives left, top, width and height, the rectangle its edges: 10 + 64 = 74 and 20 +
    // 128 = 148.
    EXPECT_EQ(Sides(rect), Sides(TRect(10, 20, 74, 148)));
    EXPECT_EQ(FindTilesetImage("Tiles/Farm/grass.PNG", rect), farm->pages[0]);
    EXPECT_EQ(Sides(rect), Sides(TRect(1, 2, 73, 38)));
}

TEST_F(TilesetAtlasTest, PagesEndAtTheFirstGapAndLinesOnMissingPagesAreSkipped)
{
    // Page 1 is absent, so loading stops after page 0 and atlas02.png is not taken, though it
    // exists.
    WritePages("gap", {"atlas00.png", "atlas02.png"});
    Write("tiles/gap/atlas.txt", "a.png;atlas0.png;0;0;8;8\nb.png;atlas2.png;0;0;8;8\n");
    LoadTilesetAtlas("gap");
    const tTilesetAtlas* gap = Atlas("gap");
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->pages.size(), 1u);
    EXPECT_EQ(gap->entries.size(), 1u);
    EXPECT_NE(
        LogText().find("Tileset atlas assets/tiles/gap/atlas.txt: b.png lies on page 2, which is not loaded; "
                       "the line is skipped."),
        std::string::npos);
}

TEST_F(TilesetAtlasTest, APictureNoAtlasHoldsIsDrawnFromItsOwnFile)
{
    Write("tiles/farm/loose.png", "picture");
    // Starts as an empty rectangle, so the full picture size below can only come from the call.
    TRect rect(1, 1, 1, 1);
    std::shared_ptr<KW50::TTexture> own = FindTilesetImage("tiles/farm/loose.png", rect);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, GetModTexture("tiles/farm/loose.png"));
    EXPECT_EQ(Sides(rect), Sides(TRect(0, 0, kPictureWidth, kPictureHeight)));

    // A lookup that finds nothing must leave the caller's rectangle alone.
    TRect untouched(1, 2, 3, 4);
    EXPECT_EQ(FindTilesetImage("tiles/farm/none.png", untouched), nullptr);
    EXPECT_EQ(Sides(untouched), Sides(TRect(1, 2, 3, 4)));
}

} // namespace
} // namespace TilesetAtlasTestFile
} // namespace Skarvelans
