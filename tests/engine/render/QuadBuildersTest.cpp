/*
 * Checks the functions that fill four vertices for a textured quad, and the values a TDrawSpec
 * gets from its constructor. The quad tests pass corners, texture corners, an alpha and a colour,
 * and compare the written vertices exactly. No renderer or device is needed, since it is all plain
 * arithmetic on the caller's arrays.
 */
#include "engine/render/QuadBuilders.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TMat3.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TDrawSpec.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace QuadBuildersTestFile
{
namespace
{

// The first entry is the top-left texture corner and the second the bottom-right; the other two
// corners mix their coordinates.
const TVec2 kUV[2] = {TVec2(0.25f, 0.5f), TVec2(0.75f, 1.0f)};

TEST(QuadBuildersTest, CornersTakeTheTextureCornersInFanOrder)
{
    const TVec2 corners[4] = {TVec2(0, 0), TVec2(8, 0), TVec2(8, 4), TVec2(0, 4)};
    TVertexColoured v[4];
    BuildQuad(v, corners, kUV, 1.0f, TColor(1.0f, 1.0f, 1.0f, 1.0f));
    const float expected[4][2] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].x, corners[i].x) << i;
        EXPECT_EQ(v[i].y, corners[i].y) << i;
        EXPECT_EQ(v[i].z, 0.1f) << i;
        EXPECT_EQ(v[i].u, expected[i][0]) << i;
        EXPECT_EQ(v[i].v, expected[i][1]) << i;
        EXPECT_EQ(v[i].colour, 0xffffffffu) << i;
    }
}

// Alpha is clamped; a colour channel keeps only the low 8 bits of its byte value.
TEST(QuadBuildersTest, AlphaIsClampedAndColourChannelsWrap)
{
    struct Case
    {
        float alpha;
        TColor colour;
        TColor32 expected;
    };
    // Channels are cut to whole bytes, not rounded: 1.5 * 255 = 382, less 256 is 126, and -0.5 *
    // 255 = -127 wraps to 129. The last byte comes from the alpha argument; the colour's own alpha
    // has no effect, as the third case shows with 0 against 127.
    const Case cases[] = {
        {1.5f, TColor(1.5f, 0.0f, 1.0f, 1.0f), TColor32(126, 0, 255, 255)},
        {-0.5f, TColor(0.5f, 0.25f, 0.0f, 1.0f), TColor32(127, 63, 0, 0)},
        {0.5f, TColor(-0.5f, 2.0f, 1.0f, 0.0f), TColor32(129, 254, 255, 127)},
    };
    const TVec2 corners[4] = {};
    for (const Case& c : cases)
    {
        TVertexColoured v[4];
        BuildQuad(v, corners, kUV, c.alpha, c.colour);
        EXPECT_EQ(v[0].colour, c.expected.value) << "alpha " << c.alpha;
        EXPECT_EQ(v[3].colour, c.expected.value) << "alpha " << c.alpha;
    }
}

TEST(QuadBuildersTest, ATransformedQuadMovesTheCallersCornersAndAddsTheOffset)
{
    TVec2 corners[4] = {TVec2(0, 0), TVec2(2, 0), TVec2(2, 1), TVec2(0, 1)};
    TMat3 matrix;
    matrix.Scale(3.0f);
    // The translation sits in the third row, so it is added after the scaling.
    matrix.row[2] = TVec3(10.0f, 20.0f, 1.0f);
    TVertexColoured v[4];
    BuildTransformedQuad(TVec2(-5.0f, -5.0f), v, corners, kUV, matrix, 1.0f, TColor(1, 1, 1, 1));
    // Corner (2, 1) becomes (6, 3) when scaled and (16, 23) when moved, which is written back to
    // the caller's array. The offset (-5, -5) goes into the vertices alone, giving (11, 18).
    EXPECT_EQ(corners[2], TVec2(16.0f, 23.0f));
    EXPECT_EQ(v[2].x, 11.0f);
    EXPECT_EQ(v[2].y, 18.0f);
    EXPECT_EQ(v[0].x, 5.0f);
    EXPECT_EQ(v[0].y, 15.0f);
}

TEST(DrawSpecTest, PlacesAndScalesWithWhiteColourAndTheCurrentBlendMode)
{
    const TDrawSpec plain(TVec2(7.0f, 9.0f), 0.5f, 1.0f, 0x08);
    EXPECT_EQ(plain.transform.row[0].x, 1.0f);
    EXPECT_EQ(plain.transform.row[2].x, 7.0f);
    EXPECT_EQ(plain.transform.row[2].y, 9.0f);
    EXPECT_EQ(plain.transform.row[2].z, 1.0f);
    EXPECT_EQ(plain.colour, TColor(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(plain.alpha, 0.5f);
    EXPECT_EQ(plain.flags, 0x08);
    EXPECT_EQ(plain.blendMode, -1);
    EXPECT_EQ(plain.source.right, 0);

    const TDrawSpec scaled(TVec2(1.0f, 2.0f), 1.0f, 2.0f, 0);
    EXPECT_EQ(scaled.transform.row[0].x, 2.0f);
    EXPECT_EQ(scaled.transform.row[1].y, 2.0f);
    // The position isn't multiplied by the scale.
    EXPECT_EQ(scaled.transform.row[2].x, 1.0f);
}

} // namespace
} // namespace QuadBuildersTestFile
