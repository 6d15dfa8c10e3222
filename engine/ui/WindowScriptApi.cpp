#include "engine/ui/WindowScriptApi.h"

#include "engine/foundation/Log.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TextureLookup.h"
#include "engine/sound/TSound.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/LuaMessage.h"
#include "engine/ui/LuaStr.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TLayeredWindow.h"
#include "engine/ui/TLuaFunction.h"
#include "engine/ui/TLuaMessageWrapper.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowTypes.h"
#include "engine/ui/WindowPlacement.h"

#include <lua.hpp>

#include <memory>

namespace KW50
{
namespace
{

// The message type that asks a modal window to close.
constexpr int kCloseMessageType = 1;

TModalWindow* TopModal()
{
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetTopModal() : nullptr;
}

TWindow* CurrentParent()
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    return script ? script->GetWindowTypes().GetCurrentParent() : nullptr;
}

// The window of the name anywhere below the top modal window; null (logged) when there is none.
TWindow* FindInTopModal(const str& name)
{
    TModalWindow* top = TopModal();
    TWindow* window = top ? top->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
    if (!window)
        LogWrite(str::Format("window script: no window \"%s\" in the top modal window", name.CStr()));
    return window;
}

// The modal windows from the top one down to the screen window.
template <class Visit>
void ForEachModal(Visit visit)
{
    for (TWindow* window = TopModal(); window; window = window->GetParent())
        if (window->GetFlags() & TWindow::kFlagModal)
            if (!visit(window))
                return;
}

// A button shows its label in a text window among its children: the first one.
TText* ButtonLabel(const TButton& button)
{
    for (TWindow* child : button.GetChildren())
        if (auto* text = dynamic_cast<TText*>(child))
            return text;
    return nullptr;
}

// The text window that shows the label of the window: the window itself when it is a text window, or a
// button's label; null for any other window and for a button without a label.
TText* LabelWindow(TWindow* window)
{
    if (auto* text = dynamic_cast<TText*>(window))
        return text;
    if (auto* button = dynamic_cast<TButton*>(window))
        return ButtonLabel(*button);
    return nullptr;
}

str GetLabel(const str& name)
{
    if (!TopModal())
        return str();
    TWindow* window = FindInTopModal(name);
    if (!window)
        return name + "_is_not_found";
    if (TText* text = LabelWindow(window))
        return text->GetText();
    // A button that shows no label has the empty one.
    if (dynamic_cast<TButton*>(window))
        return str();
    return name + "_is_not_a_TText_window_or_TButton";
}

void SetLabel(const str& name, const str& text)
{
    TWindow* window = TopModal() ? FindInTopModal(name) : nullptr;
    if (!window)
        return;
    if (TText* label = LabelWindow(window))
        label->SetText(text);
    else
        LogWrite(str::Format("window script: \"%s\" shows no label to set", name.CStr()));
}

// Moves the window; the position may use the placement encoding of the descriptions (centred, or from
// the parent's far edge), resolved with the window's own size.
void SetPosition(const str& name, int x, int y)
{
    TWindow* window = TopModal() ? FindInTopModal(name) : nullptr;
    if (!window)
        return;
    const TWindow* parent = window->GetParent();
    int32_t width = window->GetWidth();
    int32_t height = window->GetHeight();
    ResolveAxisPlacement(x, width, false, false, parent != nullptr, parent ? parent->GetWidth() : 0);
    ResolveAxisPlacement(y, height, false, false, parent != nullptr, parent ? parent->GetHeight() : 0);
    window->SetPosition(x, y);
}

bool SetWindowVisible(const str& name, bool visible)
{
    TWindow* found = nullptr;
    ForEachModal(
        [&](TWindow* modal)
        {
            found = modal->FindChild(name, TWindow::kUnlimitedDepth);
            return found == nullptr;
        });
    if (!found)
    {
        LogWrite(str::Format("window script: no window \"%s\" to show or hide", name.CStr()));
        return false;
    }
    const uint32_t flags = found->GetFlags();
    found->SetFlags(visible ? flags | TWindow::kFlagVisible : flags & ~TWindow::kFlagVisible);
    if (!visible)
        if (auto* button = dynamic_cast<TButton*>(found))
            button->OnMouseLeave();
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
    return true;
}

bool GetButtonToggleState(const str& name)
{
    TButton* button = nullptr;
    ForEachModal(
        [&](TWindow* modal)
        {
            button = dynamic_cast<TButton*>(modal->FindChild(name, TWindow::kUnlimitedDepth));
            return button == nullptr;
        });
    return button && button->IsToggled();
}

void SetButtonToggleState(const str& name, int state)
{
    ForEachModal(
        [&](TWindow* modal)
        {
            if (auto* button = dynamic_cast<TButton*>(modal->FindChild(name, TWindow::kUnlimitedDepth)))
                button->SetToggleState(state != 0);
            return true;
        });
}

void DestroyWindow(const str& name)
{
    TWindow* parent = CurrentParent();
    TWindow* window = parent ? parent->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
    TWindowManager* manager = GetWindowManager();
    if (!window || !window->GetParent() || !manager)
    {
        LogWrite(str::Format("window script: no window \"%s\" to destroy", name.CStr()));
        return;
    }
    window->GetParent()->RemoveChild(window);
    manager->SafeDestroyWindow(window);
}

void RealSetFocus(const str& name)
{
    TWindow* parent = CurrentParent();
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(parent ? parent->FindChild(name, TWindow::kUnlimitedDepth) : nullptr);
}

str PushModal(const str& name)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return str();
    auto* modal = new TModalWindow;
    modal->SetName(name);
    manager->PushModal(modal);
    return modal->GetSerialText();
}

void DoPopModal(const str& name)
{
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(name);
}

int GetWindowDepth()
{
    int depth = 0;
    for (TWindow* window = TopModal(); window; window = window->GetParent())
        ++depth;
    return depth;
}

void UpdateWindow()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

void DoSelectLayer(int layer)
{
    if (auto* layered = dynamic_cast<TLayeredWindow*>(CurrentParent()))
        layered->SelectLayer(layer);
}

void DoFitToChildren()
{
    if (TWindow* parent = CurrentParent())
        parent->FitToChildren();
}

bool ImageLoaded(const str& name)
{
    auto* image = dynamic_cast<TImage*>(TopModal() ? FindInTopModal(name) : nullptr);
    return image && image->GetImageTexture() != nullptr;
}

void SetBitmap(const str& name, const str& image, float scale)
{
    if (auto* window = dynamic_cast<TImage*>(TopModal() ? FindInTopModal(name) : nullptr))
        window->SetImage(GetTexture(image), scale);
}

void RegisterHotkey(const str& key, const str& buttonName)
{
    if (TModalWindow* top = TopModal(); top && !key.IsEmpty())
        top->AddHotKey(key, buttonName);
}

// The button of the name in the top modal window runs the function when it is clicked.
int LuaSetCommand(lua_State* state)
{
    const str name = LuaGetString(state, 1);
    auto* button = dynamic_cast<TButton*>(TopModal() ? FindInTopModal(name) : nullptr);
    if (!button || !lua_isfunction(state, 2))
    {
        LogWrite(
            str::Format("window script: SetCommand needs a button and a function (\"%s\")", name.CStr()));
        return 0;
    }
    lua_pushvalue(state, 2);
    button->SetAction(new TButton::LuaAction(new TLuaFunction(state)));
    return 0;
}

int LuaCreateCloseMessage(lua_State* state)
{
    TWindow* parent = CurrentParent();
    PushLuaMessage(state, new TMessage(kCloseMessageType, parent ? parent->GetSerialText() : str()));
    return 1;
}

// Posts a copy of the script's message; the copy keeps the Lua message alive until it is handled. To
// the parent, the copy is aimed at the modal window below the top one.
int PostScriptMessage(lua_State* state, bool toParent)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager || !IsLuaMessage(state, 1))
    {
        LogWrite("window script: only a message can be posted");
        return 0;
    }
    auto* message = new TLuaMessageWrapper(state, 1);
    if (toParent)
    {
        TModalWindow* top = manager->GetTopModal();
        message->SetTarget(top ? top->GetParent() : nullptr);
    }
    manager->PostMessage(message);
    return 0;
}

int LuaPostMessage(lua_State* state)
{
    return PostScriptMessage(state, false);
}

int LuaPostMessageToParent(lua_State* state)
{
    return PostScriptMessage(state, true);
}

// Empties the top modal window for a new screen: its tasks, its children, its size and position.
void ClearModalChildren()
{
    TModalWindow* top = TopModal();
    if (!top)
        return;
    top->ClearTasks();
    top->DeleteChildren();
    top->SetSize(0, 0);
    top->SetPosition(0, 0);
}

// Entry `index` of the table argument as a number; 0 when it is missing or the argument is no table.
double TableEntry(lua_State* state, int argument, int index)
{
    if (!lua_istable(state, argument))
        return 0.0;
    lua_rawgeti(state, argument, index);
    const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : 0.0;
    lua_pop(state, 1);
    return value;
}

// Fills {left, top, right, bottom} with {r, g, b, a} at once, inside the screen window only.
int LuaFillRect(lua_State* state)
{
    constexpr int kRectArgument = 1;
    constexpr int kColourArgument = 2;
    TRect rect(LuaNumberToInt(TableEntry(state, kRectArgument, 1)),
               LuaNumberToInt(TableEntry(state, kRectArgument, 2)),
               LuaNumberToInt(TableEntry(state, kRectArgument, 3)),
               LuaNumberToInt(TableEntry(state, kRectArgument, 4)));
    const TColor colour(static_cast<float>(TableEntry(state, kColourArgument, 1)),
                        static_cast<float>(TableEntry(state, kColourArgument, 2)),
                        static_cast<float>(TableEntry(state, kColourArgument, 3)),
                        static_cast<float>(TableEntry(state, kColourArgument, 4)));
    TWindowManager* manager = GetWindowManager();
    TWindow* screen = manager ? manager->GetScreenWindow() : nullptr;
    TRenderer* renderer = TRenderer::GetExisting();
    if (!screen || !renderer)
        return 0;
    rect = TRect::Intersect(rect, screen->GetScreenRectCopy());
    if (rect.right > rect.left && rect.bottom > rect.top)
        renderer->FillRect(rect, colour);
    return 0;
}

// Plays the sound of the name once; a sound that cannot be found plays nothing.
void PlaySound(const str& name)
{
    if (std::shared_ptr<TSound> sound = TSound::Load(name, false))
        sound->CreateInstance(false, 0.0f);
    else
        LogWrite(str::Format("window script: no sound \"%s\" to play", name.CStr()));
}

} // namespace

void BindWindowScriptApi(lua_State* state)
{
    BindLuaFunction(state, "GetLabel", &GetLabel);
    BindLuaFunction(state, "SetLabel", &SetLabel);
    BindLuaFunction(state, "SetPosition", &SetPosition);
    BindLuaFunction(state, "SetWindowVisible", &SetWindowVisible);
    BindLuaFunction(state, "GetButtonToggleState", &GetButtonToggleState);
    BindLuaFunction(state, "SetButtonToggleState", &SetButtonToggleState);
    BindLuaFunction(state, "DestroyWindow", &DestroyWindow);
    BindLuaFunction(state, "RealSetFocus", &RealSetFocus);
    BindLuaFunction(state, "PushModal", &PushModal);
    BindLuaFunction(state, "DoPopModal", &DoPopModal);
    BindLuaFunction(state, "GetWindowDepth", &GetWindowDepth);
    BindLuaFunction(state, "UpdateWindow", &UpdateWindow);
    BindLuaFunction(state, "DoSelectLayer", &DoSelectLayer);
    BindLuaFunction(state, "DoFitToChildren", &DoFitToChildren);
    BindLuaFunction(state, "ImageLoaded", &ImageLoaded);
    BindLuaFunction(state, "_SetBitmap", &SetBitmap);
    BindLuaFunction(state, "_RegisterHotkey", &RegisterHotkey);
    lua_register(state, "SetCommand", &LuaSetCommand);
    lua_register(state, "CreateCloseMessage", &LuaCreateCloseMessage);
    lua_register(state, "PostMessage", &LuaPostMessage);
    lua_register(state, "PostMessageToParent", &LuaPostMessageToParent);
    BindLuaFunction(state, "ClearModalChildren", &ClearModalChildren);
    lua_register(state, "FillRect", &LuaFillRect);
    BindLuaFunction(state, "PlaySound", &PlaySound);
}

} // namespace KW50
