/*
 * Connects a sprite to an animated texture and to one running timeline instance. Draw steps the
 * instance, copies the frame it chose into the texture and then draws through TSprite. The current
 * frame lives in the texture, so sprites that share a texture share it too, and m_frame is
 * refreshed from there before drawing and hit testing. GetBounds, Update and ApplyToAnimations
 * count levels down to 0 on their way through the children, so a negative number reaches the whole
 * subtree.
 */
#include "engine/render/TAnimatedSprite.h"

#include "engine/foundation/TClock.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/render/T2dAnimationInstance.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TAnimationFrame.h"
#include "engine/render/TKeyFramedAnimation.h"
#include "engine/render/TTexture.h"

namespace KW50
{

namespace
{

// The child as an animated sprite when it is one.
TAnimatedSprite* AsAnimatedSprite(const std::shared_ptr<TSprite>& child)
{
    // The class test must come first, because static_cast checks nothing at run time. The child
    // must not be null, and the pointer returned owns nothing.
    return child->IsKindOf(TAnimatedSprite::ClassId()) ? static_cast<TAnimatedSprite*>(child.get()) : nullptr;
}

} // namespace

TAnimatedSprite::TAnimatedSprite(int32_t depth) : TSprite(depth) {}

TAnimatedSprite::~TAnimatedSprite()
{
    if (m_instance)
        m_instance->Stop();
}

std::shared_ptr<TAnimatedSprite> MakeAnimatedSprite(int32_t depth)
{
    return std::make_shared<TAnimatedSprite>(depth);
}

void TAnimatedSprite::Draw(const TDrawSpec& parentSpec, int32_t levels)
{
    // Before the visibility test of the sprite: a hidden sprite that is drawn still advances.
    if (m_instance)
    {
        m_instance->Update();
        // A timeline switch may have moved the animation to another animated texture.
        if (std::shared_ptr<TAnimatedTexture> switched = m_instance->TakeTexture())
            SetImage(switched);
        SetFrame(m_instance->GetTextureFrame());
    }
    // SetFrame keeps a number even when the texture lacks that frame, so the texture's own frame
    // is what counts here.
    if (m_texture)
        m_frame = m_texture->GetFrame();
    TSprite::Draw(parentSpec, levels);
}

void TAnimatedSprite::GetBounds(TRect& out, const TDrawSpec& parentSpec, int32_t levels)
{
    // The image is measured as the texture draws the frame: the frame's transform applies before the
    // sprite's own draw settings and the parent's, and only to this sprite's image, not to its children.
    const TDrawSpec own = spec;
    if (m_texture)
    {
        const TAnimationFrame* frame = m_texture->GetFrameRecord(m_texture->GetFrame());
        if (frame && frame->HasTransform())
            spec.transform = frame->GetTransform() * spec.transform;
        // A spec that already places by origin keeps its own origin, the same choice that
        // TAnimatedTexture::Draw makes.
        if (!(spec.flags & TTexture::kPlaceByOrigin))
        {
            spec.flags |= TTexture::kPlaceByOrigin;
            const TPoint origin = m_texture->GetFrameOrigin(m_frame);
            spec.origin = TVec2(static_cast<float>(origin.x), static_cast<float>(origin.y));
        }
        m_frame = m_texture->GetFrame();
    }
    // Level 0 keeps the children out of this measurement, since spec still carries the frame's
    // transform. They are added below, once spec is restored and combined with the parent's.
    TSprite::GetBounds(out, parentSpec, 0);
    spec = own;
    if (levels == 0)
        return;
    const TDrawSpec combined = CombineSpec(parentSpec);
    for (const std::shared_ptr<TSprite>& child : GetChildren())
    {
        TRect childBounds;
        child->GetBounds(childBounds, combined, levels - 1);
        out = TRect::Union(out, childBounds);
    }
}

bool TAnimatedSprite::HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                              int32_t levels)
{
    if (m_texture)
        m_frame = m_texture->GetFrame();
    return TSprite::HitTest(point, parentSpec, alphaThreshold, levels);
}

void TAnimatedSprite::SetImage(const std::shared_ptr<TTexture>& image)
{
    TSprite::SetImage(image);
    if (!image)
    {
        m_texture.reset();
        return;
    }
    // A still image leaves m_texture empty, and GetFrameCount then answers 1. An animation that is
    // playing is not stopped here, because Draw also comes through here after a timeline switch.
    m_texture = AssetCast<TAnimatedTexture>(image);
    SetFrame(0);
}

void TAnimatedSprite::SetFrame(int32_t frame)
{
    if (frame < -1)
        return;
    // Stored even when the texture lacks the frame: with 12 frames, SetFrame(15) keeps 15 here but
    // leaves the texture as it was, and the next Draw reads the texture's frame back. A frame of
    // -1 passes the test below and makes the texture draw nothing.
    m_frame = frame;
    if (m_texture && frame < m_texture->GetFrameCount())
    {
        m_texture->SetFrame(frame);
        if (m_instance)
            m_instance->SetTextureFrame(frame);
    }
}

int32_t TAnimatedSprite::GetFrameCount() const
{
    return m_texture ? m_texture->GetFrameCount() : 1;
}

void TAnimatedSprite::PlayAnimation(const str& timelineName)
{
    // Without an animated texture nothing happens, so an animation already playing goes on.
    if (m_texture)
        PlayAnimation(std::shared_ptr<TAnimation>(m_texture->GetTimeline(timelineName)));
}

void TAnimatedSprite::PlayAnimation(const std::shared_ptr<TAnimation>& animation)
{
    if (!animation)
    {
        StopAnimation();
        return;
    }
    m_instance = Make2dAnimationInstance(animation, m_clock);
}

void TAnimatedSprite::StopAnimation()
{
    if (!m_instance)
        return;
    m_instance->Stop();
    m_instance.reset();
}

void TAnimatedSprite::UpdateAnimation()
{
    // Steps the instance only; the chosen frame and any switched texture reach the sprite at the
    // next Draw.
    if (m_instance)
        m_instance->Update();
}

bool TAnimatedSprite::Update(int32_t levels)
{
    if (m_instance && m_instance->IsPlaying())
        return true;
    if (levels == 0)
        return false;
    for (const std::shared_ptr<TSprite>& child : GetChildren())
    {
        // A child that is no animated sprite ends the search on its branch, even if it has
        // animated children of its own. With levels 1 just the direct children are asked.
        TAnimatedSprite* animated = AsAnimatedSprite(child);
        if (animated && animated->Update(levels - 1))
            return true;
    }
    return false;
}

void TAnimatedSprite::ApplyToAnimations(bool paused, int32_t levels)
{
    if (m_instance)
        m_instance->SetPaused(paused);
    if (levels == 0)
        return;
    // Branches end at children of other kinds, as in Update, but here the walk does not stop at
    // the first animation found.
    for (const std::shared_ptr<TSprite>& child : GetChildren())
        if (TAnimatedSprite* animated = AsAnimatedSprite(child))
            animated->ApplyToAnimations(paused, levels - 1);
}

} // namespace KW50
