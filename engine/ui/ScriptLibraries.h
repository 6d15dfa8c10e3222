#pragma once

#include "engine/foundation/str.h"

#include <cstddef>
#include <vector>

struct lua_State;

namespace KW50
{

// Opens the libraries that scripts get: base (with coroutine), package, table, string and math, and of
// os only clock, date, time and difftime. Scripts come from the game's data and its mods, so nothing
// reaches files, programs or the process outside the game's own script files:
// - dofile, loadfile and require read only files of the script folders ("scripts/" of the game's data
//   and of each mod, "mods/<mod>/scripts/"), through the file layer;
// - no chunk is ever loaded from precompiled bytes (string.dump is gone too);
// - no native library is loaded (package.loadlib and the native searchers are gone);
// - coroutine.yield on a screen coroutine waits as the screen's own wait does.
// Runs Lua: call it inside a protected call.
void OpenScriptLibraries(lua_State* state);

// Loads Lua source as a chunk (pushed, or an error message pushed and the code returned as
// luaL_loadbuffer does). Precompiled chunks are refused with LUA_ERRSYNTAX.
int LoadScriptText(lua_State* state, const char* text, size_t size, const char* chunkName);

// Whether scripts may read the file name: a name of the game's data inside a script folder ("scripts/"
// or "mods/<mod>/scripts/", in any case), not under a root ("user:", "::", ...), not absolute and
// without a ".." part.
bool IsScriptFileName(const char* name);

// The whole file of the file layer. False when it cannot be opened or read.
bool ReadScriptFile(const str& name, std::vector<char>& bytes);

} // namespace KW50
