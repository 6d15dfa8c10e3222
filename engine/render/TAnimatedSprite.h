#pragma once

#include "engine/foundation/str.h"
#include "engine/render/TSprite.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TAnimatedTexture;
class TAnimation;
class T2dAnimationInstance;
class TClock;

// A sprite whose image is an animated texture: it shows one frame at a time and plays the texture's
// timelines. The animation advances when the sprite is drawn (or its owner calls UpdateAnimation), so an
// animation moves on only while its sprite is drawn or updated. Main thread only.
class TAnimatedSprite : public TSprite
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TAnimatedSprite::ClassId); }

    explicit TAnimatedSprite(int32_t depth = 0);
    // Stops the animation that is playing.
    ~TAnimatedSprite() override;

    const char* GetClassName() const override { return "TAnimatedSprite"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TSprite::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    // Advances the animation (also when the sprite is hidden), then draws as a sprite.
    void Draw(const TDrawSpec& parentSpec, int32_t levels) override;
    // Measures the current frame placed by its registration point and turned by its transform.
    void GetBounds(TRect& out, const TDrawSpec& parentSpec, int32_t levels) override;
    bool HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                 int32_t levels) override;
    // Takes the image as an animated texture when it is one, and shows frame 0.
    void SetImage(const std::shared_ptr<TTexture>& image) override;

    // Remembers the frame and, when the texture has it, shows it; below -1 nothing changes.
    virtual void SetFrame(int32_t frame);
    virtual int32_t GetFrame() const { return m_frame; }
    // The texture's frame count; 1 without an animated texture.
    virtual int32_t GetFrameCount() const;

    // Plays the texture's timeline of the name; a name it has none for stops the animation.
    void PlayAnimation(const str& timelineName);
    // Plays the animation from its start, replacing the one playing; empty stops it.
    void PlayAnimation(const std::shared_ptr<TAnimation>& animation);
    void StopAnimation();
    // The sprite's animated texture; empty when the image is none.
    const std::shared_ptr<TAnimatedTexture>& GetAnimation() const { return m_texture; }
    // Advances the animation without drawing.
    void UpdateAnimation();
    // Starts loading what UpdateAnimation reads, for a caller about to step many sprites.
    void PrefetchAnimationStep() const { __builtin_prefetch(&m_instance); }
    // True while the sprite holds an animation, playing or ended, for UpdateAnimation to advance.
    bool HoldsAnimation() const { return m_instance != nullptr; }
    // True while this sprite's animation plays, or, levels deep, that of an animated descendant.
    // Advances nothing.
    bool Update(int32_t levels);
    // Pauses or resumes this sprite's animation and, levels deep, those of its animated descendants
    // (negative levels: the whole subtree).
    void ApplyToAnimations(bool paused, int32_t levels);
    // The clock of the animations this sprite starts from now on; empty: each gets a clock of its own.
    void SetClock(const std::shared_ptr<TClock>& clock) { m_clock = clock; }

private:
    int32_t m_frame = 0;
    std::shared_ptr<TAnimatedTexture> m_texture;
    std::shared_ptr<T2dAnimationInstance> m_instance;
    std::shared_ptr<TClock> m_clock;
};

// A new animated sprite of the depth, without an image.
std::shared_ptr<TAnimatedSprite> MakeAnimatedSprite(int32_t depth);

} // namespace KW50
