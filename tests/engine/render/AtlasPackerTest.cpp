/*
 * Checks PackImages and ComparePackOrder on images described only by their size and whether they
 * may turn. MakeImages builds and owns the image records, Pointers gives the packer a separate
 * list it may reorder, and PlacementOf copies out the rectangle that packing wrote into a record.
 * Because only the pointer list is reordered, the owning vector keeps the input order and still
 * tells which image ended up at which position.
 */
#include "engine/render/AtlasPacker.h"

#include "engine/render/TImageInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KW50;

namespace AtlasPackerTestFile
{
namespace
{

struct Size
{
    int32_t width;
    int32_t height;
    bool noRotate = false;
};

// The far edges are exclusive, so a 64 x 32 image at the origin is (0, 0, 64, 32). A turned image
// has its sides swapped: 10 x 20 becomes 20 wide and 10 high.
struct Placement
{
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
    bool rotated;

    bool operator==(const Placement&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints placements with it when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << "(" << p.x0 << ", " << p.y0 << ", " << p.x1 << ", " << p.y1
               << (p.rotated ? ", turned)" : ")");
}

std::vector<std::unique_ptr<TImageInfo>> MakeImages(const std::vector<Size>& sizes)
{
    std::vector<std::unique_ptr<TImageInfo>> images;
    for (const Size& size : sizes)
    {
        auto image = std::make_unique<TImageInfo>();
        image->x1 = size.width;
        image->y1 = size.height;
        image->noRotate = size.noRotate;
        images.push_back(std::move(image));
    }
    return images;
}

// The pointers are borrowed, so the vector of images must outlive the list.
std::vector<TImageInfo*> Pointers(const std::vector<std::unique_ptr<TImageInfo>>& images)
{
    std::vector<TImageInfo*> list;
    for (const auto& image : images)
        list.push_back(image.get());
    return list;
}

Placement PlacementOf(const TImageInfo* image)
{
    return {image->x0, image->y0, image->x1, image->y1, image->rotated};
}

// Every example packs images of distinct sizes, so the order among equal keys does not matter.
TEST(AtlasPackerTest, PlacesImagesWithGapsAndQuarterTurns)
{
    struct Case
    {
        const char* name;
        int32_t pageWidth;
        int32_t pageHeight;
        std::vector<Size> images;
        // The placed images in the packer's result order.
        std::vector<Placement> placed;
    };
    // The expected numbers follow from a gap of one pixel. On the 128-wide page a 64-wide image
    // leaves 128 - 65 = 63 columns, too few for a second one; at 136 the second starts at 65 and
    // ends at 129. A 20-pixel side is laid along a 32-wide page because 20 exceeds 0.6 * 32 =
    // 19.2.
    const Case cases[] = {
        {"an image the size of the page takes the root", 64, 32, {{64, 32}}, {{0, 0, 64, 32, false}}},
        {"a tall image fits a wide page turned", 20, 10, {{10, 20}}, {{0, 0, 20, 10, true}}},
        {"an image that may not turn does not fit turned", 20, 10, {{10, 20, true}}, {}},
        {"the gap leaves 31 columns beside a 32-wide image",
         64,
         32,
         {{32, 32}, {32, 32}},
         {{0, 0, 32, 32, false}}},
        {"gaps leave 63-pixel strips beside and below a 64 x 64 image",
         128,
         128,
         {{64, 64}, {64, 64}, {64, 64}, {64, 64}},
         {{0, 0, 64, 64, false}}},
        {"a long side over six tenths of the width is laid along it",
         32,
         32,
         {{10, 20}},
         {{0, 0, 20, 10, true}}},
        {"four 64 x 64 images fill a 136 x 136 page one gap apart",
         136,
         136,
         {{64, 64}, {64, 64}, {64, 64}, {64, 64}},
         {{0, 0, 64, 64, false},
          {0, 65, 64, 129, false},
          {65, 0, 129, 64, false},
          {65, 65, 129, 129, false}}},
        {"an image that may not turn is cut around, keeping the larger leftover whole",
         100,
         40,
         {{30, 40, true}, {20, 10, true}},
         {{0, 0, 30, 40, false}, {31, 0, 51, 10, false}}},
        {"an empty list places nothing", 32, 32, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto images = MakeImages(c.images);
        std::vector<TImageInfo*> list = Pointers(images);
        const uint32_t count = PackImages(0, 0, c.pageWidth, c.pageHeight, list);
        // Fatal, because the loop below indexes the list up to the expected count.
        ASSERT_EQ(count, c.placed.size());
        // Images that found no place must stay in the list, behind the placed ones.
        ASSERT_EQ(list.size(), images.size());
        for (size_t i = 0; i < c.placed.size(); ++i)
            EXPECT_EQ(PlacementOf(list[i]), c.placed[i]) << "image " << i;
    }
}

TEST(AtlasPackerTest, UnplacedImagesFollowThePlacedOnesUnchanged)
{
    // On a 20 x 10 page the first is too tall and may not turn, the second is too large either
    // way, and only the 5 x 5 fits.
    const auto images = MakeImages({{10, 20, true}, {30, 30}, {5, 5}});
    std::vector<TImageInfo*> list = Pointers(images);
    ASSERT_EQ(PackImages(0, 0, 20, 10, list), 1u);
    EXPECT_EQ(list[0], images[2].get());
    EXPECT_EQ(PlacementOf(list[0]), (Placement{0, 0, 5, 5, false}));
    // Tried largest first, so they failed in that order.
    EXPECT_EQ(list[1], images[1].get());
    EXPECT_EQ(list[2], images[0].get());
    EXPECT_EQ(PlacementOf(list[1]), (Placement{0, 0, 30, 30, false}));
    EXPECT_EQ(PlacementOf(list[2]), (Placement{0, 0, 10, 20, false}));
}

TEST(AtlasPackerTest, OrdersByLongerSideOrByHeightWhenTurningIsNotAllowed)
{
    struct Case
    {
        Size a;
        Size b;
        bool aFirst;
    };
    // The smaller key sorts ahead. The last row needs false for equal keys, as a strict ordering
    // for a sort must give.
    const Case cases[] = {
        {{10, 30}, {20, 20}, false},            // turnable: longer sides 30 and 20
        {{30, 10, true}, {20, 20, true}, true}, // fixed: heights 10 and 20
        {{30, 10, true}, {20, 20}, true},       // height 10 against longer side 20
        {{20, 10}, {20, 15}, true},             // equal longer sides: the shorter decides
        {{10, 20, true}, {10, 20}, false},      // equal keys: neither before the other
    };
    for (const Case& c : cases)
    {
        const auto images = MakeImages({c.a, c.b});
        EXPECT_EQ(ComparePackOrder(images[0].get(), images[1].get()), c.aFirst)
            << c.a.width << "x" << c.a.height << " against " << c.b.width << "x" << c.b.height;
    }
}

} // namespace
} // namespace AtlasPackerTestFile
