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

// The window system's script host: the one Lua state of the screens, run every frame as a task of
// the platform task list (which owns it).
class TWindowScript : public TScript
{
public:
    // Opens the state and registers the engine's Lua globals.
    TWindowScript();
    ~TWindowScript() override;

    // Runs when the window is asked to close: a movie that is showing is stopped.
    void CloseStep();

    // Lua "_Load": runs the asset manifest through the loader of the key scriptFile + ":" + tableName
    // (made on first use, reused after) and starts it.
    void _Load(const str& scriptFile, const str& tableName);
    // Lua "_Unload": deletes the loader of the key, and with it every reference it holds.
    void _Unload(const str& scriptFile, const str& tableName);
    // Lua "LoaderReset": forgets the plain list of loaders; deletes none.
    void LoaderReset();

private:
    void RegisterGlobals();
    void RegisterLoaderGlobals(lua_State* state);

    // The asset loaders of the screens by key, and the plain list of those made since the last reset.
    std::map<str, std::unique_ptr<TAssetLoader>> m_loaders;
    std::vector<TAssetLoader*> m_loaderList;
    TLuaBindingScope m_bindings;
};

} // namespace KW50
