/*
 * Builds small trees of sprites over fake textures that log their draws instead of painting, then
 * checks the tree's behaviour from that log. A draw travels from the root through the children,
 * combining specs on the way, and ends in a shared record list from which the tests read order and
 * final specs. Bounds and rectangle hit tests follow the same parent-to-child combination but
 * return numbers, so they are checked directly against hand-computed rectangles. Ownership is
 * checked through weak pointers and the count of live sprites. Plain rectangle arithmetic is
 * tested last.
 */
#include "engine/render/TSprite.h"

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TDrawSpec.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KW50;

namespace TSpriteTestFile
{
namespace
{

// Edge value for a sprite that covers nothing: left and top hold it, right and bottom hold its
// negative.
constexpr int32_t kNone = TSprite::kNoBounds;

// What the recording textures drew, in order.
struct TDrawRecord
{
    std::string name;
    // A copy, because the combined spec handed to Draw need not outlive the call.
    TDrawSpec spec;
};

// A loaded texture of a size that records every draw under its name.
class RecordingTexture : public TestSurfaceTexture
{
public:
    RecordingTexture(std::string name, std::vector<TDrawRecord>& log, int32_t width = 8, int32_t height = 8)
        : TestSurfaceTexture(width, height), m_name(std::move(name)), m_log(log)
    {
    }
    void Draw(const TDrawSpec& spec) override { m_log.push_back({m_name, spec}); }

private:
    std::string m_name;
    std::vector<TDrawRecord>& m_log;
};

class SpriteTest : public testing::Test
{
protected:
    std::shared_ptr<TSprite> Make(const std::string& name, int32_t depth = 0, int32_t width = 8,
                                  int32_t height = 8)
    {
        return MakeSprite(depth, std::make_shared<RecordingTexture>(name, m_draws, width, height));
    }
    // The names drawn by one Draw of the sprite under identity draw settings.
    std::vector<std::string> DrawOrder(TSprite& sprite, int32_t levels = TSprite::kAllLevels)
    {
        // Cleared first so the result covers this draw alone. The records stay in m_draws
        // afterwards, and a test may read their specs once this returns.
        m_draws.clear();
        sprite.Draw(Root(), levels);
        std::vector<std::string> names;
        for (const TDrawRecord& record : m_draws)
            names.push_back(record.name);
        return names;
    }
    // The neutral parent: no offset, alpha 1, scale 1, no flags. Alpha comes before scale in the
    // constructor, which is easy to swap when both are 1.
    static TDrawSpec Root() { return TDrawSpec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0); }
    static TRect Bounds(TSprite& sprite, const TDrawSpec& parent = Root(),
                        int32_t levels = TSprite::kAllLevels)
    {
        TRect out;
        sprite.GetBounds(out, parent, levels);
        return out;
    }

    std::vector<TDrawRecord> m_draws;
};

// Compares edge by edge so a failure names the wrong edge, and goes on after a mismatch; the text
// tells which case failed.
void ExpectRect(const TRect& actual, const TRect& expected, const char* what = "")
{
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

using Names = std::vector<std::string>;

// --- the tree and its drawing order ---------------------------------------------------------------------

TEST_F(SpriteTest, ChildrenDrawUnderAndOverTheParentByDepthThenInsertionOrder)
{
    auto parent = Make("P");
    // Negative depths go under the parent, zero and above go over it. B and E share -1, and A and
    // D share 0, to show that ties fall back to insertion order.
    auto a = Make("A", 0), b = Make("B", -1), c = Make("C", 2), d = Make("D", 0), e = Make("E", -1),
         f = Make("F", -5);
    for (const auto& child : {a, b, c, d, e, f})
        parent->AddChild(child);
    EXPECT_EQ(DrawOrder(*parent), Names({"F", "B", "E", "P", "A", "D", "C"}));

    // A new depth sorts at once; equal depths keep the order in which they were added, also after
    // later sorts.
    a->SetDepth(3);
    EXPECT_EQ(DrawOrder(*parent), Names({"F", "B", "E", "P", "D", "C", "A"}));
    parent->SortChildren();
    EXPECT_EQ(DrawOrder(*parent), Names({"F", "B", "E", "P", "D", "C", "A"}));

    // Keeping the order leaves the list as it is until the next sort.
    d->SetDepth(-10, true);
    // D already has depth -10 here but still sits between E and C, so A, with depth 3, remains
    // last.
    EXPECT_EQ(parent->GetChildren().back(), a);
    parent->SortChildren();
    EXPECT_EQ(parent->GetChildren().front(), d);
    EXPECT_EQ(DrawOrder(*parent), Names({"D", "F", "B", "E", "P", "C", "A"}));

    // Added without sorting, a child waits at the end of the list.
    auto g = Make("G", -20);
    parent->AddChild(g, true);
    EXPECT_EQ(parent->GetChildren().back(), g);
}

TEST_F(SpriteTest, LevelsLimitTheGenerationsDrawn)
{
    auto root = Make("R"), child = Make("C"), grandchild = Make("G");
    root->AddChild(child);
    child->AddChild(grandchild);
    const struct
    {
        // Counts the generations below the sprite: 0 draws the sprite alone, 1 adds its children.
        int32_t levels;
        Names drawn;
    } cases[] = {{0, {"R"}}, {1, {"R", "C"}}, {2, {"R", "C", "G"}}, {TSprite::kAllLevels, {"R", "C", "G"}}};
    for (const auto& c : cases)
        EXPECT_EQ(DrawOrder(*root, c.levels), c.drawn) << c.levels;
}

TEST_F(SpriteTest, AHiddenSpriteHidesItsWholeSubtree)
{
    auto root = Make("R"), child = Make("C"), grandchild = Make("G");
    root->AddChild(child);
    child->AddChild(grandchild);
    child->SetVisible(false);
    EXPECT_EQ(DrawOrder(*root), Names({"R"}));
    // Visibility is a flag of each sprite's own. The grandchild stays visible by its flag and is
    // left out only because the draw stops at its hidden parent.
    EXPECT_TRUE(grandchild->IsVisible());
    // The point (0, 0) lies inside the centred 8 x 8 image, so only the hidden flag can make this
    // miss.
    EXPECT_FALSE(child->HitTest(TPoint(0, 0), Root(), TSprite::kRectangleOnly, TSprite::kAllLevels));
    child->SetVisible(true);
    EXPECT_EQ(DrawOrder(*root), Names({"R", "C", "G"}));
}

TEST_F(SpriteTest, AddingMovesAChildAndNeverDuplicatesIt)
{
    auto a = Make("A"), b = Make("B"), child = Make("C");
    a->AddChild(child);
    b->AddChild(child);
    EXPECT_EQ(child->GetParent(), b.get());
    EXPECT_TRUE(a->GetChildren().empty());
    b->AddChild(child);
    EXPECT_EQ(b->GetChildren().size(), 1u);

    // The child may be handed over by the former parent's own list entry.
    auto only = Make("O");
    a->AddChild(only);
    std::weak_ptr<TSprite> watch = only;
    // From here the list of a holds the only owning pointer. Moving the sprite must not release it
    // from a before b owns it, or it would be destroyed midway.
    only.reset();
    b->AddChild(a->GetChildren().front());
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock()->GetParent(), b.get());
    EXPECT_EQ(b->GetChildren().size(), 2u);

    EXPECT_FALSE(a->RemoveChild(child));
    EXPECT_TRUE(b->RemoveChild(child));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(b->RemoveChild(nullptr));
}

TEST_F(SpriteTest, ASpriteNeverJoinsItsOwnSubtree)
{
    auto root = Make("R"), child = Make("C"), grandchild = Make("G");
    root->AddChild(child);
    child->AddChild(grandchild);
    // Accepting this would close a loop of parents and children, so drawing would have no end. The
    // call is ignored and the tree stays as it was.
    grandchild->AddChild(root);
    child->AddChild(child);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(child->GetParent(), root.get());
    EXPECT_EQ(child->GetChildren().size(), 1u);
    EXPECT_EQ(DrawOrder(*root), Names({"R", "C", "G"}));
}

TEST_F(SpriteTest, DestroyingAParentLeavesHeldChildrenAsRootsWithTheirOwnChildren)
{
    // The count covers all live sprites, not just this test's, so the checks are relative to the
    // starting value.
    const int32_t before = TSprite::GetLiveCount();
    auto parent = Make("P"), held = Make("H"), grandchild = Make("G"), onlyInParent = Make("D");
    std::weak_ptr<TSprite> dropped = onlyInParent;
    parent->AddChild(held);
    parent->AddChild(onlyInParent);
    held->AddChild(grandchild);
    grandchild.reset();
    onlyInParent.reset();
    EXPECT_EQ(TSprite::GetLiveCount(), before + 4);

    // Destroys P and D, which nothing else owns. H survives through the local pointer and G
    // through H, which leaves two of the four.
    parent.reset();
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(held->GetParent(), nullptr);
    EXPECT_EQ(DrawOrder(*held), Names({"H", "G"}));
    EXPECT_EQ(TSprite::GetLiveCount(), before + 2);
    held.reset();
    EXPECT_EQ(TSprite::GetLiveCount(), before);
}

TEST_F(SpriteTest, TypeTagsAnswerForTheClass)
{
    auto sprite = MakeSprite(0, nullptr);
    EXPECT_STREQ(sprite->GetClassName(), "TSprite");
    EXPECT_TRUE(sprite->IsKindOf(TSprite::ClassId()));
    EXPECT_TRUE(sprite->IsA(TSprite::ClassId()));
    EXPECT_FALSE(sprite->IsKindOf(nullptr));
    EXPECT_EQ(sprite->GetImage(), nullptr);
    EXPECT_EQ(sprite->spec.alpha, 1.0f);
    EXPECT_EQ(sprite->spec.flags, 0);
}

// --- combined specs -------------------------------------------------------------------------------------

TEST_F(SpriteTest, AChildDrawsWithTheParentsTransformAlphaMirrorBitsAndDrawingMode)
{
    auto parent = MakeSprite(0, nullptr);
    parent->spec =
        TDrawSpec(TVec2(100.0f, 50.0f), 0.5f, 2.0f, TTexture::kMirrorHorizontal | TTexture::kPlaceByOrigin);
    parent->spec.blendMode = 3;
    auto inheriting = Make("I");
    inheriting->spec =
        TDrawSpec(TVec2(10.0f, 0.0f), 0.5f, 1.0f, TTexture::kMirrorHorizontal | TTexture::kMirrorVertical);
    auto own = Make("O");
    own->spec.blendMode = 5;
    parent->AddChild(inheriting);
    parent->AddChild(own);
    // Called for the records it leaves behind. The parent has no image and logs nothing, so index
    // 0 is the inheriting child and index 1 the other.
    DrawOrder(*parent);
    ASSERT_EQ(m_draws.size(), 2u);

    const TDrawSpec& first = m_draws[0].spec;
    // The child's own transform first, then the parent's: (10, 0) scaled by 2 and moved by (100, 50).
    const TVec2 position = TVec2(0.0f, 0.0f) * first.transform;
    EXPECT_FLOAT_EQ(position.x, 120.0f);
    EXPECT_FLOAT_EQ(position.y, 50.0f);
    EXPECT_FLOAT_EQ(first.transform.row[0].x, 2.0f);
    EXPECT_FLOAT_EQ(first.alpha, 0.25f);
    // Only the mirror bits pass down, toggling the child's.
    EXPECT_EQ(first.flags, TTexture::kMirrorVertical);
    EXPECT_EQ(first.blendMode, 3);

    const TDrawSpec& second = m_draws[1].spec;
    EXPECT_EQ(second.flags, TTexture::kMirrorHorizontal);
    // A child with a drawing mode of its own keeps it; the first child set none and took the
    // parent's 3.
    EXPECT_EQ(second.blendMode, 5);
    EXPECT_FLOAT_EQ(second.alpha, 0.5f);
}

// --- bounds and the rectangle hit test --------------------------------------------------------------------

TEST_F(SpriteTest, BoundsCoverTheImageAndTheChildren)
{
    auto empty = MakeSprite(0, nullptr);
    ExpectRect(Bounds(*empty), TRect(kNone, kNone, -kNone, -kNone), "no image, no children");

    auto image = Make("I", 0, 64, 32);
    image->spec = TDrawSpec(TVec2(100.0f, 50.0f), 1.0f, 1.0f, 0);
    ExpectRect(Bounds(*image), TRect(68, 34, 132, 66), "centred image");

    empty->AddChild(image);
    ExpectRect(Bounds(*empty), TRect(68, 34, 132, 66), "one child");
    // With no levels the child is left out, and the imageless parent covers nothing again.
    ExpectRect(Bounds(*empty, Root(), 0), TRect(kNone, kNone, -kNone, -kNone), "levels 0");

    // Hidden children count: bounds do not consult visibility.
    auto hidden = Make("H", 0, 10, 10);
    // Centred on (0, 0), the 10 x 10 image spans -5 to 5 and pulls the union's left and top edges
    // out to -5.
    hidden->spec = TDrawSpec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0);
    hidden->SetVisible(false);
    empty->AddChild(hidden);
    ExpectRect(Bounds(*empty), TRect(-5, -5, 132, 66), "union with a hidden child");
}

TEST_F(SpriteTest, BoundsFollowTheCombinedTransformAndMirroring)
{
    // A 64 x 32 image placed by its origin (10, 0), so it spans x from -10 to 54 around its position.
    auto child = Make("C", 0, 64, 32);
    // Position and origin cancel out, so under an identity parent the image covers (0, 0) to (64,
    // 32). Mirroring flips the span -10 to 54 into -54 to 10 around x = 110, giving 56 to 120.
    child->spec = TDrawSpec(TVec2(10.0f, 0.0f), 1.0f, 1.0f, TTexture::kPlaceByOrigin);
    child->spec.origin = TVec2(10.0f, 0.0f);
    auto parent = MakeSprite(0, nullptr);
    parent->AddChild(child);

    struct Case
    {
        const char* name;
        TMat3 parentTransform;
        int32_t parentFlags;
        TRect expected;
    };
    const Case cases[] = {
        {"moved", TMat3(1, 0, 0, 0, 1, 0, 100, 50, 1), 0, TRect(100, 50, 164, 82)},
        // The parent's mirror bit mirrors the child's quad about the child's position.
        {"mirrored", TMat3(1, 0, 0, 0, 1, 0, 100, 50, 1), TTexture::kMirrorHorizontal,
         TRect(56, 50, 120, 82)},
        // A quarter turn: (x, y) becomes (-y, x).
        {"turned", TMat3(0, 1, 0, -1, 0, 0, 100, 50, 1), 0, TRect(68, 50, 100, 114)},
        {"scaled", TMat3(2, 0, 0, 0, 2, 0, 0, 0, 1), 0, TRect(0, 0, 128, 64)},
    };
    for (const Case& c : cases)
    {
        // The transform under test comes in as the outer spec; the parent sprite's own spec stays
        // neutral.
        TDrawSpec parentSpec = Root();
        parentSpec.transform = c.parentTransform;
        parentSpec.flags = c.parentFlags;
        ExpectRect(Bounds(*parent, parentSpec), c.expected, c.name);
    }
}

TEST_F(SpriteTest, TheRectangleHitTestTakesLeftAndTopButNotRightAndBottom)
{
    // The bounds are (68, 34) to (132, 66), so (131, 65) is the last pixel inside, while x = 132
    // and y = 66 already miss.
    auto sprite = Make("S", 0, 64, 32);
    sprite->spec = TDrawSpec(TVec2(100.0f, 50.0f), 1.0f, 1.0f, 0);
    const struct
    {
        TPoint point;
        bool hit;
    } cases[] = {{TPoint(68, 34), true},
                 {TPoint(131, 65), true},
                 {TPoint(132, 50), false},
                 {TPoint(100, 66), false},
                 {TPoint(67, 50), false}};
    for (const auto& c : cases)
        EXPECT_EQ(sprite->HitTest(c.point, Root(), TSprite::kRectangleOnly, TSprite::kAllLevels), c.hit)
            << c.point.x << ", " << c.point.y;

    // Nothing lies inside the bounds of a sprite that covers nothing.
    auto empty = MakeSprite(0, nullptr);
    EXPECT_FALSE(empty->HitTest(TPoint(0, 0), Root(), TSprite::kRectangleOnly, TSprite::kAllLevels));
}

TEST(RectTest, UnionIntersectionAndCorners)
{
    const TRect a(0, 10, 20, 30), b(5, 0, 40, 25);
    ExpectRect(TRect::Union(a, b), TRect(0, 0, 40, 30));
    ExpectRect(TRect::Intersect(a, b), TRect(5, 10, 20, 25));
    // Rectangles that do not meet give an inverted result, right below left and bottom below top.
    // Only that order is checked, not the exact edges.
    const TRect apart = TRect::Intersect(TRect(0, 0, 5, 5), TRect(10, 10, 20, 20));
    EXPECT_LT(apart.right, apart.left);
    EXPECT_LT(apart.bottom, apart.top);
    // The second corner becomes right and bottom unchanged, with no extra pixel added.
    ExpectRect(TRect::FromCorners(TPoint(1, 2), TPoint(3, 4)), TRect(1, 2, 3, 4));
}

} // namespace
} // namespace TSpriteTestFile
