#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"

#include <map>
#include <vector>

struct lua_State;

namespace KW50
{

class TLuaTable;
class TScript;
class TWindow;

// Window types by name and the creation of windows from Lua descriptions. Every registered name becomes
// a Lua constructor: `Button { ... }` stores the type name in its table and answers a closure that runs
// `DoWindow` on it, so that a nested description builds its windows top-down when the screen runtime
// calls the closures. Lua "GenericCreate" makes the window of one table, attaches it to the current
// parent and makes it the current parent; "PostCreate" runs the second initialisation phase once the
// children exist, and "PopWindow" goes back to the enclosing window.
//
// The parent stack holds the windows that descriptions build into; the last entry is the current parent.
// The window manager resets it to the top modal window whenever the modal stack changes, so that while a
// modal window is open it stays the first entry. Entries are not owned.
class TWindowTypes
{
public:
    using TCreateFn = TWindow* (*)();

    // The script runs the constructors' Lua text and outlives the registry.
    explicit TWindowTypes(TScript& script);
    TWindowTypes(const TWindowTypes&) = delete;
    TWindowTypes& operator=(const TWindowTypes&) = delete;
    ~TWindowTypes();

    // Binds "GenericCreate", "PostCreate", "PopWindow" and "SetWindowName" in the state.
    void BindLuaFunctions(lua_State* state);
    // The engine's own types: "Slider", "Bitmap", "Button", "Text", "TextEdit" and "Window".
    void RegisterBuiltInTypes();

    // Defines the Lua constructor of the name and stores the create function under it; a name registered
    // again keeps the last create function. A name that is not a Lua identifier gets no constructor (it
    // cannot be called as one); its create function is still found through a "typename" field.
    void RegisterWindowType(const str& name, TCreateFn create);
    // The create function of the name; null when none is registered.
    TCreateFn FindWindowType(const str& name) const;

    // Empties the parent stack and pushes the window (also a null one).
    void ResetParents(TWindow* window);
    void PushParent(TWindow* window);
    // Undoes a PushParent of the window: drops the last entry when it is that window.
    void PopParent(TWindow* window);
    // A window being destroyed leaves a null entry in its place, so that the pops stay balanced and
    // nothing is built into it any more.
    void ForgetWindow(TWindow* window);
    // The last entry of the parent stack; null when the stack is empty.
    TWindow* GetCurrentParent() const;
    const std::vector<TWindow*>& GetParentStack() const { return m_parents; }

    // Lua "GenericCreate(table)": makes the window of the description and pushes it. An unknown type, a
    // create function that makes nothing and a parent that refuses the window give a plain window in its
    // place (logged), so that the description's children and its PopWindow stay in step. With no window
    // to build into, nothing is made and a null entry is pushed.
    int GenericCreate(lua_State* state);
    // Lua "PostCreate(table, typename)": the second initialisation phase of the current parent, with the
    // description of argument 1; the type name is not used.
    int PostCreate(lua_State* state);
    // Lua "PopWindow()": drops the current parent, but never the first entry of the stack.
    void PopWindow();
    // Lua "SetWindowName(name)": renames the current parent.
    void SetWindowName(const str& name);

    // Attaches a window made from the description to the current parent, initialises it (first phase),
    // pushes it and publishes its size as "gDialogWidth" and "gDialogHeight". When the parent refuses it
    // (and so destroys it), a plain window takes its place. False when the window was refused.
    bool AttachWindow(lua_State* state, TWindow* window, TLuaTable& description);

private:
    // Attaches and initialises the window; false (the window destroyed) when the parent refuses it.
    bool AdoptWindow(lua_State* state, TWindow* parent, TWindow* window, TLuaTable& description);
    // A plain window with both phases pending, in place of one that could not be made or attached.
    void AttachPlaceholder(lua_State* state, TWindow* parent, TLuaTable& description);

    TScript& m_script;
    std::map<str, TCreateFn> m_types;
    std::vector<TWindow*> m_parents;
    TLuaBindingScope m_bindings;
};

} // namespace KW50
