/*
 * Draws, measures and hit-tests a tree of sprites. Draw and GetBounds both combine a sprite's spec
 * with its parent's and hand the result down, so they place the tree alike. The child list owns
 * the children, while the link back to the parent is a plain pointer that adding, removing and
 * destruction keep in step with it. HitTest rejects by bounds first and, when an alpha threshold
 * is given, draws the tree into a small shared target and reads one pixel back.
 */
#include "engine/render/TSprite.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace KW50
{

namespace
{
// Raised by every constructor and lowered by every destructor. Sprites may be made on a loader thread,
// so the count is atomic, and the overlay reads it here rather than from the settings store, which has
// no lock of its own.
std::atomic<int32_t> g_liveCount{0};

// The render target of the pixel-exact hit test: made on the first such test and kept until no sprite
// is left. The tested point is drawn onto pixel (1, 1).
std::shared_ptr<TTexture> g_hitTestTarget;
constexpr int32_t kHitTestTargetSize = 4;
constexpr int32_t kHitTestPixel = 1;
const TColor kHitTestClear(0.0f, 0.0f, 0.0f, 0.0f);
// A 16-bit back buffer keeps 4 bits of alpha: thresholds above 240 are taken down to a multiple of 16.
constexpr const char* kSixteenBitOption = "16bitmode";
constexpr int32_t kSixteenBitThresholdLimit = 240;
constexpr int32_t kSixteenBitAlphaStep = 16;
constexpr int kAlphaShift = 24;

// Truncation toward zero that stays defined for coordinates beyond the int range and for NaN.
int32_t TruncateSpriteCoordinate(float value)
{
    if (std::isnan(value))
        return 0;
    constexpr auto kLowest = static_cast<float>(std::numeric_limits<int32_t>::min());
    // The lowest int is a power of two and exact as a float, whereas the highest would round up.
    // Its negation is therefore the first value that no longer fits.
    constexpr float kBeyondHighest = -kLowest;
    if (value <= kLowest)
        return std::numeric_limits<int32_t>::min();
    if (value >= kBeyondHighest)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
} // namespace

int32_t TSprite::GetLiveCount()
{
    return g_liveCount.load();
}

TSprite::TSprite(int32_t depth) : spec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0), m_depth(depth)
{
    ++g_liveCount;
}

TSprite::~TSprite()
{
    // Children held elsewhere can outlive this sprite, so their parent pointers must be cleared.
    RemoveAllChildren();
    if (--g_liveCount == 0)
        g_hitTestTarget.reset();
}

TDrawSpec TSprite::CombineSpec(const TDrawSpec& parentSpec) const
{
    TDrawSpec combined = spec;
    // The sprite's own transform applies first, then the parent's.
    combined.transform = spec.transform * parentSpec.transform;
    combined.alpha = spec.alpha * parentSpec.alpha;
    // With exclusive or, an inherited flag set on both levels cancels out; flags outside the mask
    // stay the sprite's own.
    combined.flags = spec.flags ^ (parentSpec.flags & kInheritedFlags);
    // The parent's spec is already combined, so this picks up the mode of the nearest ancestor
    // that names one.
    if (combined.blendMode == TDrawSpec::kKeepBlendMode)
        combined.blendMode = parentSpec.blendMode;
    return combined;
}

// Answers the first child not drawn, where DrawChildrenFrom goes on after the sprite itself. The
// scan stops at the first depth of 0 or more, so a negative child placed behind it by an unsorted
// insertion is drawn above the parent.
TSprite::TChildList::const_iterator TSprite::DrawChildrenUnder(const TDrawSpec& combinedSpec,
                                                               int32_t levels) const
{
    auto it = m_children.begin();
    // Zero ends the descent and 1 reaches the direct children only; a negative count starts below
    // this test and so leaves the depth unlimited in practice.
    if (levels == 0)
        return it;
    for (; it != m_children.end() && (*it)->m_depth < 0; ++it)
    {
        // This reference of its own keeps the child alive until its Draw returns.
        const std::shared_ptr<TSprite> child = *it;
        child->Draw(combinedSpec, levels - 1);
    }
    return it;
}

void TSprite::DrawChildrenFrom(TChildList::const_iterator first, const TDrawSpec& combinedSpec,
                               int32_t levels) const
{
    if (levels == 0)
        return;
    for (auto it = first; it != m_children.end(); ++it)
    {
        const std::shared_ptr<TSprite> child = *it;
        child->Draw(combinedSpec, levels - 1);
    }
}

void TSprite::Draw(const TDrawSpec& parentSpec, int32_t levels)
{
    // Returning before the children hides the whole subtree.
    if (!m_visible)
        return;
    const TDrawSpec combined = CombineSpec(parentSpec);
    const auto over = DrawChildrenUnder(combined, levels);
    DrawSelf(combined);
    DrawChildrenFrom(over, combined, levels);
}

void TSprite::DrawSelf(const TDrawSpec& combinedSpec)
{
    if (m_image)
        m_image->Draw(combinedSpec);
}

bool TSprite::RemoveChild(const std::shared_ptr<TSprite>& child)
{
    // The argument may be the list's own entry: only the object's address is used once it is erased.
    const TSprite* target = child.get();
    const auto it =
        std::find_if(m_children.begin(), m_children.end(),
                     [target](const std::shared_ptr<TSprite>& entry) { return entry.get() == target; });
    if (it == m_children.end())
        return false;
    (*it)->m_parent = nullptr;
    // Comes after the parent pointer is cleared, since erasing may destroy the child.
    m_children.erase(it);
    return true;
}

void TSprite::RemoveAllChildren()
{
    for (const std::shared_ptr<TSprite>& child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
}

// Climbs the parent pointers; AddChild uses it to refuse a child that already sits above this
// sprite.
bool TSprite::IsSelfOrAncestor(const TSprite* sprite) const
{
    for (const TSprite* at = this; at; at = at->m_parent)
        if (at == sprite)
            return true;
    return false;
}

void TSprite::AddChild(const std::shared_ptr<TSprite>& child, bool noSort)
{
    // Adding a present child again changes nothing, not even its place in the order.
    if (!child || child->m_parent == this)
        return;
    // A sprite inside its own subtree would be drawn and measured without end.
    if (IsSelfOrAncestor(child.get()))
    {
        LogWrite("TSprite::AddChild: a sprite cannot become a child of itself or of its own descendant");
        return;
    }
    // The argument may be an entry of the former parent's list, which the removal erases.
    const std::shared_ptr<TSprite> keep = child;
    // A sprite has one parent at a time, so adding it here moves it out of its former list.
    if (keep->m_parent)
        keep->m_parent->RemoveChild(keep);
    m_children.push_back(keep);
    // Without the sort the child stays last whatever its depth, until something sorts the list.
    if (!noSort)
        SortChildren();
    keep->m_parent = this;
}

// Equal depths keep their order in the list: A at 0, B at -1 and C at 0 become B, A, C.
void TSprite::SortChildren()
{
    // std::list::sort is a stable merge sort.
    m_children.sort([](const std::shared_ptr<TSprite>& a, const std::shared_ptr<TSprite>& b)
                    { return a->m_depth < b->m_depth; });
}

void TSprite::SetDepth(int32_t depth, bool keepOrder)
{
    if (depth == m_depth)
        return;
    m_depth = depth;
    // With keepOrder the new depth takes effect on the order only at the parent's next sort.
    if (m_parent && !keepOrder)
        m_parent->SortChildren();
}

void TSprite::SetImage(const std::shared_ptr<TTexture>& image)
{
    m_image = image;
}

void TSprite::GetBounds(TRect& out, const TDrawSpec& parentSpec, int32_t levels)
{
    const TDrawSpec combined = CombineSpec(parentSpec);
    // This value remains when there is no image and no child is measured.
    out = TRect(kNoBounds, kNoBounds, -kNoBounds, -kNoBounds);
    if (m_image)
    {
        TVec2 corners[4];
        m_image->ComputeQuad(combined, corners, nullptr);
        // A rotated or mirrored quad can have any corner at an extreme, so all four are compared.
        float left = corners[0].x, top = corners[0].y, right = corners[0].x, bottom = corners[0].y;
        for (const TVec2& corner : corners)
        {
            left = std::min(left, corner.x);
            top = std::min(top, corner.y);
            right = std::max(right, corner.x);
            bottom = std::max(bottom, corner.y);
        }
        out = TRect(TruncateSpriteCoordinate(left), TruncateSpriteCoordinate(top), TruncateSpriteCoordinate(right), TruncateSpriteCoordinate(bottom));
    }
    if (levels == 0)
        return;
    for (const std::shared_ptr<TSprite>& child : m_children)
    {
        TRect childBounds;
        // Passing the combined spec gives the child's rectangle in the same coordinates as this
        // one, so the two can be united.
        child->GetBounds(childBounds, combined, levels - 1);
        out = TRect::Union(out, childBounds);
    }
}

bool TSprite::HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                      int32_t levels)
{
    if (!m_visible)
        return false;
    TRect bounds;
    GetBounds(bounds, parentSpec, levels);
    if (!bounds.Contains(point))
        return false;
    // A negative threshold settles for the bounding rectangle and spares the drawing and
    // read-back.
    if (alphaThreshold < 0)
        return true;
    return HitTestPixel(point, parentSpec, alphaThreshold, levels);
}

bool TSprite::HitTestPixel(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                           int32_t levels)
{
    TRenderer* renderer = TRenderer::GetExisting();
    if (!renderer)
        return false;
    if (!g_hitTestTarget)
        g_hitTestTarget = CreateRenderTargetTexture(kHitTestTargetSize, kHitTestTargetSize, true,
                                                    TSurfaceTexture::kKindRenderTarget);
    const std::shared_ptr<TTexture> target = g_hitTestTarget;
    // The renderer refuses a render target while a frame or another target is open, so a pixel
    // test made then answers false.
    if (!target || !renderer->BeginRenderTarget(target))
        return false;
    // The target is reused between tests; without this the pixel would still hold the previous
    // result. Only the pixel that is read needs clearing.
    renderer->FillRect(TRect(kHitTestPixel, kHitTestPixel, kHitTestPixel + 1, kHitTestPixel + 1),
                       kHitTestClear);
    const bool entered2d = renderer->Begin2d();
    TDrawSpec shifted = parentSpec;
    // Moves the tested point onto the target pixel: for (120, 45) the translation drops by 119 and
    // 44, which puts that point at (1, 1).
    shifted.transform.row[2].x -= static_cast<float>(point.x - kHitTestPixel);
    shifted.transform.row[2].y -= static_cast<float>(point.y - kHitTestPixel);
    Draw(shifted, levels);
    if (entered2d)
        renderer->End2d();
    renderer->EndRenderTarget();

    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!target->Lock(&pixels, &pitch, TTexture::kLockReadOnly))
        return false;
    int32_t threshold = alphaThreshold;
    // In 16-bit mode a threshold of 250 becomes 240, while 240 and below stay as given.
    if (renderer->GetOption(str(kSixteenBitOption)).ToInt() != 0 && threshold > kSixteenBitThresholdLimit)
        threshold = threshold / kSixteenBitAlphaStep * kSixteenBitAlphaStep;
    // The pitch counts whole pixels here, since it indexes 32-bit elements. The value is copied
    // out before Unlock ends access to the memory.
    const uint32_t pixel = pixels[static_cast<size_t>(pitch) * kHitTestPixel + kHitTestPixel];
    const auto alpha = static_cast<int32_t>(pixel >> kAlphaShift);
    target->Unlock();
    // The comparison is inclusive, so a threshold of 0 accepts even a fully transparent pixel
    // inside the bounds.
    return alpha >= threshold;
}

// A null image is allowed: DrawSelf then draws nothing, and the sprite can still carry children as
// a group.
std::shared_ptr<TSprite> MakeSprite(int32_t depth, const std::shared_ptr<TTexture>& image)
{
    auto sprite = std::make_shared<TSprite>(depth);
    if (image)
        sprite->SetImage(image);
    return sprite;
}

} // namespace KW50
