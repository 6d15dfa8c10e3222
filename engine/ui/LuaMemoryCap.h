#pragma once

#include <cstddef>

struct lua_State;

namespace KW50
{

// The most memory one Lua state may hold. Scripts come from mods: one that grows a table or a string
// without end is refused at this size instead of taking the machine's memory.
inline constexpr size_t kScriptMemoryLimit = size_t{256} << 20;

// What a capped state holds; kept by the owner of the state and outliving it.
struct TLuaMemoryCap
{
    size_t limit = kScriptMemoryLimit;
    size_t used = 0;
    // Set at a refusal, so that a script that keeps asking logs once; cleared once it holds half the limit.
    bool refused = false;
};

// A new Lua state, without libraries, whose allocations fail once they would hold more than cap.limit
// bytes (the script gets Lua's "not enough memory" error and the refusal is logged). Null when no state
// could be made.
lua_State* NewCappedLuaState(TLuaMemoryCap& cap);

} // namespace KW50
