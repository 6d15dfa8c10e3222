/*
 * Checks, by a table of names and sizes, which texture files are taken for the UI atlas.
 */
#include "game/shell/IsUiAtlasTexture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace IsUiAtlasTextureTestFile
{
namespace
{

TEST(IsUiAtlasTexture, TakesPngNamesButThePlainColoursAndBars)
{
    struct Case
    {
        const char* name;
        int64_t bytes;
        bool taken;
    };
    // The extension counts in upper case too. The size limit is inclusive: 204800 bytes (200 *
    // 1024) pass and 204801 do not. An empty file passes, a size of -1 is refused.
    const Case cases[] = {
        {"button.png", 1000, true},       {"icon.pngx", 1000, true}, // a substring test
        {"Frame.PNG", 1000, true},        {"Black.PNG", 1000, false}, {"white.png", 1000, false},
        {"ManBar_left.png", 1000, false}, {"photo.jpg", 1000, false}, {"big.png", 204800, true},
        {"bigger.png", 204801, false},    {"empty.png", 0, true},     {"unreadable.png", -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUiAtlasTexture(c.name, c.bytes), c.taken) << c.name << " " << c.bytes;
}

} // namespace
} // namespace IsUiAtlasTextureTestFile
} // namespace Skarvelans
