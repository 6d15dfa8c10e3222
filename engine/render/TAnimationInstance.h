#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TAnimation;
class TClock;

// One playing of an animation: where it stands on its clock, whether it is paused, and how much it counts
// when several instances are blended onto one skeleton.
class TAnimationInstance : public std::enable_shared_from_this<TAnimationInstance>
{
public:
    // The weight of a new instance in a blend.
    static constexpr float kDefaultWeight = 1.0f;

    // Without a clock the instance makes and starts one of its own. Time 0 is the clock's time now.
    TAnimationInstance(const std::shared_ptr<TAnimation>& animation, const std::shared_ptr<TClock>& clock);
    TAnimationInstance(const TAnimationInstance&) = delete;
    TAnimationInstance& operator=(const TAnimationInstance&) = delete;
    virtual ~TAnimationInstance();

    // Follows a clock that went back: time 0 moves to the clock's time.
    virtual void Update();
    // Seconds since time 0, limited to 0 .. the animation's duration (pauses are not taken out).
    virtual float GetPlayedTime() const;
    virtual void SetAnimation(const std::shared_ptr<TAnimation>& animation);
    virtual void SetClock(const std::shared_ptr<TClock>& clock);
    virtual void SetPaused(bool paused);
    // Seconds since time 0, pauses taken out; not limited.
    virtual float GetTime() const;
    // Moves time 0 so that the instance stands at the given seconds (negative counts as 0).
    virtual void SetTime(float seconds);
    // Keeps the time reached and lets go of the animation: the instance plays no more.
    virtual void Stop();

    const std::shared_ptr<TAnimation>& GetAnimation() const { return m_animation; }
    const std::shared_ptr<TClock>& GetClock() const { return m_clock; }
    bool IsPaused() const { return m_paused; }

    // How much this instance counts when its pose is blended with others; 0 leaves it out.
    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }

protected:
    // The instance time in whole milliseconds, exactly as the clock counts it.
    int32_t GetMilliseconds() const { return ElapsedMilliseconds(); }

private:
    int32_t ClockTime() const;
    int32_t ElapsedMilliseconds() const;

    std::shared_ptr<TAnimation> m_animation;
    int32_t m_start = 0;
    int32_t m_pausedAt = 0;
    bool m_paused = false;
    std::shared_ptr<TClock> m_clock;
    float m_weight = kDefaultWeight;
};

// The instances played on one object, in blending order.
using TAnimationInstanceList = std::vector<std::shared_ptr<TAnimationInstance>>;

} // namespace KW50
