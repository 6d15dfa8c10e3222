#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TScript.h"

#include <map>
#include <memory>
#include <vector>

namespace KW50
{

class TAssetLoader;
class TLuaFunction;
class TMessage;
class TWindowTypes;

// The window system's script host: the one Lua state of the screens, run every frame as a task of
// the platform task list (which owns it).
class TWindowScript : public TScript
{
public:
    // Opens the state and registers the engine's Lua globals.
    TWindowScript();
    ~TWindowScript() override;

    // Where the screen coroutine is in the wait protocol.
    static constexpr int kWaitEnded = 0;
    static constexpr int kWaitCreated = 1;
    static constexpr int kWaitRunning = 2;
    static constexpr int kWaitForMessage = 3;

    // Stops the movie, keeping the Lua stack as it was; the window procedure calls it while the main
    // window is being closed.
    void StopMovieForPlatform();

    // Hands a message (owned; null for a command alone) and/or a command (not owned) to the screen
    // script: a coroutine waiting for messages gets them at once, otherwise they are queued for its next
    // WaitForMessage. False (the message not taken) only when there is no Lua state.
    bool DeliverToScript(TMessage* message, TLuaFunction* command);
    // Resumes the coroutine; each time it waits on Yield() with a deferred command set
    // ("gDeferredCommand"), the command runs outside the coroutine and its result resumes it.
    int Resume(int nargs) override;
    int GetWaitState() const { return m_waitState; }
    // Ends a screen coroutine that still waits, unwinding its frames. The engine's end calls it while the
    // window manager and the windows still stand: a screen that waits inside C++ code (a screen script run
    // by a window, which opened a dialog) goes on in that code as it unwinds.
    void EndWaitingScreen();
    // The window types by name and the parent stack that Lua descriptions build into.
    TWindowTypes& GetWindowTypes() const { return *m_windowTypes; }

    // Movies. This build has no movie player: no movie starts and none is ever playing.
    bool _StartMovie(const str& movie, bool translate, bool allowInput);
    bool _IsMoviePlaying();
    bool IsMovieReady();
    void StopMovie();
    str _GetMovieVariable(const str& name, const str& defaultValue);
    bool _SetMovieVariable(const str& name, const str& value);

    // Lua "GetConfig" and "IsEnabled": settings as scripts see them. Settings that hold keys or codes
    // are not readable from scripts: they answer the default (and are not enabled).
    static str GetConfigForScript(const str& name, const str& defaultValue);
    static bool IsEnabledForScript(const str& name);
    // Lua "TagHotKey": the label with the last character of the key underlined where it first occurs
    // (ignoring case).
    static str TagHotKey(const str& key, const str& label);
    // Lua "_GetString": "#text" is the text itself; any other label is looked up in the string table.
    static str _GetString(const str& label, const str& a1, const str& a2, const str& a3, const str& a4,
                          const str& a5);

    // Lua "_Load": runs the asset manifest through the loader of the key scriptFile + ":" + tableName
    // (made on first use, reused after) and starts it.
    void _Load(const str& scriptFile, const str& tableName);
    // Lua "_Unload": deletes the loader of the key, and with it every reference it holds.
    void _Unload(const str& scriptFile, const str& tableName);
    // Lua "LoaderReset": forgets the plain list of loaders; deletes none.
    void LoaderReset();

protected:
    // A command injected while the coroutine waits for messages runs inside it, as the command of
    // HandleGetMessage; otherwise it is queued for the next WaitForMessage.
    bool InjectFunction() override;

private:
    // The waiting half of Lua "HandleGetMessage": schedules the wake-up; false when no coroutine runs.
    bool BeginMessageWait(lua_State* state);
    static int LuaHandleGetMessage(lua_State* state);
    // Lua "_RunScreen(file, window, body)": runs the body of a screen (its script and its wait) guarded.
    // A screen that fails, or that was stopped for running without waiting, has its modal window (the
    // serial text `window`) closed with a log line naming the file, and answers false; the screen
    // beneath it goes on. True when the body ended normally.
    static int LuaRunScreen(lua_State* state);
    static int LuaYield(lua_State* state);
    static int LuaStripKeyFromLabel(lua_State* state);
    static int LuaCreateNamedMessage(lua_State* state);
    // Pushes the message as a Lua message (it is taken); null pushes a new command-only message.
    static void PushScriptMessage(lua_State* state, TMessage* message);
    // Runs Lua text at once on the main state, errors handed to _ALERT; never queued for a busy screen.
    void RunQueueText(const char* text, const char* chunkName);
    // Runs the deferred command on the main state; its one result is left on top of `target`.
    void RunDeferredCommand(lua_State* target);
    void RegisterGlobals();
    void RegisterLoaderGlobals(lua_State* state);

    // The asset loaders of the screens by key, and the plain list of those made since the last reset.
    std::map<str, std::unique_ptr<TAssetLoader>> m_loaders;
    std::vector<TAssetLoader*> m_loaderList;
    TLuaBindingScope m_bindings;
    int m_waitState = kWaitCreated;
    // How many values the screen's last wait left for its resumer.
    int m_yieldedValues = 0;
    std::unique_ptr<TWindowTypes> m_windowTypes;
};

} // namespace KW50
