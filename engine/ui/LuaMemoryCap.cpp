/*
 * Counts the bytes a Lua state holds, through the allocator that Lua calls for each allocation,
 * resize and free, and refuses growth past the cap. The count and the refusal flag live in the
 * caller's TLuaMemoryCap, which Lua hands back as the allocator's data pointer. That object must
 * therefore keep its address until the state is closed, since closing frees blocks through it too.
 */
#include "engine/ui/LuaMemoryCap.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"

#include <lua.hpp>

#include <cstdlib>

namespace KW50
{

namespace
{

constexpr size_t kBytesPerMiB = size_t{1} << 20;

// Only the growth is weighed against what is left: with 255 of 256 MiB used, a block may still
// grow from 2 to 3 MiB, but not by one byte more. Comparing with limit - used, instead of adding
// newSize to used, keeps a huge request from overflowing the sum. The subtraction holds as long as
// nobody lowers the limit below used while the state lives.
void* AllocateWithinCap(void* data, void* block, size_t oldSize, size_t newSize)
{
    auto& cap = *static_cast<TLuaMemoryCap*>(data);
    // A null block is a new allocation and replaces nothing, so oldSize must not be taken off the
    // count.
    const size_t old = block ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(block);
        cap.used -= old;
        return nullptr;
    }
    // Lua never expects a block to fail to shrink; only growth is refused.
    if (newSize > old && newSize - old > cap.limit - cap.used)
    {
        if (!cap.refused)
            LogWrite(str::Format("Lua: a script asked for more than the %d MiB a script may hold; the memory is "
                                 "refused and the script stopped.",
                                 static_cast<int>(cap.limit / kBytesPerMiB)));
        cap.refused = true;
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    // A failed realloc leaves the old block valid and in Lua's hands, so it stays counted.
    if (!grown)
        return nullptr;
    cap.used = cap.used - old + newSize;
    // Clearing the flag here and not at each success keeps a script that hovers near the cap from
    // logging every refusal. With the default limit the next line can come once less than 128 MiB
    // is held.
    if (cap.used < cap.limit / 2)
        cap.refused = false;
    return grown;
}

// Lua ends the process once a panic function returns, so this log line is the last trace of the
// error. The message may be null, because an error value need not be a string.
int Panic(lua_State* state)
{
    const char* message = lua_tostring(state, -1);
    LogWrite(str::Format("Lua: an error outside any protected call: %s", message ? message : "(no message)"));
    return 0;
}

} // namespace

lua_State* NewCappedLuaState(TLuaMemoryCap& cap)
{
    // The state's own first blocks already go through the cap, so a limit too small for them gives
    // null as well.
    lua_State* state = lua_newstate(&AllocateWithinCap, &cap);
    if (state)
        lua_atpanic(state, &Panic);
    return state;
}

} // namespace KW50
