/*
 * Builds windows from Lua descriptions, using a map from type names to create functions and a
 * stack of parents. Registering a type also defines a Lua constructor that stamps the type name
 * into the description. GenericCreate makes the window, attaches it to the top of the stack,
 * initialises it and pushes it, so that the windows described inside it become its children.
 * PostCreate then finishes the window on top, and PopWindow returns to its parent. GenericCreate
 * pushes one entry even when it makes nothing, a null in that case, so each call needs its own
 * PopWindow.
 */
#include "engine/ui/TWindowTypes.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TScript.h"
#include "engine/ui/TSlider.h"
#include "engine/ui/TText.h"
#include "engine/ui/TTextEdit.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowStyle.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace KW50
{

namespace
{

// The Lua constructor of a type, with the type name in all three places.
constexpr const char kConstructorFormat[] =
    "function %s( table )\tCreating( '%s', table );\ttable.typename='%s';\n"
    "\treturn function() DoWindow( table ) end end;";

constexpr uint32_t kPendingInitFlags = TWindow::kFlagInitPending | TWindow::kFlagPostInitPending;

// The globals through which the layout helpers of the screens learn the size of the window made last.
constexpr const char kDialogWidthGlobal[] = "gDialogWidth";
constexpr const char kDialogHeightGlobal[] = "gDialogHeight";

// Only a name that Lua reads as one identifier is formatted into the constructor's text, so that no
// registered name can change what that text does.
bool IsLuaIdentifier(const str& name)
{
    const char* text = name.CStr();
    if (!text || !*text)
        return false;
    // Plain ASCII ranges keep the answer independent of the C locale. Digits are tested apart
    // because they may not come first: "Text2" passes and "2Text" does not.
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!isLetter(text[0]))
        return false;
    for (const char* c = text + 1; *c; ++c)
    {
        if (!isLetter(*c) && !(*c >= '0' && *c <= '9'))
            return false;
    }
    return true;
}

// A Lua function of the registry that reads its arguments from the stack itself.
class TRawClosure final : public LuaMemberClosure
{
public:
    using TMember = int (TWindowTypes::*)(lua_State*);

    TRawClosure(const char* name, TWindowTypes* registry, TMember member, std::weak_ptr<const void> life)
        : LuaMemberClosure(name), m_registry(registry), m_member(member), m_life(std::move(life))
    {
    }
    int Call(lua_State* state) override
    {
        // Lua may still hold this function after the registry is gone. The watch expires with the
        // registry's bindings, and the call is then skipped before the raw pointer is used.
        if (m_life.expired())
            return SkipCall();
        return (m_registry->*m_member)(state);
    }

private:
    TWindowTypes* m_registry;
    TMember m_member;
    std::weak_ptr<const void> m_life;
};

void PublishDialogSize(lua_State* state, const TWindow& window)
{
    // The size is read before the protected call, so the body works on two plain numbers. Each new
    // window overwrites both globals, so a script that needs a window's size must read it before
    // the next one is made.
    const lua_Number width = window.GetWidth();
    const lua_Number height = window.GetHeight();
    auto body = [width, height](lua_State* L)
    {
        lua_pushnumber(L, width);
        lua_setfield(L, LUA_GLOBALSINDEX, kDialogWidthGlobal);
        lua_pushnumber(L, height);
        lua_setfield(L, LUA_GLOBALSINDEX, kDialogHeightGlobal);
    };
    LuaProtectedCall(state, body);
}

str NameOf(const TWindow* window)
{
    return window ? window->GetName() : str();
}

} // namespace

// Only the reference is stored here, because TWindowScript creates the registry while its own
// members are still being initialised. It binds the functions and registers the types afterwards,
// from its constructor's body.
TWindowTypes::TWindowTypes(TScript& script) : m_script(script) {}

TWindowTypes::~TWindowTypes() = default;

void TWindowTypes::BindLuaFunctions(lua_State* state)
{
    SetLuaMemberGlobal(state, "GenericCreate",
                       std::make_unique<TRawClosure>("GenericCreate", this, &TWindowTypes::GenericCreate,
                                                     m_bindings.Watch()));
    SetLuaMemberGlobal(
        state, "PostCreate",
        std::make_unique<TRawClosure>("PostCreate", this, &TWindowTypes::PostCreate, m_bindings.Watch()));
    BindLuaMember(state, "PopWindow", this, &TWindowTypes::PopWindow, m_bindings);
    BindLuaMember(state, "SetWindowName", this, &TWindowTypes::SetWindowName, m_bindings);
}

void TWindowTypes::RegisterBuiltInTypes()
{
    RegisterWindowType("Slider", &TSlider::Create);
    RegisterWindowType("Bitmap", &TImage::Create);
    RegisterWindowType("Button", &TButton::Create);
    RegisterWindowType("Text", &TText::Create);
    RegisterWindowType("TextEdit", &TTextEdit::Create);
    RegisterWindowType("Window", &TWindow::Create);
}

// For "Button" the text defines a global function Button(table), which sets table.typename to
// 'Button' and returns a function that calls DoWindow(table). Lua looks up Creating and DoWindow
// when those functions run, so both may be defined after the registration.
void TWindowTypes::RegisterWindowType(const str& name, TCreateFn create)
{
    if (IsLuaIdentifier(name))
    {
        // An error in the constructor's text leaves the type without a constructor; the host logs it.
        m_script.DoLuaString(str::Format(kConstructorFormat, name.CStr(), name.CStr(), name.CStr()));
    }
    else
    {
        LogWrite(str::Format("RegisterWindowType: \"%s\" is not a Lua name; the type gets no constructor.",
                             name.CStr()));
    }
    // The type is stored even when its name got no constructor, so a description that carries the
    // typename itself can still use it. Registering a name again replaces its create function.
    m_types[name] = create;
}

TWindowTypes::TCreateFn TWindowTypes::FindWindowType(const str& name) const
{
    auto found = m_types.find(name);
    return found == m_types.end() ? nullptr : found->second;
}

// --- the parent stack ---

void TWindowTypes::ResetParents(TWindow* window)
{
    // The window becomes the base entry, which PopWindow never removes. Entries left by an
    // unfinished description are dropped.
    m_parents.clear();
    m_parents.push_back(window);
}

void TWindowTypes::PushParent(TWindow* window)
{
    m_parents.push_back(window);
}

void TWindowTypes::PopParent(TWindow* window)
{
    // A window that is not on top is left where it is. Unlike PopWindow, this can remove the base
    // entry.
    if (!m_parents.empty() && m_parents.back() == window)
        m_parents.pop_back();
}

void TWindowTypes::ForgetWindow(TWindow* window)
{
    // The entry is nulled, not erased, so that the pending PopWindow calls still match. Forgetting
    // A in [M, A, B] gives [M, null, B]; after one PopWindow the top is null and further
    // descriptions make nothing.
    if (window)
        std::replace(m_parents.begin(), m_parents.end(), window, static_cast<TWindow*>(nullptr));
}

TWindow* TWindowTypes::GetCurrentParent() const
{
    return m_parents.empty() ? nullptr : m_parents.back();
}

// --- Lua functions ---

int TWindowTypes::GenericCreate(lua_State* state)
{
    if (!lua_istable(state, 1))
    {
        LogWrite("GenericCreate: the description is not a table; nothing is made.");
        // The null takes the place of the window, so the matching PopWindow removes it and not the
        // real parent.
        m_parents.push_back(nullptr);
        return 0;
    }
    lua_pushvalue(state, 1);
    TLuaTable description(state);
    str typeName;
    {
        TWindowStyle style(&description);
        // The lookup goes through the style, so a description without a typename takes one from
        // the default styles if they have it.
        typeName = style.GetString("typename", str());
    }
    TWindow* parent = GetCurrentParent();
    if (!parent)
    {
        LogWrite(str::Format("GenericCreate: no window to build a \"%s\" window into; nothing is made.",
                             typeName.CStr()));
        m_parents.push_back(nullptr);
        return 0;
    }
    const TCreateFn create = FindWindowType(typeName);
    TWindow* window = create ? create() : nullptr;
    if (!window)
    {
        LogWrite(
            str::Format(create ? "GenericCreate: window type \"%s\" made no window; a plain window takes "
                                 "its place."
                               : "GenericCreate: unknown window type \"%s\"; a plain window takes its place.",
                        typeName.CStr()));
        AttachPlaceholder(state, parent, description);
        return 0;
    }
    // The flags must be set before AttachWindow, since AddChild and Init both run inside it. Flags
    // that the create function set are kept.
    window->SetFlags(window->GetFlags() | kPendingInitFlags);
    AttachWindow(state, window, description);
    return 0;
}

// Takes over the window on every path: the parent adopts it, the parent destroys it on refusal, or
// it is deleted here when there is no parent. After a false result the caller must not touch it.
// One entry is pushed in each case.
bool TWindowTypes::AttachWindow(lua_State* state, TWindow* window, TLuaTable& description)
{
    TWindow* parent = GetCurrentParent();
    if (!parent)
    {
        LogWrite(str::Format("GenericCreate: no window to attach a %s window to; it is deleted.",
                             window->GetClassName()));
        delete window;
        m_parents.push_back(nullptr);
        return false;
    }
    // The parent destroys a window that it refuses: only its class name is kept for the log.
    const str className(window->GetClassName());
    if (AdoptWindow(state, parent, window, description))
        return true;
    LogWrite(str::Format("GenericCreate: window \"%s\" refused a %s window; a plain window takes its place.",
                         NameOf(parent).CStr(), className.CStr()));
    AttachPlaceholder(state, parent, description);
    return false;
}

bool TWindowTypes::AdoptWindow(lua_State* state, TWindow* parent, TWindow* window, TLuaTable& description)
{
    // On refusal nothing is pushed, and the caller has to push the entry itself. On success the
    // order matters: Init runs with the window already in the tree while its parent is still the
    // current one, and the size is published last so that it includes what Init set.
    if (!parent->AddChild(window, true))
        return false;
    TWindowStyle style(&description);
    window->Init(style);
    m_parents.push_back(window);
    PublishDialogSize(state, *window);
    return true;
}

void TWindowTypes::AttachPlaceholder(lua_State* state, TWindow* parent, TLuaTable& description)
{
    // The plain window is initialised from the same description, so the children described in it
    // still have a window to go into. Calling AdoptWindow directly means a second refusal ends
    // here and does not ask for another placeholder.
    TWindow* placeholder = TWindow::Create();
    placeholder->SetFlags(placeholder->GetFlags() | kPendingInitFlags);
    if (AdoptWindow(state, parent, placeholder, description))
        return;
    // Nothing can be built here: the null entry keeps the description's children out of the tree and its
    // PopWindow in step.
    LogWrite(str::Format("GenericCreate: window \"%s\" refused a plain window too; the description makes "
                         "nothing.",
                         NameOf(parent).CStr()));
    m_parents.push_back(nullptr);
}

int TWindowTypes::PostCreate(lua_State* state)
{
    // Works on the top of the stack, so it has to run after the children are popped and before the
    // window's own PopWindow. For a button B in a window W the stack goes [M, W], [M, W, B], back
    // to [M, W] for W's PostCreate, then [M].
    TWindow* parent = GetCurrentParent();
    if (!parent || !lua_istable(state, 1))
        return 0;
    lua_pushvalue(state, 1);
    TLuaTable description(state);
    TWindowStyle style(&description);
    parent->PostChildrenInit(style);
    return 0;
}

void TWindowTypes::PopWindow()
{
    // The first entry is the top modal window, which descriptions never leave.
    if (m_parents.size() > 1)
        m_parents.pop_back();
}

void TWindowTypes::SetWindowName(const str& name)
{
    // The name goes to the window on top, so a script must set it before that window's PopWindow.
    // With only the base entry left, the base window itself is renamed.
    if (TWindow* parent = GetCurrentParent())
        parent->SetName(name);
}

} // namespace KW50
