#pragma once

#include "engine/foundation/str.h"
#include "engine/render/TAnimationInstance.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class T2dAnimation;
class TAnimatedTexture;
class TScript;
struct T2dKeyFrame;

// One playing of a 2D timeline: walks its key frames by elapsed time, shows texture frames, follows
// jumps, switches timelines (also to those of other animated textures) and runs the Lua code of Lua key
// frames in the window system's Lua state, reading back what the code asked for from the table
// "thisAnim". Main thread only; sprites advance it while they draw.
class T2dAnimationInstance : public TAnimationInstance
{
public:
    // The most instance time one update consumes: a long stall does not replay every skipped key frame.
    static constexpr int32_t kMaxUpdateMilliseconds = 200;
    // The most key frames one update (or one resume) runs. A timeline whose key frames follow one
    // another without taking time (a jump to itself, two timelines switching to each other) would
    // otherwise never give the frame back; it is stopped instead.
    static constexpr int32_t kMaxKeyFramesPerRun = 10000;

    // Without a clock the instance makes and starts one of its own.
    T2dAnimationInstance(const std::shared_ptr<TAnimation>& animation, const std::shared_ptr<TClock>& clock);
    ~T2dAnimationInstance() override;

    // Advances the timeline to the instance time now, by at most kMaxUpdateMilliseconds.
    void Update() override;
    void SetAnimation(const std::shared_ptr<TAnimation>& animation) override;
    // Keeps the instance time on the new clock, which rewinds the timeline (see SetTime).
    void SetClock(const std::shared_ptr<TClock>& clock) override;
    // Resuming an instance that stands on a pause key frame moves on to the next key frame (or ends the
    // timeline at the last one).
    void SetPaused(bool paused) override;
    // Rewinds to the first key frame, which runs again at the next update; a time other than 0 is logged
    // as not supported.
    void SetTime(float seconds) override;
    // Also ends the playing.
    void Stop() override;

    // The texture frame to show; -1 before the first update.
    int32_t GetTextureFrame() const;
    // Shows the frame until a key frame chooses another.
    void SetTextureFrame(int32_t frame) { m_textureFrame = frame; }
    // The animated texture a timeline switch moved to, once; empty when there was none.
    std::shared_ptr<TAnimatedTexture> TakeTexture();
    // False once the timeline has run past its last key frame.
    bool IsPlaying() const { return m_playing; }
    // The index of the current key frame; -1 before the first update.
    int32_t GetKeyFrame() const { return m_keyFrame; }
    // Milliseconds the current key frame still has to run, as a negative number, plus what has elapsed.
    int32_t GetBalance() const { return m_balance; }
    const std::shared_ptr<T2dAnimation>& GetTimeline() const { return m_timeline; }

private:
    int32_t KeyFrameCount() const;
    const T2dKeyFrame& CurrentKeyFrame() const;
    // At the index past the last key frame: back to the last one, playing ends, true.
    bool CheckEnd();
    int32_t AnswerAsCheckEnd() { return CheckEnd() ? 1 : 0; }
    // Runs the current key frame: 0 to go on at once with the key frame now current, otherwise the
    // milliseconds the current key frame lasts, or 1 to stop for this update.
    int32_t ExecuteKeyFrame();
    // Runs key frames until one answers other than 0, and gives that answer.
    int32_t RunKeyFrames();
    int32_t ExecuteLuaKeyFrame(const str& code);
    // Plays the named timeline of this texture, or "texture<timeline>" of another animated texture.
    bool SwitchToTimeline(const str& target);
    // The key of this instance's entry in the Lua table "gAnimData".
    str LuaKey() const;
    void MakeLuaData(TScript& script);

    std::shared_ptr<T2dAnimation> m_timeline;
    int32_t m_last = 0;
    int32_t m_balance = 0;
    int32_t m_keyFrame = -1;
    int32_t m_textureFrame = -1;
    int32_t m_defaultTime;
    bool m_delayPending = false;
    int32_t m_savedNext = 0;
    bool m_playing = true;
    bool m_luaDataMade = false;
    bool m_switched = false;
    std::shared_ptr<TAnimatedTexture> m_pendingTexture;
    // Key frames the current update or resume may still run.
    int32_t m_runBudget = kMaxKeyFramesPerRun;
    bool m_noLuaLogged = false;
};

// A new 2D instance of the animation on the clock (a clock of its own when empty); sprites make their
// instances this way.
std::shared_ptr<T2dAnimationInstance> Make2dAnimationInstance(const std::shared_ptr<TAnimation>& animation,
                                                              const std::shared_ptr<TClock>& clock);

} // namespace KW50
