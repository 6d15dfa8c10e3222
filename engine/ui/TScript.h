#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "engine/render/TAnimTask.h"

#include "engine/ui/LuaMemoryCap.h"

#include <map>
#include <memory>
#include <vector>

struct lua_State;

namespace KW50
{

class TLuaObjectWrapper;
class TLuaTable;
class TLuaThread;
class TScriptCode;

// A Lua host: runs Lua text, files and functions for the engine and the game. A root script owns its
// Lua state; a screen coroutine is a child script (a TLuaThread) that runs a thread of that state on a
// fiber of its own, so that it can wait anywhere: inside dofile, pcall or a C++ function that runs Lua.
// While a coroutine runs or waits, the host's "current state" is the coroutine's thread.
//
// The host is a per-frame task so that a waiting coroutine can be woken after a time.
class TScript : public TAnimTask
{
public:
    // The default search path of the package library.
    static constexpr const char* kDefaultPackagePath = "?.lua;scripts/?.lua;../?.lua;../../?.lua";

    // A root script: opens a Lua state of its own with the libraries scripts get (base with coroutine,
    // package, table, string, math and the clock and date functions of os) and defines the built-in
    // globals "_SCRIPT", "_ALERT", "DebugOut", "toparams", "DumpTable", "Dumptable",
    // "_Internal_DumpEntry", "_Internal_DumpTable" and "GetClosure".
    TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;
    // Ends the coroutine, deletes the deferred references, collects garbage and closes the state it
    // opened.
    ~TScript() override;

    // The root script that owns the state (any thread of it), or null when no script does.
    static TScript* FromLuaState(lua_State* state);

    // The current state: the thread of the innermost coroutine of the root's chain, else the root's own
    // state; null when no state could be opened.
    lua_State* GetLuaState() const;
    // The root's own state.
    lua_State* GetMainLuaState() const;
    // Set to false when the script is destroyed; Lua references made in its state look here before they
    // touch the state again.
    std::shared_ptr<const bool> GetAliveMarker() const { return m_alive; }

    // Runs Lua text (length -1: all of it) as a chunk named by the text, on the current state. With
    // nresults 0 the chunk's result is dropped; otherwise that many results stay on the stack. An error is
    // logged as "Lua Error: %s\n\twhen %s" ("parsing" or "running"), handed to the Lua global
    // "LuaErrorMessage" when the scripts define it, and dropped from the stack. Answers 0 or the Lua
    // error code. Text is always loaded as source, never as a precompiled chunk.
    int DoLuaString(const str& text, int length = -1, int nresults = 0);
    // Runs a Lua file of the file layer (any "?" options after the name are not part of the file name)
    // from the compiled-chunk cache: each name is compiled once. False when the name is empty or the file
    // is missing, cannot be compiled or fails.
    bool RunScriptFile(const str& path);
    // Calls the function below its nargs arguments on the current state with _ALERT as error handler
    // and answers 0 (with nresults results on the stack) or the Lua error code (with the error value on
    // the stack).
    //
    // While a coroutine waits, a call with at most one result does not run beside it: it becomes a
    // command handed to InjectFunction, and when that does not take it, it runs here (a command never runs
    // twice). A call with one result that answers a function starts that function as the screen
    // coroutine (outside a coroutine only).
    int RunFunction(int nargs, int nresults);
    // Resumes the coroutine with the nargs values on top of the current state: 0 it finished, 1
    // (LUA_YIELD) it waits again with its values on top of the current state, other values a Lua error
    // code (the coroutine has ended, or could not be resumed from here). A coroutine that ends is deleted.
    virtual int Resume(int nargs);
    virtual bool IsThread() const { return false; }
    // Whether the current state is a waiting coroutine.
    bool IsYielded() const;

    // Globals of the current state. A missing string reads as "", a missing number as 0.
    str GetGlobalString(const str& name);
    void SetGlobalString(const str& name, const str& value);
    double GetGlobalNumber(const str& name);
    void SetGlobalNumber(const str& name, double value);
    // A new reference to the global table of the name (the caller deletes it), or null when the global
    // is not a table.
    TLuaTable* GetGlobalTable(const str& name);

    // Pop the top of the current state's stack.
    double PopNumber();
    str PopString();
    // Entries 1 to 4 of the table on top as r, g, b, a (a missing entry reads as 0); then drops it.
    TColor PopColor();
    // nil false, a boolean its value, a number true unless 0; a string or any other type is logged and
    // reads false.
    bool PopBool();

    // Sets the package library's search path when it differs from the last one set.
    void SetPackagePath(const str& path);

    // Queues a reference for deletion at a later FlushDeferred (the host takes ownership). With a call
    // state, the reference is kept until the call that is running on that state now has returned, so
    // that a nested flush never deletes what a running function still uses.
    void DeferDelete(TLuaObjectWrapper* object, lua_State* callState = nullptr);
    // Deletes the queued references whose calls have returned.
    void FlushDeferred();

    // The coroutine run by this script, or null.
    TLuaThread* GetChild() const { return m_child; }

protected:
    // A child script: runs in the state (a thread of the parent's state) and finds its root through the
    // parent, which outlives it.
    TScript(TScript* parent, lua_State* state);

    // Resumes a waiting coroutine when its time has come; ends the task's schedule with the coroutine.
    bool Animate() override;
    // Takes the command on top of the current stack (a function without arguments that runs at most
    // once) while the coroutine waits. True when it was run or queued; false leaves it to the caller,
    // which runs it on the host. The base host takes nothing (it pops the command).
    virtual bool InjectFunction();
    // Ends and deletes the coroutine. A running one, and a waiting one while a call on its thread is in
    // progress, cannot be ended (false, logged; it is kept).
    bool DeleteChild();

    // The script's own state (a coroutine's thread for a TLuaThread).
    lua_State* GetOwnLuaState() const { return m_state; }
    TScript* GetRoot();
    const TScript* GetRoot() const;

private:
    struct TDeferredDelete
    {
        std::unique_ptr<TLuaObjectWrapper> object;
        // The thread of the call that queued it (kept alive), with the call depth it had then.
        std::unique_ptr<TLuaObjectWrapper> thread;
        int callDepth = 0;
    };

    void OpenLibraries();
    void DefineGlobals();
    // Starts the function on top of the current state (left there) as the screen coroutine.
    void StartCoroutine(lua_State* state);
    // Whether the chain has a coroutine that is running or waiting.
    bool InsideCoroutine() const;
    const TScript* Innermost() const;
    std::shared_ptr<TScriptCode> FindScriptCode(const str& path);

    lua_State* m_state = nullptr;
    bool m_ownsState = false;
    // The memory the state it owns holds, capped; a child script shares its parent's state and has none.
    std::unique_ptr<TLuaMemoryCap> m_memoryCap;
    TScript* m_parent = nullptr;
    TLuaThread* m_child = nullptr;
    str m_packagePath;
    std::shared_ptr<bool> m_alive;
    std::vector<TDeferredDelete> m_deferred;
    // The compiled chunks this host has run, kept alive for the rest of the run.
    std::map<str, std::shared_ptr<TScriptCode>> m_scriptCodes;
};

} // namespace KW50
