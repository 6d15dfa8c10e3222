#include "engine/render/T2dAnimationInstance.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/WrapArithmetic.h"
#include "engine/render/T2dAnimation.h"
#include "engine/render/T2dKeyFrame.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TKeyFramedAnimation.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>

namespace KW50
{

namespace
{

// What a Lua key frame's table "thisAnim" asks for; a number field that is absent reads as kAbsent.
constexpr double kAbsent = -100.0;
constexpr int32_t kAbsentInt = -100;

constexpr const char* kAnimDataGlobal = "gAnimData";
constexpr const char* kThisAnimGlobal = "thisAnim";

constexpr const char* kIllegalJumpMessage =
    "Animation failure: Timeline %s has a jumpto command that references an illegal keyframe %d";
constexpr const char* kBadSwitchMessage = "Animation switch-to command has invalid target animation %s";
constexpr const char* kLuaSwitchMessage =
    "Animation Lua command failed: switchtotimeline target timeline [%s] not found.";
constexpr const char* kFrameNameMessage = "Frame name not found: %s";
constexpr const char* kRewindMessage =
    "Kilnworks doesn't support arbitrary time offsets within a keyframed animation; rewinding.";
constexpr const char* kEndlessMessage =
    "Animation failure: Timeline %s runs its key frames in a loop that takes no time; stopped";
constexpr const char* kNoLuaMessage =
    "Animation failure: Timeline %s has a Lua key frame but no Lua state to run it";

struct TLuaRequests
{
    bool found = false;
    str jumpTo;
    str switchToTimeline;
    double delay = kAbsent;
    double textureFrame = kAbsent;
    double defaultTime = kAbsent;
};

// The key frame a timeline without one (or an index outside it) stands on: a pause.
const T2dKeyFrame& DefaultKeyFrame()
{
    static const T2dKeyFrame keyFrame = []
    {
        T2dKeyFrame pause;
        pause.time = T2dKeyFrame::kTimePause;
        return pause;
    }();
    return keyFrame;
}

// The 2D timeline an animation plays: itself, or the first 2D animation it wraps.
std::shared_ptr<T2dAnimation> TimelineOf(const std::shared_ptr<TAnimation>& animation)
{
    for (std::shared_ptr<TAnimation> at = animation; at; at = at->GetWrappedAnimation())
        if (std::shared_ptr<T2dAnimation> timeline = std::dynamic_pointer_cast<T2dAnimation>(at))
            return timeline;
    return nullptr;
}

// A Lua number as an int32, truncated towards 0; NaN counts as absent.
int32_t TruncateToInt(double value)
{
    if (std::isnan(value))
        return kAbsentInt;
    return static_cast<int32_t>(
        std::clamp(std::trunc(value), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Whether the walk moves past the key frame once its time is used up: frames that show or wait do;
// jumps, switches and Lua move the index themselves, and a pause waits for its resume.
bool MovesOnWhenDone(const T2dKeyFrame& keyFrame)
{
    switch (keyFrame.command)
    {
    case T2dKeyFrame::kJump:
    case T2dKeyFrame::kSwitchTimeline:
    case T2dKeyFrame::kLua:
        return false;
    default:
        return keyFrame.time != T2dKeyFrame::kTimePause;
    }
}

TScript* LuaHost()
{
    TWindowManager* manager = GetWindowManager();
    TScript* script = manager ? manager->GetScript() : nullptr;
    return script && script->GetLuaState() ? script : nullptr;
}

// The field of the table on top of the stack as text (a number as its Lua text, another value that is
// not nil as ""), then set to nil so that a request is taken once. Protected call only.
void TakeTextField(lua_State* L, const char* name, bool& found, str& out)
{
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    size_t length = 0;
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : "";
    out.Assign(text, static_cast<int>(length));
    lua_pop(L, 1);
    found = true;
    lua_pushnil(L);
    lua_setfield(L, -2, name);
}

// The field as a number (a text holding a number counts), else kAbsent; then set to nil.
void TakeNumberField(lua_State* L, const char* name, bool& found, double& out)
{
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    out = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : kAbsent;
    lua_pop(L, 1);
    found = true;
    lua_pushnil(L);
    lua_setfield(L, -2, name);
}

} // namespace

T2dAnimationInstance::T2dAnimationInstance(const std::shared_ptr<TAnimation>& animation,
                                           const std::shared_ptr<TClock>& clock)
    : TAnimationInstance(animation, clock), m_timeline(TimelineOf(animation)),
      m_defaultTime(T2dKeyFrame::kTimeUnset)
{
    m_last = GetMilliseconds();
}

T2dAnimationInstance::~T2dAnimationInstance()
{
    if (!m_luaDataMade)
        return;
    TScript* script = LuaHost();
    if (!script)
        return;
    const str key = LuaKey();
    auto body = [&key](lua_State* L)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, kAnimDataGlobal);
        if (!lua_istable(L, -1))
            return;
        lua_pushnil(L);
        lua_setfield(L, -2, key.CStr());
    };
    LuaProtectedCall(script->GetLuaState(), body);
}

std::shared_ptr<T2dAnimationInstance> Make2dAnimationInstance(const std::shared_ptr<TAnimation>& animation,
                                                              const std::shared_ptr<TClock>& clock)
{
    return std::make_shared<T2dAnimationInstance>(animation, clock);
}

int32_t T2dAnimationInstance::KeyFrameCount() const
{
    return m_timeline ? m_timeline->GetKeyFrames().Size() : 0;
}

const T2dKeyFrame& T2dAnimationInstance::CurrentKeyFrame() const
{
    if (m_keyFrame < 0 || m_keyFrame >= KeyFrameCount())
        return DefaultKeyFrame();
    return m_timeline->GetKeyFrames().BeginAt()[m_keyFrame];
}

bool T2dAnimationInstance::CheckEnd()
{
    if (m_keyFrame != KeyFrameCount())
        return false;
    m_keyFrame = KeyFrameCount() - 1;
    m_playing = false;
    return true;
}

int32_t T2dAnimationInstance::GetTextureFrame() const
{
    return m_keyFrame == -1 ? -1 : m_textureFrame;
}

std::shared_ptr<TAnimatedTexture> T2dAnimationInstance::TakeTexture()
{
    std::shared_ptr<TAnimatedTexture> texture = std::move(m_pendingTexture);
    m_pendingTexture.reset();
    return texture;
}

int32_t T2dAnimationInstance::RunKeyFrames()
{
    for (;;)
    {
        if (m_runBudget <= 0)
        {
            LogWrite(FormatStr(kEndlessMessage, m_timeline ? m_timeline->GetName() : str()));
            m_playing = false;
            return 1;
        }
        --m_runBudget;
        const int32_t answer = ExecuteKeyFrame();
        if (answer != 0)
            return answer;
    }
}

int32_t T2dAnimationInstance::ExecuteKeyFrame()
{
    // A copy: a timeline switch replaces the timeline the key frame lives in.
    const T2dKeyFrame keyFrame = CurrentKeyFrame();
    switch (keyFrame.command)
    {
    case T2dKeyFrame::kShowFrame:
        m_textureFrame = keyFrame.frame;
        [[fallthrough]];
    case T2dKeyFrame::kNone:
    {
        if (keyFrame.time == T2dKeyFrame::kTimePause)
        {
            SetPaused(true);
            return 1;
        }
        const int32_t duration = m_timeline ? m_timeline->GetKeyFrameDuration(keyFrame, m_defaultTime) : 0;
        return duration > 0 ? duration : 1;
    }
    case T2dKeyFrame::kJump:
    {
        const int32_t index = keyFrame.target.ToInt();
        if (index >= 0 && index < KeyFrameCount())
        {
            m_keyFrame = index;
            return AnswerAsCheckEnd();
        }
        LogWrite(FormatString(kIllegalJumpMessage, m_timeline->GetName(), index));
        m_keyFrame = 0;
        return AnswerAsCheckEnd();
    }
    case T2dKeyFrame::kSwitchTimeline:
        if (SwitchToTimeline(keyFrame.target))
            return 1;
        LogWrite(FormatStr(kBadSwitchMessage, keyFrame.target));
        // The switch is ignored and the walk goes on, rather than running this key frame again forever.
        ++m_keyFrame;
        return AnswerAsCheckEnd();
    case T2dKeyFrame::kLua:
        return ExecuteLuaKeyFrame(keyFrame.target);
    default:
        // Comments, and commands this engine does not know, are passed over.
        ++m_keyFrame;
        return AnswerAsCheckEnd();
    }
}

str T2dAnimationInstance::LuaKey() const
{
    return str::Format("0x%08" PRIxPTR, reinterpret_cast<uintptr_t>(this));
}

void T2dAnimationInstance::MakeLuaData(TScript& script)
{
    const str key = LuaKey();
    const int32_t defaultTime = m_defaultTime;
    auto body = [&key, defaultTime](lua_State* L)
    {
        // The window system's built-in chunk makes the table; one made here serves until it does.
        lua_getfield(L, LUA_GLOBALSINDEX, kAnimDataGlobal);
        if (!lua_istable(L, -1))
        {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, LUA_GLOBALSINDEX, kAnimDataGlobal);
        }
        lua_newtable(L);
        lua_pushinteger(L, defaultTime);
        lua_setfield(L, -2, "defaultframetime");
        lua_newtable(L);
        lua_setfield(L, -2, "stack");
        lua_setfield(L, -2, key.CStr());
    };
    LuaProtectedCall(script.GetLuaState(), body);
    m_luaDataMade = true;
}

int32_t T2dAnimationInstance::ExecuteLuaKeyFrame(const str& code)
{
    if (m_delayPending)
    {
        // The delay is over: hand over to the key frame saved for after it.
        m_delayPending = false;
        m_keyFrame = m_savedNext;
        if (CheckEnd())
            return 1;
        return ExecuteKeyFrame();
    }
    int32_t next = m_keyFrame + 1;
    int32_t result = 0;
    TScript* script = LuaHost();
    if (!script)
    {
        if (!m_noLuaLogged)
            LogWrite(FormatStr(kNoLuaMessage, m_timeline->GetName()));
        m_noLuaLogged = true;
        m_keyFrame = next;
        return AnswerAsCheckEnd();
    }
    if (!m_luaDataMade)
        MakeLuaData(*script);

    // The context is handed to Lua as values, never pasted into Lua text: names may hold any character.
    const std::shared_ptr<TAnimatedTexture> texture = m_timeline->GetTexture();
    const str animationId =
        texture ? str::Format("%s<%s>", texture->GetName().CStr(), m_timeline->GetName().CStr())
                : m_timeline->GetName();
    const str key = LuaKey();
    const int32_t index = m_keyFrame;
    auto setContext = [&key, &animationId, index](lua_State* L)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, kAnimDataGlobal);
        if (lua_istable(L, -1))
            lua_getfield(L, -1, key.CStr());
        else
            lua_pushnil(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_GLOBALSINDEX, kThisAnimGlobal);
        if (!lua_istable(L, -1))
            return;
        lua_newtable(L);
        lua_pushlstring(L, animationId.CStr(), static_cast<size_t>(animationId.ByteLength()));
        lua_setfield(L, -2, "a");
        lua_pushinteger(L, index);
        lua_setfield(L, -2, "kf");
        lua_setfield(L, -2, "current");
    };
    LuaProtectedCall(script->GetLuaState(), setContext);
    script->DoLuaString(code);

    // Each request is taken once: the fields read are cleared.
    TLuaRequests requests;
    auto takeRequests = [&requests](lua_State* L)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, kThisAnimGlobal);
        if (!lua_istable(L, -1))
            return;
        TakeTextField(L, "jumpto", requests.found, requests.jumpTo);
        TakeTextField(L, "switchtotimeline", requests.found, requests.switchToTimeline);
        TakeNumberField(L, "delay", requests.found, requests.delay);
        TakeNumberField(L, "textureframe", requests.found, requests.textureFrame);
        TakeNumberField(L, "defaulttime", requests.found, requests.defaultTime);
    };
    LuaProtectedCall(script->GetLuaState(), takeRequests);

    const int32_t defaultTime = TruncateToInt(requests.defaultTime);
    if (defaultTime != kAbsentInt)
        m_defaultTime = defaultTime;

    if (requests.switchToTimeline.IsNotEmpty())
    {
        if (SwitchToTimeline(requests.switchToTimeline))
        {
            result = 1;
            next = -1;
        }
        else
        {
            LogWrite(FormatStr(kLuaSwitchMessage, requests.switchToTimeline));
        }
    }

    if (requests.jumpTo.IsNotEmpty())
    {
        next = requests.jumpTo.ToInt();
        if (next == 0 && requests.jumpTo.CharAt(0) != '0')
        {
            next = m_timeline->FindKeyFrame(requests.jumpTo);
            if (next < 0)
            {
                LogWrite(FormatStr(kFrameNameMessage, requests.jumpTo));
                next = 0;
            }
        }
        // The index past the last key frame ends the timeline; others outside it restart it.
        if (next < 0 || next > KeyFrameCount())
        {
            LogWrite(FormatString(kIllegalJumpMessage, m_timeline->GetName(), next));
            next = 0;
        }
    }

    const int32_t delay = TruncateToInt(requests.delay);
    const bool delayGiven = delay != kAbsentInt;
    if (delayGiven)
    {
        m_savedNext = next;
        next = m_keyFrame;
        m_delayPending = true;
        if (delay == T2dKeyFrame::kTimePause)
        {
            SetPaused(true);
            result = 1;
        }
        else
        {
            // Negative delays other than the two marks would run time backwards: they count as none.
            result = m_timeline->ResolveTime(delay < T2dKeyFrame::kTimeUnset ? 0 : delay, m_defaultTime);
        }
    }

    const int32_t textureFrame = TruncateToInt(requests.textureFrame);
    if (textureFrame != kAbsentInt)
    {
        if (!m_delayPending)
            m_savedNext = next;
        next = m_keyFrame;
        m_delayPending = true;
        m_textureFrame = textureFrame;
        // Without a delay the frame shows for one default key-frame time.
        if (!delayGiven)
            result = m_timeline->ResolveTime(T2dKeyFrame::kTimeUnset, m_defaultTime);
    }

    m_keyFrame = next;
    return CheckEnd() ? 1 : result;
}

bool T2dAnimationInstance::SwitchToTimeline(const str& target)
{
    std::shared_ptr<TAnimatedTexture> texture;
    str timelineName = target;
    const int32_t open = target.FindChar('<', TStrFlags(kStrBackward));
    const bool otherTexture = open >= 0;
    if (otherTexture)
    {
        const int32_t close = target.FindChar('>', TStrFlags(kStrBackward));
        timelineName = close > open ? target.Substr(open + 1, close - open - 1) : target.Substr(open + 1);
        texture = TAnimatedTexture::Get(target.Substr(0, open), false);
    }
    else if (m_timeline)
    {
        texture = m_timeline->GetTexture();
    }
    if (!texture)
        return false;
    std::shared_ptr<TKeyFramedAnimation> timeline = texture->GetTimeline(timelineName);
    if (!timeline)
        return false;
    if (otherTexture)
        m_pendingTexture = texture;
    SetAnimation(timeline);
    m_keyFrame = -1;
    m_textureFrame = -1;
    m_switched = true;
    return true;
}

void T2dAnimationInstance::Update()
{
    TAnimationInstance::Update();
    const int32_t now = GetMilliseconds();
    if (now == m_last && m_keyFrame != -1 && m_textureFrame != -1)
        return;
    if (!m_playing)
        return;
    m_runBudget = kMaxKeyFramesPerRun;
    for (;;)
    {
        if (IsPaused())
            return;
        bool restarted = false;
        if (m_keyFrame == -1 || m_textureFrame == -1)
        {
            if (m_keyFrame == -1)
                m_keyFrame = 0;
            m_textureFrame = 0;
            m_balance = 0;
            m_balance = WrapSub(m_balance, RunKeyFrames());
            restarted = m_switched;
        }
        if (!restarted)
        {
            int32_t elapsed = std::min(WrapSub(now, m_last), kMaxUpdateMilliseconds);
            for (;;)
            {
                if (!m_playing || WrapAdd(m_balance, elapsed) < 0)
                {
                    m_balance = WrapAdd(m_balance, elapsed);
                    m_last = now;
                    return;
                }
                // A key frame of no time of its own (0 ms) passes too, or the walk would stay on it.
                if (MovesOnWhenDone(CurrentKeyFrame()))
                {
                    ++m_keyFrame;
                    if (CheckEnd())
                        return;
                }
                elapsed = WrapAdd(elapsed, m_balance);
                m_balance = WrapSub(0, RunKeyFrames());
                if (IsPaused())
                {
                    m_switched = false;
                    return;
                }
                if (m_switched)
                    break;
            }
        }
        m_switched = false;
        if (!m_playing)
            return;
    }
}

void T2dAnimationInstance::SetAnimation(const std::shared_ptr<TAnimation>& animation)
{
    m_timeline = TimelineOf(animation);
    TAnimationInstance::SetAnimation(animation);
}

void T2dAnimationInstance::SetClock(const std::shared_ptr<TClock>& clock)
{
    const float seconds = GetTime();
    TAnimationInstance::SetClock(clock);
    SetTime(seconds);
}

void T2dAnimationInstance::SetPaused(bool paused)
{
    const bool wasPaused = IsPaused();
    TAnimationInstance::SetPaused(paused);
    if (!wasPaused || IsPaused() || CurrentKeyFrame().time != T2dKeyFrame::kTimePause)
        return;
    // Resumed on a pause key frame: the walk goes on with the next key frame, whose time counts from now.
    ++m_keyFrame;
    if (m_keyFrame == KeyFrameCount())
    {
        --m_keyFrame;
        m_playing = false;
        return;
    }
    m_runBudget = kMaxKeyFramesPerRun;
    m_balance = WrapSub(0, RunKeyFrames());
    m_last = GetMilliseconds();
}

void T2dAnimationInstance::SetTime(float seconds)
{
    TAnimationInstance::SetTime(seconds);
    m_playing = true;
    m_keyFrame = 0;
    // Key frame 0 runs again at the next update.
    m_textureFrame = -1;
    m_delayPending = false;
    m_switched = false;
    m_last = GetMilliseconds();
    m_balance = 0;
    if (seconds != 0.0f)
        LogWrite(UnescapePercent(str(kRewindMessage)));
}

void T2dAnimationInstance::Stop()
{
    TAnimationInstance::Stop();
    m_timeline.reset();
    m_playing = false;
}

} // namespace KW50
