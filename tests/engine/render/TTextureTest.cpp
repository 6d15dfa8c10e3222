/*
 * Checks the geometry of drawing a texture: which corners and texture coordinates ComputeQuad
 * gives for a draw spec, how a proxy turns a draw of itself into a draw of its target, and what
 * DrawAt makes of plain numbers. The quad and proxy tests need no renderer, as they read computed
 * values or the specs kept by a recording texture. The last two tests open a drawing and a 2D
 * block on the fixture's renderer. The choice to mirror in place is static to TTexture, so the
 * quad fixture puts it back after each test.
 */
#include "engine/render/TTexture.h"

#include "engine/foundation/TVec2.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TNullTexture.h"
#include "engine/render/TProxyTexture.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/support/TestTextures.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace KW50;

namespace TTextureTestFile
{
namespace
{

// A surface texture of the test that keeps the specs it is asked to draw.
class RecordingTexture : public TestSurfaceTexture
{
public:
    using TestSurfaceTexture::TestSurfaceTexture;
    // Keeps a copy instead of drawing, so a test can read, in call order, the specs that reached
    // this virtual call from DrawAt or from a proxy.
    void Draw(const TDrawSpec& spec) override { drawn.push_back(spec); }

    std::vector<TDrawSpec> drawn;
};

constexpr int32_t kMirrorX = TTexture::kMirrorHorizontal;
constexpr int32_t kMirrorY = TTexture::kMirrorVertical;
constexpr int32_t kSource = TTexture::kDrawSourceRect;
constexpr int32_t kByOrigin = TTexture::kPlaceByOrigin;
constexpr int32_t kInPlace = TTexture::kMirrorInPlace;
constexpr int32_t kTurned = TTexture::kSourceRotated;

std::string Describe(const TVec2 corners[4])
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += "(" + std::to_string(corners[i].x) + ", " + std::to_string(corners[i].y) + ") ";
    return text;
}

class TextureQuadTest : public testing::Test
{
protected:
    // Resetting here rather than at the end of a test also covers one that stops early at a failed
    // assertion.
    void TearDown() override { TTexture::SetNoFlipCenter(false); }
};

// Corners in fan order: the source's top-left, top-right, bottom-right and bottom-left.
TEST_F(TextureQuadTest, QuadCornersFollowOriginMirrorsAndSourceRectangle)
{
    // The expected corners are for a 64 x 32 image at scale 1. Without kByOrigin the image's
    // centre lies on the position: (100 - 32, 50 - 16) = (68, 34). With it, the top-left corner is
    // the position minus the origin, so an origin of (10, 0) gives x from -10 to 54.
    struct Case
    {
        const char* name;
        int32_t flags;
        TVec2 position;
        TVec2 origin;
        TRect source;
        bool noFlipCenter;
        // Mirroring keeps the corner order of the source, so the first corner moves to the other
        // side. About the origin, x from -10 to 54 becomes 10 to -54; in place, the range stays
        // and its ends swap.
        TVec2 corners[4];
    };
    const TRect none;
    // A 20 x 40 source stored turned covers 40 x 20 when drawn, and its stored top-left corner
    // lands at the top right, (40, 0), which shifts the corner list by one place.
    const std::vector<Case> cases = {
        {"centred on the position",
         0,
         {100, 50},
         {},
         none,
         false,
         {{68, 34}, {132, 34}, {132, 66}, {68, 66}}},
        {"top-left on the position",
         kByOrigin,
         {100, 50},
         {},
         none,
         false,
         {{100, 50}, {164, 50}, {164, 82}, {100, 82}}},
        {"placed by the origin",
         kByOrigin,
         {},
         {10, 0},
         none,
         false,
         {{-10, 0}, {54, 0}, {54, 32}, {-10, 32}}},
        {"mirrored about the draw origin",
         kByOrigin | kMirrorX,
         {},
         {10, 0},
         none,
         false,
         {{10, 0}, {-54, 0}, {-54, 32}, {10, 32}}},
        {"mirrored in place",
         kByOrigin | kMirrorX | kInPlace,
         {},
         {10, 0},
         none,
         false,
         {{54, 0}, {-10, 0}, {-10, 32}, {54, 32}}},
        {"mirrored in place by the start-up choice",
         kByOrigin | kMirrorX,
         {},
         {10, 0},
         none,
         true,
         {{54, 0}, {-10, 0}, {-10, 32}, {54, 32}}},
        {"centred and mirrored about the origin",
         kMirrorX,
         {100, 50},
         {},
         none,
         false,
         {{132, 34}, {68, 34}, {68, 66}, {132, 66}}},
        {"centred and mirrored in place",
         kMirrorX | kInPlace,
         {100, 50},
         {},
         none,
         false,
         {{132, 34}, {68, 34}, {68, 66}, {132, 66}}},
        {"flipped about the origin",
         kByOrigin | kMirrorY,
         {},
         {},
         none,
         false,
         {{0, 0}, {64, 0}, {64, -32}, {0, -32}}},
        {"flipped in place",
         kByOrigin | kMirrorY | kInPlace,
         {},
         {},
         none,
         false,
         {{0, 32}, {64, 32}, {64, 0}, {0, 0}}},
        {"both ways in place",
         kByOrigin | kMirrorX | kMirrorY | kInPlace,
         {},
         {},
         none,
         false,
         {{64, 32}, {0, 32}, {0, 0}, {64, 0}}},
        {"source rectangle",
         kByOrigin | kSource,
         {},
         {},
         TRect(10, 5, 30, 15),
         false,
         {{0, 0}, {20, 0}, {20, 10}, {0, 10}}},
        {"source stored turned",
         kByOrigin | kSource | kTurned,
         {},
         {},
         TRect(0, 0, 20, 40),
         false,
         {{40, 0}, {40, 20}, {0, 20}, {0, 0}}},
        {"whole image with the turned flag keeps the image size",
         kByOrigin | kTurned,
         {},
         {},
         none,
         false,
         {{64, 0}, {64, 32}, {0, 32}, {0, 0}}},
    };
    TestSurfaceTexture image(64, 32);
    for (const Case& c : cases)
    {
        // Set for every case, so that one case's choice does not carry over into the next.
        TTexture::SetNoFlipCenter(c.noFlipCenter);
        TDrawSpec spec(c.position, 1.0f, 1.0f, c.flags);
        spec.origin = c.origin;
        spec.source = c.source;
        TVec2 corners[4];
        image.ComputeQuad(spec, corners, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(corners[i], c.corners[i]) << c.name << ": corner " << i << " of " << Describe(corners);
    }
}

TEST_F(TextureQuadTest, TextureCoordinatesAreThoseOfTheSourceWithinTheImage)
{
    // The image is 64 x 32, its device texture 128 x 64. Coordinates are shares of the image: 16 /
    // 64 and 8 / 32 give 0.25, 48 / 64 gives 0.75 and 32 / 32 gives 1. The device size would give
    // 0.375 and 0.5 for the second corner.
    TestSurfaceTexture image(64, 32, 128, 64);
    TDrawSpec spec(TVec2(), 1.0f, 1.0f, kSource);
    spec.source = TRect(16, 8, 48, 32);
    TVec2 corners[4];
    TVec2 uv[2];
    image.ComputeQuad(spec, corners, uv);
    EXPECT_EQ(uv[0], TVec2(0.25f, 0.25f));
    EXPECT_EQ(uv[1], TVec2(0.75f, 1.0f)) << "the image size, not the device texture's";

    // Without kSource the rectangle still set in the spec is ignored and the whole image is used.
    spec.flags = 0;
    image.ComputeQuad(spec, corners, uv);
    EXPECT_EQ(uv[0], TVec2(0.0f, 0.0f));
    EXPECT_EQ(uv[1], TVec2(1.0f, 1.0f));

    TestSurfaceTexture empty(0, 0);
    empty.ComputeQuad(spec, corners, uv);
    EXPECT_EQ(uv[1], TVec2(0.0f, 0.0f)) << "an image without pixels gives no division by zero";
}

TEST_F(TextureQuadTest, TheTransformScalesTurnsAndPlacesTheQuad)
{
    TestSurfaceTexture image(10, 20);
    TDrawSpec spec(TVec2(100, 50), 1.0f, 2.0f, kByOrigin);
    // Rotate leaves the position from the constructor alone, so the top-left corner stays at (100,
    // 50). The scaled size is 20 x 40: the top edge runs 20 down to (100, 70), the left edge 40
    // across to (60, 50). The cosine of the quarter turn is not exactly 0 in floats, hence the
    // tolerance below.
    spec.transform.Rotate(static_cast<float>(M_PI / 2));
    TVec2 corners[4];
    image.ComputeQuad(spec, corners, nullptr);
    // Scaled by 2 and turned a quarter: x runs down the screen, y to the left.
    const TVec2 expected[4] = {{100, 50}, {100, 70}, {60, 70}, {60, 50}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-4f) << i;
    }
}

TEST_F(TextureQuadTest, ARotatedProxyReportsItsUprightSizeAndTurnsItsQuad)
{
    auto sheet = std::make_shared<TestSurfaceTexture>(64, 64);
    // These are left, top, width and height as shares of the 64 x 64 sheet: 8, 16, 20 and 40 over
    // 64. The last two are not the right and bottom edges, which would be 0.4375 and 0.875.
    const float uv[4] = {0.125f, 0.25f, 0.3125f, 0.625f};
    TProxyTexture turned("sheet/part", sheet, TRect(8, 16, 28, 56), uv, true, false);
    // The region is 20 x 40 as stored; a turned proxy swaps the sides, so its users see 40 x 20.
    // It counts as loaded right after construction.
    EXPECT_EQ(turned.GetWidth(), 40);
    EXPECT_EQ(turned.GetHeight(), 20);
    EXPECT_TRUE(turned.IsRotated());
    EXPECT_EQ(turned.GetState(), TAsset::kLoaded);

    TDrawSpec spec(TVec2(), 1.0f, 1.0f, kByOrigin);
    TVec2 corners[4];
    TVec2 coordinates[2];
    turned.ComputeQuad(spec, corners, coordinates);
    const TVec2 expected[4] = {{40, 0}, {40, 20}, {0, 20}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;

    float rect[4] = {};
    bool rotated = false;
    ASSERT_TRUE(turned.GetUVRect(rect, rotated));
    EXPECT_TRUE(rotated);
    EXPECT_EQ(rect[2], 0.3125f);

    TProxyTexture upright("sheet/other", sheet, TRect(8, 16, 28, 56), uv, false, true);
    EXPECT_EQ(upright.GetWidth(), 20);
    EXPECT_EQ(upright.GetHeight(), 40);
    EXPECT_TRUE(upright.IsNoRotate());
    EXPECT_EQ(upright.GetProxyTarget(), sheet);
}

// A proxy draws by asking its target for its region: the caller's rectangle is relative to the proxy
// (upright), the target's is in its own pixels (turned for a turned region).
TEST_F(TextureQuadTest, AProxyDrawsItsRegionOfTheTarget)
{
    struct Case
    {
        const char* name;
        bool rotated;
        int32_t flags;
        TRect source;
        TRect forwarded;
        // The proxy adds kSource, even when the whole of it is drawn, and kTurned for a turned
        // region; the caller's mirror flag goes through unchanged.
        int32_t forwardedFlags;
    };
    // An upright region shifts the caller's rectangle by its own corner: (1, 2) becomes (8 + 1, 16
    // + 2) = (9, 18) and (11, 7) becomes (19, 23).
    const std::vector<Case> cases = {
        {"whole proxy", false, 0, TRect(), TRect(8, 16, 28, 56), kSource},
        {"whole turned proxy", true, kMirrorX, TRect(), TRect(8, 16, 28, 56), kMirrorX | kSource | kTurned},
        {"part of the proxy", false, kSource, TRect(1, 2, 11, 7), TRect(9, 18, 19, 23), kSource},
        {"part of the turned proxy", true, kSource, TRect(1, 2, 11, 7), TRect(10, 17, 15, 27),
         kSource | kTurned},
    };
    for (const Case& c : cases)
    {
        auto sheet = std::make_shared<RecordingTexture>(64, 64);
        const float uv[4] = {};
        TProxyTexture proxy("sheet/part", sheet, TRect(8, 16, 28, 56), uv, c.rotated, false);
        TDrawSpec spec(TVec2(5, 6), 0.5f, 1.0f, c.flags);
        spec.source = c.source;
        proxy.Draw(spec);
        ASSERT_EQ(sheet->drawn.size(), 1u) << c.name;
        const TDrawSpec& forwarded = sheet->drawn[0];
        EXPECT_EQ(forwarded.source.left, c.forwarded.left) << c.name;
        EXPECT_EQ(forwarded.source.top, c.forwarded.top) << c.name;
        EXPECT_EQ(forwarded.source.right, c.forwarded.right) << c.name;
        EXPECT_EQ(forwarded.source.bottom, c.forwarded.bottom) << c.name;
        EXPECT_EQ(forwarded.flags, c.forwardedFlags) << c.name;
        EXPECT_EQ(forwarded.alpha, 0.5f) << c.name;
        // Row 2 of the transform holds the position, here x = 5; it and the alpha reach the target
        // untouched.
        EXPECT_EQ(forwarded.transform.row[2].x, 5.0f) << c.name;
    }
}

TEST_F(TextureQuadTest, KindsAnswerTheTypeTestForThemselvesAndTheirBases)
{
    auto sheet = std::make_shared<TestSurfaceTexture>(4, 4);
    const float uv[4] = {};
    TProxyTexture proxy("p", sheet, TRect(0, 0, 2, 2), uv, false, false);
    // The type test reaches up to the bases but not across to a sibling: a proxy is a texture and
    // an asset, but not a null texture.
    EXPECT_TRUE(proxy.IsKindOf(TProxyTexture::ClassId()));
    EXPECT_TRUE(proxy.IsKindOf(TTexture::ClassId()));
    EXPECT_TRUE(proxy.IsA(TAsset::ClassId()));
    EXPECT_FALSE(proxy.IsKindOf(TNullTexture::ClassId()));
    EXPECT_STREQ(proxy.GetClassName(), "TProxyTexture");
    EXPECT_TRUE(GetNullTexture()->IsKindOf(TTexture::ClassId()));
    EXPECT_FALSE(GetNullTexture()->IsKindOf(TProxyTexture::ClassId()));
}

using TextureDrawTest = NullRendererTest;

TEST_F(TextureDrawTest, DrawAtScalesTurnsAndPlacesOnlyInside2d)
{
    RecordingTexture image(10, 20);
    // DrawAt itself drops the call before Draw is reached; the recording override would have kept
    // it otherwise.
    image.DrawAt(1, 2, 1.0f, 1.0f, 0.0f, 0);
    EXPECT_TRUE(image.drawn.empty()) << "outside a 2D block nothing is drawn";

    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    image.DrawAt(100, 50, 0.25f, 2.0f, static_cast<float>(M_PI / 2), kByOrigin);
    // Set between two calls in the same block, so it has to take effect at the next DrawAt: the
    // first spec carries kKeepBlendMode, the second kBlendAlpha.
    TSettings::Set("fixdrawsprite", "1");
    image.DrawAt(0, 0, 1.0f, 1.0f, 0.0f, 0);
    m_renderer->End2d();
    m_renderer->EndDraw(true);

    ASSERT_EQ(image.drawn.size(), 2u);
    const TDrawSpec& turned = image.drawn[0];
    // Row 0 is the image's x axis and row 1 its y axis. At scale 2 and a quarter turn, 2 * (cos,
    // sin) gives (0, 2) and 2 * (-sin, cos) gives (-2, 0), up to float error.
    EXPECT_NEAR(turned.transform.row[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.transform.row[0].y, 2.0f, 1e-6f);
    EXPECT_NEAR(turned.transform.row[1].x, -2.0f, 1e-6f);
    EXPECT_NEAR(turned.transform.row[1].y, 0.0f, 1e-6f);
    EXPECT_EQ(turned.transform.row[2].x, 100.0f);
    EXPECT_EQ(turned.transform.row[2].y, 50.0f);
    EXPECT_EQ(turned.alpha, 0.25f);
    EXPECT_EQ(turned.flags, kByOrigin);
    EXPECT_EQ(turned.blendMode, TDrawSpec::kKeepBlendMode);
    EXPECT_EQ(image.drawn[1].blendMode, kBlendAlpha) << "\"fixdrawsprite\" draws with blend mode 0";
}

TEST_F(TextureDrawTest, TheNullTextureDrawsNothingAndHoldsNothing)
{
    std::shared_ptr<TNullTexture> null = GetNullTexture();
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(GetNullTexture(), null) << "one shared instance";

    // The 2D block is open for both calls, so an empty draw list is the null texture's own doing
    // and not DrawAt refusing to draw outside a block.
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    null->DrawAt(10, 10, 1.0f, 1.0f, 0.0f, 0);
    null->Draw(TDrawSpec(TVec2(), 1.0f, 1.0f, 0));
    m_renderer->End2d();
    m_renderer->EndDraw(true);
    EXPECT_TRUE(Draws().empty());

    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    EXPECT_FALSE(null->Lock(&pixels, &pitch, TTexture::kLockReadOnly));
    EXPECT_FALSE(null->Save("user:null.png", 1.0f));
    EXPECT_EQ(null->GetWidth(), 0);
    EXPECT_EQ(null->GetHeight(), 0);
    EXPECT_TRUE(null->GetName().IsEmpty());
    EXPECT_TRUE(null->IsNoRotate());
    float rect[4];
    bool rotated = false;
    EXPECT_FALSE(null->GetUVRect(rect, rotated));
    EXPECT_EQ(null->GetState(), TAsset::kNotLoaded) << "never loaded";
}

} // namespace
} // namespace TTextureTestFile
