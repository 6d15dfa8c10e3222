#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace KW50
{

// One step of a 2D timeline: show a texture frame, jump, switch timeline, run Lua, wait or carry a
// comment. Copied by value.
struct T2dKeyFrame
{
    // Commands.
    static constexpr int32_t kShowFrame = 0;
    static constexpr int32_t kJump = 1;
    static constexpr int32_t kSwitchTimeline = 2;
    static constexpr int32_t kLua = 3;
    static constexpr int32_t kNone = 4;
    static constexpr int32_t kComment = 5;

    // Times.
    static constexpr int32_t kTimePause = -1;
    static constexpr int32_t kTimeUnset = -2;

    // Milliseconds the key frame lasts, or kTimeUnset (the default time) or kTimePause.
    int32_t time = kTimeUnset;
    // The texture frame to show, from 0.
    int32_t frame = 0;
    int32_t command = kNone;
    // The name jumps can target; may be empty.
    str name;
    // Jump target ("3", or "3;loop" once resolved), timeline to switch to, Lua code or comment text.
    str target;
};

} // namespace KW50
