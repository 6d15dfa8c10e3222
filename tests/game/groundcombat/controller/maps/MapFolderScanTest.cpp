/*
 * Checks how map files are found by folder: listing the XML files, reading each one's size as a
 * variant, caching a folder's variants and joining path pieces. Each test that needs files writes
 * small ones through the fixture and then asks about the same folder. Write takes paths without
 * the leading assets/, ListXmlFiles takes them with it, and CMapLoader takes them relative to
 * maps/.
 */
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/controller/maps/MapFolders.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace MapFolderScanTestFile
{
namespace
{

using KW50::str;

std::string TileMapOfSize(int width, int height)
{
    return "<tilemap width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/>";
}

std::vector<std::string> Texts(const std::vector<str>& names)
{
    std::vector<std::string> texts;
    for (const str& name : names)
        texts.push_back(name.CStr());
    return texts;
}

// "name width x height" of each variant.
std::vector<std::string> Described(const std::vector<tSubmapBase>& variants)
{
    // The position is part of the text too, so a 6 by 4 map reads "a.xml 6x4 at 0,0".
    std::vector<std::string> texts;
    for (const tSubmapBase& v : variants)
        texts.push_back(std::string(v.name.CStr()) + " " + std::to_string(v.width) + "x" +
                        std::to_string(v.height) + " at " + std::to_string(v.left) + "," +
                        std::to_string(v.top));
    return texts;
}

using MapFolderScanTest = TileDataTest;

TEST_F(MapFolderScanTest, OnlyTheVisibleXmlFilesOfTheFolderItselfAreListedInByteOrder)
{
    // b is written before a, so the expected order cannot come from the order of writing. Its
    // upper case extension still counts, and the scan below names it b.xml.
    Write("maps/farm/barn/b.XML", TileMapOfSize(6, 4));
    Write("maps/farm/barn/a.xml", TileMapOfSize(6, 4));
    Write("maps/farm/barn/sub/c.xml", TileMapOfSize(6, 4));
    Write("maps/farm/barn/.hidden.xml", TileMapOfSize(6, 4));
    Write("maps/farm/barn/notes.txt", "x");
    // Shares only the start of its path with the folder, so matching by prefix would let it in.
    Write("maps/farm/barnyard.xml", TileMapOfSize(6, 4));

    // The old entry must be gone afterwards: the list is replaced, not added to. A missing folder
    // succeeds with an empty list, and only the empty path fails.
    std::vector<str> names{"left over"};
    EXPECT_TRUE(ListXmlFiles("assets/maps/farm/barn", names));
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ListXmlFiles("assets/maps/farm/missing", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(ListXmlFiles("", names));

    std::vector<tSubmapBase> variants;
    EXPECT_TRUE(CMapLoader::ScanFolderMaps(variants, "farm/barn"));
    EXPECT_EQ(Described(variants), (std::vector<std::string>{"a.xml 6x4 at 0,0", "b.xml 6x4 at 0,0"}));
    EXPECT_TRUE(CMapLoader::ScanFolderMaps(variants, "farm/missing"));
    EXPECT_TRUE(variants.empty());
}

TEST_F(MapFolderScanTest, UnreadableVariantsAreLeftOutAndUnequalSizesAreSeen)
{
    Write("maps/walls/a.xml", TileMapOfSize(3, 3));
    // The root element is levelmap, not tilemap, so this file is skipped while the scan as a whole
    // still succeeds.
    Write("maps/walls/b.xml", "<levelmap width=\"3\" height=\"3\"/>");
    Write("maps/walls/c.xml", TileMapOfSize(3, 3));
    std::vector<tSubmapBase> variants;
    ASSERT_TRUE(CMapLoader::ScanFolderMaps(variants, "walls"));
    EXPECT_EQ(Described(variants), (std::vector<std::string>{"a.xml 3x3 at 0,0", "c.xml 3x3 at 0,0"}));
    EXPECT_TRUE(CMapLoader::VariantsSameSize(variants));

    Write("maps/walls/d.xml", TileMapOfSize(3, 4));
    ASSERT_TRUE(CMapLoader::ScanFolderMaps(variants, "walls"));
    EXPECT_FALSE(CMapLoader::VariantsSameSize(variants));
    // With no variants there is nothing to differ, so an empty list counts as equal in size.
    EXPECT_TRUE(CMapLoader::VariantsSameSize({}));
}

TEST_F(MapFolderScanTest, AFolderIsScannedOnceABuildAndOnlyInsideTheMapFolders)
{
    Write("maps/props/a.xml", TileMapOfSize(2, 2));
    CMapLoader::tFolderCache cache;
    const std::vector<tSubmapBase>* variants = CMapLoader::GetFolderVariants(cache, "props");
    ASSERT_NE(variants, nullptr);
    EXPECT_EQ(variants->size(), 1u);

    // Written after the first lookup: the same pointer and a size of 1 show that the second lookup
    // is answered from the cache.
    Write("maps/props/b.xml", TileMapOfSize(2, 2));
    EXPECT_EQ(CMapLoader::GetFolderVariants(cache, "props"), variants);
    EXPECT_EQ(variants->size(), 1u);

    // A parent step, a leading slash, a backslash and a colon are each refused with a null result,
    // and the log quotes the refused folder.
    for (const char* folder : {"../props", "/props", "props\\x", "user:props"})
    {
        EXPECT_EQ(CMapLoader::GetFolderVariants(cache, folder), nullptr) << folder;
        EXPECT_NE(LogText().find(std::string("\"") + folder + "\""), std::string::npos) << folder;
    }
}

TEST_F(MapFolderScanTest, PathsAreJoinedWithoutEmptySegments)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* third;
        const char* joined;
    };
    // Empty pieces add no slash and slashes at the joints collapse into one; three empty pieces
    // give an empty path, not "/".
    const Case cases[] = {
        {"alienbase", "", "hall", "alienbase/hall"},
        {"farm/", "/building/", "barn", "farm/building/barn"},
        {"dropships/carrack", "NE/", "pad.xml", "dropships/carrack/NE/pad.xml"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinMapPath({c.first, c.second, c.third}), str(c.joined)) << c.joined;
}

} // namespace
} // namespace MapFolderScanTestFile
} // namespace Skarvelans
