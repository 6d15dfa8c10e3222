#pragma once

#include "engine/foundation/str.h"
#include "engine/render/TAnimTask.h"

#include <memory>

struct lua_State;

namespace KW50
{

class TLuaTable;

// A Lua host: runs Lua text, files and functions for the engine and the game. A root script owns its
// Lua state; a child script runs in its root's state. It is a per-frame task so that scripts can wait
// for times.
class TScript : public TAnimTask
{
public:
    // The default search path of the package library.
    static constexpr const char* kDefaultPackagePath = "?.lua;scripts/?.lua;../?.lua;../../?.lua";

    // A root script: opens a Lua state of its own with the base (with coroutine), package, table and
    // string libraries and defines "_SCRIPT" and "_ALERT".
    TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;
    // Closes the state it opened.
    ~TScript() override;

    // The script that owns the state, or null when no script does.
    static TScript* FromLuaState(lua_State* state);

    // The Lua state of the root script (a child walks up to its root); null when it could not be opened.
    lua_State* GetLuaState() const;
    // Set to false when the script is destroyed; Lua references made in its state look here before they
    // touch the state again.
    std::shared_ptr<const bool> GetAliveMarker() const { return m_alive; }

    // Runs Lua text (length -1: all of it) as a chunk named by the text. With nresults 0 the chunk's
    // result is dropped; otherwise that many results stay on the stack. An error is logged as
    // "Lua Error: %s\n\twhen %s" ("parsing" or "running"), handed to the Lua global "LuaErrorMessage"
    // when the scripts define it, and dropped from the stack. Answers 0 or the Lua error code.
    int DoLuaString(const str& text, int length = -1, int nresults = 0);
    // Loads and runs a Lua file of the file layer (any "?" options after the name are not part of the
    // file name). False when the name is empty or the file is missing, cannot be loaded or fails.
    bool RunScriptFile(const str& path);
    // Calls the function below its nargs arguments with _ALERT as error handler. Answers 0 (with
    // nresults results on the stack) or the Lua error code (with the error value on the stack).
    int RunFunction(int nargs, int nresults);

    // A new reference to the global table of the name (the caller deletes it), or null when the global
    // is not a table.
    TLuaTable* GetGlobalTable(const str& name);

    // Sets the package library's search path when it differs from the last one set.
    void SetPackagePath(const str& path);

protected:
    // A child script: runs in the state (a thread of the parent's state) and finds its root through the
    // parent, which outlives it.
    TScript(TScript* parent, lua_State* state);

    bool Animate() override;

private:
    void OpenLibraries();

    lua_State* m_state = nullptr;
    bool m_ownsState = false;
    TScript* m_parent = nullptr;
    str m_packagePath;
    std::shared_ptr<bool> m_alive;
};

} // namespace KW50
