/*
 * Checks the arithmetic for fitting a game picture to the desktop's shape, and the list that sorts
 * and thins out display modes. The list is walked by passing the last mode back to GetNext,
 * starting from null.
 */
#include "engine/foundation/DisplayAspect.h"
#include "engine/foundation/TDisplayModeList.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace DisplayModesTestFile
{
TEST(DisplayModesTest, KeepAspectWidensToTheDesktop)
{
    // For 1280x1024 on a 1920x1080 desktop the width grows to 1024 * 1920 / 1080, cut to 1820. On
    // a narrower desktop the height grows instead, from 720 to 1024. A desktop size of zero leaves
    // the size unchanged.
    struct Case
    {
        uint32_t w, h, dw, dh, bw, bh;
    } cases[] = {
        {1280, 1024, 1920, 1080, 1820, 1024}, {1600, 900, 1920, 1080, 1600, 900},
        {1280, 720, 1280, 1024, 1280, 1024},  {1024, 768, 1024, 768, 1024, 768},
        {800, 600, 0, 0, 800, 600},
    };
    for (const Case& c : cases)
    {
        uint32_t bw = 0, bh = 0;
        WidenToDesktopAspect(c.w, c.h, c.dw, c.dh, &bw, &bh);
        EXPECT_EQ(bw, c.bw) << c.w << "x" << c.h;
        EXPECT_EQ(bh, c.bh) << c.w << "x" << c.h;
    }
    // Starting at -1 shows that zeros are really written. The first x is (1820 - 1280) / 2 = 270.
    int32_t x = -1, y = -1;
    GetCentringOffset(1820, 1024, 1280, 1024, &x, &y);
    EXPECT_EQ(x, 270);
    EXPECT_EQ(y, 0);
    // The width alone would give 80, but 600 rows do not fit into 500, and then both offsets are
    // 0.
    GetCentringOffset(800, 500, 640, 600, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(DisplayModesTest, ListKeepsOneModePerProductInOrder)
{
    TDisplayModeList list;
    EXPECT_EQ(list.GetNext(nullptr), nullptr);
    list.Add(new TDisplayMode{1920, 1080, 32});
    list.Add(new TDisplayMode{1280, 720, 32});
    list.Add(new TDisplayMode{720, 1280, 32}); // same product: dropped
    list.Add(new TDisplayMode{1280, 720, 32}); // another refresh rate of the same mode
    list.Add(new TDisplayMode{800, 600, 16});
    // Modes come back by rising width * height, not in the order added: 480000, 921600, 2073600.
    const TDisplayMode* m = list.GetNext(nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, 800);
    m = list.GetNext(m);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, 1280);
    EXPECT_EQ(m->height, 720);
    m = list.GetNext(m);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, 1920);
    EXPECT_EQ(list.GetNext(m), nullptr);
    // A mode that is not in the list ends the walk with null.
    TDisplayMode absent{1, 1, 1};
    EXPECT_EQ(list.GetNext(&absent), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetNext(nullptr), nullptr);
}
} // namespace DisplayModesTestFile
