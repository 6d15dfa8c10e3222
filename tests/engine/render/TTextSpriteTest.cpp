/*
 * Checks a text sprite both as the holder of a text graphic and as a node of the sprite tree. The
 * tests create a sprite with a box size, flags, font and colour, set its text and place it through
 * its spec, then read back the graphic, the bounds or the number of shapes drawn. ShapesDrawn is a
 * running count, so the drawing tests note it first and compare the difference. The glyph numbers
 * hold for the fixture's font and change with it.
 */
#include "engine/render/TTextSprite.h"

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TDrawSpec.h"
#include "tests/engine/render/MarkupTextFixture.h"

#include <memory>

using namespace KW50;

namespace TTextSpriteTestFile
{
namespace
{

const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Neutral parent spec: no offset, full alpha, scale 1. A sprite drawn with it has its own spec
// position as the screen position.
TDrawSpec Root()
{
    return TDrawSpec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0);
}

using TextSpriteTest = MarkupTextTest;

TEST_F(TextSpriteTest, ANewTextSpriteShowsNoTextInTheBuiltInFont)
{
    auto sprite = std::make_shared<TTextSprite>(100u, 40u, 2);
    const TTextGraphic& graphic = sprite->GetGraphic();
    EXPECT_EQ(graphic.GetText(), str());
    EXPECT_EQ(graphic.GetFontName(), str(TTextGraphic::kDefaultFontName));
    EXPECT_EQ(graphic.GetSize(), 10);
    EXPECT_EQ(graphic.GetColor().a, 1.0f);
    EXPECT_EQ(graphic.GetColor().r, 0.0f);
    EXPECT_EQ(graphic.GetWidth(), 100);
    EXPECT_EQ(graphic.GetHeight(), 40);
    EXPECT_EQ(sprite->GetFlags(), 0);
    EXPECT_EQ(sprite->GetDepth(), 2);
    EXPECT_STREQ(sprite->GetClassName(), "TTextSprite");
    EXPECT_TRUE(sprite->IsKindOf(TTextSprite::ClassId()));
    EXPECT_TRUE(sprite->IsA(TSprite::ClassId()));
    EXPECT_FALSE(MakeSprite(0, nullptr)->IsKindOf(TTextSprite::ClassId()));
}

// Centre and middle halve the box in whole pixels, which is why the box is odd: 101 / 2 gives 50
// and 41 / 2 gives 20. Right and bottom use the full size, 101 and 41, not the last pixel.
TEST_F(TextSpriteTest, TheAlignmentFlagsPutTheAnchorOnTheTextBox)
{
    const struct
    {
        int32_t flags;
        TVec2 anchor;
    } cases[] = {
        {0, TVec2(0.0f, 0.0f)},
        {TTextGraphic::kFlagCentre | TTextGraphic::kFlagMiddle, TVec2(50.0f, 20.0f)},
        {TTextGraphic::kFlagRight | TTextGraphic::kFlagBottom, TVec2(101.0f, 41.0f)},
        {TTextGraphic::kFlagCentre | TTextGraphic::kFlagBottom | TTextGraphic::kFlagNoWrap,
         TVec2(50.0f, 41.0f)},
    };
    for (const auto& c : cases)
    {
        auto sprite = CreateTextSprite(101u, 41u, c.flags, kFont, 12, kWhite, 0);
        EXPECT_EQ(sprite->GetAnchor(), c.anchor) << c.flags;
        EXPECT_EQ(sprite->GetFlags(), c.flags);
        EXPECT_EQ(sprite->GetGraphic().GetFlags(), c.flags);
        EXPECT_EQ(sprite->GetGraphic().GetFontName(), str(kFont));
        EXPECT_EQ(sprite->GetGraphic().GetSize(), 12);
        EXPECT_EQ(sprite->GetGraphic().GetColor().r, 1.0f);
    }
}

TEST_F(TextSpriteTest, ATextSpriteMeasuresAndDrawsItsTextInTheTree)
{
    auto parent = MakeSprite(0, nullptr);
    parent->spec = TDrawSpec(TVec2(30.0f, 200.0f), 1.0f, 1.0f, 0);
    auto label = CreateTextSprite(200u, 100u, 0, kFont, kSize, kWhite, 1);
    parent->AddChild(label);
    label->SetText("abc");

    // n glyphs make a line 1 + 5n pixels wide.
    TRect box;
    label->GetGraphic().MeasureText(box, 1.0f);
    EXPECT_EQ(box.left, 1);
    EXPECT_GE(box.right, 1 + 3 * kGlyphPixels);
    EXPECT_LE(box.right, 2 + 3 * kGlyphPixels);

    uint64_t before = ShapesDrawn();
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_EQ(ShapesDrawn() - before, 3u);

    // Both draws share one count, so the difference is 0 only if neither the zero level limit nor
    // the hidden label lets a glyph through.
    before = ShapesDrawn();
    parent->Draw(Root(), 0);
    label->SetVisible(false);
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_EQ(ShapesDrawn() - before, 0u) << "levels 0 and a hidden label draw no text";
}

TEST_F(TextSpriteTest, LinesBelowTheSpritesHeightAreNotDrawn)
{
    // Each line holds one glyph, so the shape count is the number of lines drawn: a box 15 high
    // shows one, 30 high shows all three.
    const struct
    {
        uint32_t height;
        uint64_t shapes;
    } cases[] = {{15u, 1u}, {30u, 3u}};
    for (const auto& c : cases)
    {
        auto label = CreateTextSprite(200u, c.height, 0, kFont, kSize, kWhite, 0);
        label->SetText("a\nb\nc");
        label->spec = TDrawSpec(TVec2(40.0f, 300.0f), 1.0f, 1.0f, 0);
        const uint64_t before = ShapesDrawn();
        label->Draw(Root(), TSprite::kAllLevels);
        EXPECT_EQ(ShapesDrawn() - before, c.shapes) << c.height;
    }
}

TEST_F(TextSpriteTest, OnlyTheImageAndTheChildrenMakeTheBounds)
{
    auto label = CreateTextSprite(200u, 100u, 0, kFont, kSize, kWhite, 0);
    label->SetText("some text");
    label->spec = TDrawSpec(TVec2(50.0f, 50.0f), 1.0f, 1.0f, 0);
    constexpr int32_t kNone = TSprite::kNoBounds;
    TRect bounds;
    label->GetBounds(bounds, Root(), TSprite::kAllLevels);
    // A left edge of kNone with a right edge of -kNone marks empty bounds: text alone adds nothing
    // to them and cannot be hit, even with threshold 0.
    EXPECT_EQ(bounds.left, kNone);
    EXPECT_EQ(bounds.right, -kNone);
    EXPECT_FALSE(label->HitTest(TPoint(52, 52), Root(), 0, TSprite::kAllLevels));

    // With an image the rectangle decides; the alpha threshold is not used.
    label->SetImage(std::make_shared<TestSurfaceTexture>(20, 10));
    label->GetBounds(bounds, Root(), TSprite::kAllLevels);
    // The 20 x 10 image is centred on (50, 50), so it spans 40 to 60 and 45 to 55. The left and
    // top edges count as inside, the right edge does not, as the hit tests below show.
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.top, 45);
    EXPECT_EQ(bounds.right, 60);
    EXPECT_EQ(bounds.bottom, 55);
    EXPECT_TRUE(label->HitTest(TPoint(40, 45), Root(), 255, TSprite::kAllLevels));
    EXPECT_FALSE(label->HitTest(TPoint(60, 50), Root(), 255, TSprite::kAllLevels));
    label->SetVisible(false);
    EXPECT_FALSE(label->HitTest(TPoint(50, 50), Root(), 255, TSprite::kAllLevels));
}

} // namespace
} // namespace TTextSpriteTestFile
