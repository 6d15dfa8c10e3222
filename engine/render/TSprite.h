#pragma once

#include "engine/render/TDrawSpec.h"

#include <cstdint>
#include <list>
#include <memory>

namespace KW50
{

class TTexture;
struct TPoint;
struct TRect;

// The engine's drawable node: a texture (or nothing) with its own draw parameters, a depth, a visibility
// flag and children, forming a tree that is drawn, measured and hit-tested as a whole. Sprites live in
// shared pointers; a parent owns its children, a child knows its parent only by a plain pointer that the
// parent clears when it lets the child go. Main thread, except that sprites may be made on a loader thread
// while the main thread is kept from the tree.
class TSprite : public std::enable_shared_from_this<TSprite>
{
public:
    // A type tag: the address of a class's ClassId function.
    using TClassId = void (*)();
    using TChildList = std::list<std::shared_ptr<TSprite>>;

    // Levels that reach every generation below a sprite.
    static constexpr int32_t kAllLevels = -1;
    // A hit-test threshold that tests the rectangle only.
    static constexpr int32_t kRectangleOnly = -1;
    // The bounds of a sprite that covers nothing: any union replaces them.
    static constexpr int32_t kNoBounds = 10000000;
    // The flag bits that a parent's draw settings pass down to its children (the two mirror bits).
    static constexpr int32_t kInheritedFlags = 0x03;

    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TSprite::ClassId); }
    // The number of sprites alive in the process; the debug overlay shows it. Any thread.
    static int32_t GetLiveCount();

    explicit TSprite(int32_t depth = 0);
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    virtual const char* GetClassName() const { return "TSprite"; }
    // True for this class's tag and those of its bases.
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    // The same test under a second name.
    virtual bool IsA(TClassId id) const { return IsKindOf(id); }
    // Children that others still hold survive as roots.
    virtual ~TSprite();
    // Draws the sprite and, levels deep, its children with the parent's draw settings combined into its own:
    // children of negative depth under the sprite's image, the others over it. Levels 0 draws the sprite
    // alone; a negative value draws the whole subtree. A hidden sprite draws nothing of its subtree.
    virtual void Draw(const TDrawSpec& parentSpec, int32_t levels);
    // False when the sprite is not a child of this one.
    virtual bool RemoveChild(const std::shared_ptr<TSprite>& child);
    // The screen rectangle that the image and, levels deep, the children cover (hidden ones included);
    // (kNoBounds, kNoBounds, -kNoBounds, -kNoBounds) when nothing is covered.
    virtual void GetBounds(TRect& out, const TDrawSpec& parentSpec, int32_t levels);
    // True when a visible sprite's bounds hold the point and, unless the threshold is negative, the drawn
    // subtree's alpha at the point is at least the threshold (0 to 255). Must be called outside a frame:
    // the pixel test draws into a render target.
    virtual bool HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                         int32_t levels);
    virtual void SetImage(const std::shared_ptr<TTexture>& image);
    // Orders the children by ascending depth; children of equal depth keep their order.
    virtual void SortChildren();
    // Draws the image, when there is one, with the combined draw settings.
    virtual void DrawSelf(const TDrawSpec& combinedSpec);

    // Hiding a sprite hides its subtree; the children keep their own flags.
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    // With keepOrder the parent's children stay unsorted until their next sort.
    void SetDepth(int32_t depth, bool keepOrder = false);
    int32_t GetDepth() const { return m_depth; }
    // Appends the child (taking it from its former parent) and sorts the children unless noSort is set.
    // Adding a child to the parent it has changes nothing; a sprite is never made a child of itself or of
    // one of its own descendants.
    void AddChild(const std::shared_ptr<TSprite>& child, bool noSort = false);
    // The children become roots; those nobody else holds are destroyed.
    void RemoveAllChildren();
    TSprite* GetParent() const { return m_parent; }
    const std::shared_ptr<TTexture>& GetImage() const { return m_image; }
    const TChildList& GetChildren() const { return m_children; }

    // The sprite's local draw parameters, written by the owner: the translation row is the position.
    TDrawSpec spec;

protected:
    // The draw settings a sprite draws with under its parent's: transforms multiplied (the sprite's own
    // first), alphas multiplied, the parent's mirror bits toggling the sprite's, the drawing mode inherited
    // when the sprite sets none.
    TDrawSpec CombineSpec(const TDrawSpec& parentSpec) const;
    // The children of negative depth at the front of the list, drawn when levels is not 0; answers where
    // the walk stopped.
    TChildList::const_iterator DrawChildrenUnder(const TDrawSpec& combinedSpec, int32_t levels) const;
    // The children from the given one to the end, drawn when levels is not 0.
    void DrawChildrenFrom(TChildList::const_iterator first, const TDrawSpec& combinedSpec,
                          int32_t levels) const;

private:
    // Renders the subtree into the hit-test target so that the point lands on one pixel, and compares
    // that pixel's alpha with the threshold.
    bool HitTestPixel(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                      int32_t levels);
    // True for this sprite and every sprite above it.
    bool IsSelfOrAncestor(const TSprite* sprite) const;

    TSprite* m_parent = nullptr;
    bool m_visible = true;
    int32_t m_depth;
    std::shared_ptr<TTexture> m_image;
    TChildList m_children;
};

// A new plain sprite of the depth showing the image (none when it is empty).
std::shared_ptr<TSprite> MakeSprite(int32_t depth, const std::shared_ptr<TTexture>& image);

} // namespace KW50
