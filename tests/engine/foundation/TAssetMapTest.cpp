/*
 * Checks TAssetMap, which keeps assets by name and hands out textures, logging the names it has no
 * entry for. Slashes are made uniform both on adding and on lookup, so either spelling reaches the
 * same entry. Failed lookups add nothing and are logged on every try.
 */
#include "engine/foundation/TAssetMap.h"
#include "engine/render/TNullTexture.h"
#include "tests/engine/foundation/FileLayerFixture.h"
#include "tests/engine/foundation/TestAssets.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace TAssetMapTestFile
{
namespace
{

using TAssetMapTest = FileLayerTest;

TEST_F(TAssetMapTest, KeepsAssetsUnderTheirNamesWithForwardSlashes)
{
    TAssetMap map;
    const std::shared_ptr<TTexture> texture = GetNullTexture();
    const auto sound = std::make_shared<TTestAsset>("s");
    map.AddAsset("earth\\tile.png", texture, false);
    map.AddAsset("s.ogg", sound, false);

    EXPECT_EQ(map.GetTexture("earth/tile.png"), texture);
    EXPECT_EQ(map.GetTexture("earth\\tile.png"), texture);
    EXPECT_EQ(map.Find("s.ogg"), sound);
    // The name has an entry, but of another kind, so the answer is null without the not-found
    // line.
    EXPECT_EQ(map.GetTexture("s.ogg"), nullptr) << "an asset that is no texture";
    EXPECT_EQ(CountLogLines("Texture asset not found"), 0);
    map.Clear();
    EXPECT_EQ(map.Find("s.ogg"), nullptr);
}

TEST_F(TAssetMapTest, AMissOrANameThatMakesNoAssetIsLoggedEveryTime)
{
    TAssetMap map;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(map.GetTexture("earth/missing.png"), nullptr);
    EXPECT_EQ(CountLogLines("Texture asset not found: earth/missing.png (auto load set to false)"), 2);

    // Without an asset manager nothing can be made: auto-load adds nothing and says so.
    map.SetAutoLoad(true);
    // This one call leaves two lines: one from AddAsset for the load that failed and one from
    // GetTexture for the miss.
    EXPECT_EQ(map.GetTexture("earth/other.png"), nullptr);
    EXPECT_EQ(CountLogLines("TAssetMap::AddAsset: Error loading earth/other.png"), 1);
    EXPECT_EQ(CountLogLines("Texture asset not found: earth/other.png (auto load set to true)"), 1);
    // A null asset with quiet set leaves neither an entry nor a log line.
    map.AddAsset("earth/quiet.png", nullptr, true);
    EXPECT_EQ(CountLogLines("earth/quiet.png"), 0);
    EXPECT_EQ(map.GetCount(), 0u);
}

} // namespace
} // namespace TAssetMapTestFile
