/*
 * Checks the Earth map's pictures and the tables behind them against known geography and against
 * each other. The suite decodes the land, region, terrain and town masks once, and the tests look
 * map points up in them through the game's own mask functions. Places given by longitude and
 * latitude are first turned into map points, while cities already hold them. The remaining tests
 * compare the country table with the country outlines, add up the tile sizes and sample the
 * midnight lightmap.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/TPoint.h"
#include "engine/render/ImageFiles.h"
#include "game/geoscape/RegionMask.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace Skarvelans
{
namespace EarthMapDataTestFile
{
namespace
{

using namespace KW50;

// The width is twice the height, so a degree is about 22.73 map pixels both ways (8184 / 360 and
// 4092 / 180).
constexpr int32_t kMapWidth = 8184;
constexpr int32_t kMapHeight = 4092;
// The order matters: a region's number is its position here, so "naf" is 5 and "au" is 9, as the
// constants below say.
const char* const kRegionKeys[] = {"na", "ca", "sa", "eu", "su", "naf", "saf", "me", "ch", "au"};
constexpr int32_t kNorthAfrica = 5;
constexpr int32_t kAustralasia = 9;
constexpr int32_t kNorthAmerica = 0;
constexpr int32_t kDesert = 2;
constexpr int32_t kPolar = 0;
constexpr int32_t kNoTerrain = 1;

// Every number that follows the marker in the text, with the separator between two numbers of a pair.
std::vector<std::pair<int, int>> NumbersAfter(const std::string& text, const std::string& marker)
{
    // "<Location>120,45" gives (120, 45). A lone number gets -1 as its second, so an id of "010"
    // gives (10, -1) and loses its leading zero. A marker with no number after it is skipped.
    std::vector<std::pair<int, int>> found;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
    {
        int first = 0;
        int second = 0;
        const int read = std::sscanf(text.c_str() + at + marker.size(), "%d,%d", &first, &second);
        if (read >= 1)
            found.emplace_back(first, read == 2 ? second : -1);
    }
    return found;
}

std::string ReadText(const std::string& relative)
{
    // A file that can't be opened gives an empty string and no failure here; the callers' minimum
    // counts catch that.
    std::ifstream in(RepositoryPath(relative));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The generated picture, decoded as the game decodes it.
MaskImage Picture(const std::string& name)
{
    // Stays empty when decoding fails. The failure is recorded with EXPECT because ASSERT can't be
    // used in a function that returns a value.
    MaskImage image;
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool alpha = false;
    const str path = str(kProgramRoot) + RepositoryPath("assets/earth/" + name).c_str();
    EXPECT_TRUE(LoadPngImage(path, pixels, width, height, alpha)) << name << ": the map is made by the build";
    if (!pixels)
        return image;
    image.width = width;
    image.height = height;
    // Four bytes a pixel. The copy must be made before the decoder's buffer is freed below.
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    FreePixels(pixels, path);
    return image;
}

// Longitude runs from -180 at the left edge and latitude from 90 at the top, with fractions cut
// off: the Sahara's (13, 23) becomes (4387, 1523). Longitude 180 would give x = 8184, one past the
// last column.
TPoint AtLonLat(double lon, double lat)
{
    return TPoint(static_cast<int32_t>((lon + 180.0) / 360.0 * kMapWidth),
                  static_cast<int32_t>((90.0 - lat) / 180.0 * kMapHeight));
}

// The generated Earth map's masks, as the view reads them.
class EarthMapDataTest : public testing::Test
{
protected:
    // Runs once for the suite, as decoding the pictures for each test would be wasteful; the tests
    // only read the masks. Regions are appended in key order, which gives them their numbers.
    static void SetUpTestSuite()
    {
        s_land = BitMask::FromImage(Picture("continentmasks/landmask_quarter.png"));
        for (const char* key : kRegionKeys)
            s_regions.emplace_back(key, BitMask::FromImage(Picture(std::string("continentmasks/") + key +
                                                                   "_edges_quarter.png")));
        s_tileset1 = Picture("continentmasks/tilesetmask1.png");
        s_tileset2 = Picture("continentmasks/tilesetmask2.png");
        s_town = Picture("continentmasks/townmask.png");
    }
    static void TearDownTestSuite()
    {
        // Set-up appends to this list, so without the clearing a repeated run in one process would
        // hold twenty masks instead of ten.
        s_regions.clear();
        MaskColourTable().clear();
    }
    void SetUp() override
    {
        // Four colour bytes, then the terrain number: (230, 230, 0, 255) is 2, the desert the
        // tests expect, and white is 0, the polar one.
        MaskColourTable() = {{255, 255, 255, 255, 0}, {133, 204, 133, 255, 5}, {20, 128, 0, 255, 1},
                             {128, 128, 0, 255, 3},   {230, 230, 0, 255, 2},   {51, 51, 51, 255, 4}};
    }

    static int32_t Region(const TPoint& p)
    {
        return FindRegionInMasks(s_land, s_regions, static_cast<float>(p.x), static_cast<float>(p.y), kMapWidth,
                                 kMapHeight);
    }
    static int32_t Terrain(const MaskImage& mask, const TPoint& p)
    {
        return TerrainIdOf(
            mask.PixelAtMapPoint(static_cast<float>(p.x), static_cast<float>(p.y), kMapWidth, kMapHeight));
    }

    static inline BitMask s_land;
    static inline std::vector<RegionMask> s_regions;
    static inline MaskImage s_tileset1;
    static inline MaskImage s_tileset2;
    static inline MaskImage s_town;
};

// Both tileset masks must give the same terrain at each place. Open sea has region -1 but still a
// terrain number, 1.
TEST_F(EarthMapDataTest, KnownPlacesHaveTheirLandRegionAndTerrain)
{
    struct Case
    {
        const char* place;
        double lon, lat;
        bool land;
        int32_t region;
        int32_t terrain;
    };
    const Case cases[] = {
        {"Sahara", 13.0, 23.0, true, kNorthAfrica, kDesert},
        {"central Australia", 133.0, -25.0, true, kAustralasia, kDesert},
        {"mid-Pacific", -140.0, 0.0, false, -1, kNoTerrain},
        {"mid-Pacific south", -130.0, -20.0, false, -1, kNoTerrain},
        {"Greenland", -40.0, 72.0, true, kNorthAmerica, kPolar},
    };
    for (const Case& c : cases)
    {
        const TPoint p = AtLonLat(c.lon, c.lat);
        EXPECT_EQ(s_land.Contains(static_cast<float>(p.x), static_cast<float>(p.y), kMapWidth, kMapHeight), c.land)
            << c.place;
        EXPECT_EQ(Region(p), c.region) << c.place;
        EXPECT_EQ(Terrain(s_tileset1, p), c.terrain) << c.place;
        EXPECT_EQ(Terrain(s_tileset2, p), c.terrain) << c.place;
    }
}

TEST_F(EarthMapDataTest, EveryCityIsOnLandInARegionAndInTheTownMask)
{
    const std::string cities = ReadText("assets/cities.xml");
    int count = 0;
    for (const auto& [x, y] : NumbersAfter(cities, "<Location>"))
    {
        const TPoint p(x, y);
        EXPECT_NE(Region(p), -1) << p.x << "," << p.y;
        EXPECT_TRUE(IsTownPixel(
            s_town.PixelAtMapPoint(static_cast<float>(p.x), static_cast<float>(p.y), kMapWidth, kMapHeight)))
            << p.x << "," << p.y;
        ++count;
    }
    // Guards against a loop that passes because it found no cities at all.
    EXPECT_GT(count, 10);
}

TEST_F(EarthMapDataTest, EveryCountryButAntarcticaIsInOneRegion)
{
    const std::string table = ReadText("tools/make-earth-map/regions.txt");
    std::set<std::string> keys;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string key = line.substr(0, tab);
        // The region ends at the next tab or '#': in "123", tab, "eu", tab, the first tab is at 3
        // and the next at 6, so two characters are taken. With neither, the length is huge and
        // substr stops at the line's end.
        const std::string region = line.substr(tab + 1, line.find_first_of("\t#", tab + 1) - tab - 1);
        EXPECT_TRUE(keys.insert(key).second) << key << " twice";
        if (key == "010")
            EXPECT_EQ(region, "-") << "Antarctica";
        else
            EXPECT_NE(std::find(std::begin(kRegionKeys), std::end(kRegionKeys), region), std::end(kRegionKeys))
                << line;
    }
    const std::string countries = ReadText("tools/make-earth-map/countries-50m.json");
    int count = 0;
    for (const auto& [id, unused] : NumbersAfter(countries, "\"id\":\""))
    {
        // The scan read the id as a number, so it is padded back to three digits to match the
        // table's key: 10 becomes "010".
        EXPECT_TRUE(keys.count(str::Format("%03d", id).CStr())) << id;
        ++count;
    }
    EXPECT_GT(count, 200);
}

TEST_F(EarthMapDataTest, TheTilesMakeTheStandardMapAndTheLightmapsShowNight)
{
    int32_t width = 0;
    int32_t height = 0;
    // Tiles are numbered along rows of sixteen, so 1 to 16 give the width, and 1, 17, 33, 49 and
    // 65, the first of each row, give the height.
    for (int32_t i = 1; i <= 16; ++i)
        width += Picture(str::Format("8184geoscape_%02d.png", i).CStr()).width;
    for (int32_t i = 1; i <= 80; i += 16)
        height += Picture(str::Format("8184geoscape_%02d.png", i).CStr()).height;
    EXPECT_EQ(width, kMapWidth);
    EXPECT_EQ(height, kMapHeight);

    // At 00:00 UTC it is night at Greenwich and day over the date line.
    const MaskImage night = Picture("lightmap0.png");
    ASSERT_FALSE(night.IsEmpty());
    // The lightmap's alpha is its darkness: above 128 counts as night, below as day.
    const auto alphaAt = [&](double lon, double lat) {
        return night.PixelAtMapPoint(static_cast<float>(AtLonLat(lon, lat).x), static_cast<float>(AtLonLat(lon, lat).y),
                                     kMapWidth, kMapHeight)[MaskImage::kAlphaByte];
    };
    EXPECT_GT(alphaAt(0.0, 10.0), 128);
    // These two points lie near opposite edges of the picture, at x = 8161 and x = 22, so both
    // sides of the date line are checked.
    EXPECT_LT(alphaAt(179.0, 10.0), 128);
    EXPECT_LT(alphaAt(-179.0, 10.0), 128);
    // Early January: the southern polar circle has daylight at midnight, the northern has night at noon.
    EXPECT_LT(alphaAt(0.0, -80.0), 128);
    EXPECT_GT(alphaAt(179.0, 80.0), 128);
}

} // namespace
} // namespace EarthMapDataTestFile
} // namespace Skarvelans
