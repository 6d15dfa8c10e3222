#include "engine/ui/TWindowManager.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TTask.h"
#include "engine/foundation/TTaskList.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TRendererState.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowSpider.h"
#include "engine/ui/TWindowTypes.h"
#include "engine/ui/TXSellWindow.h"

#include <algorithm>
#include <unordered_set>

namespace KW50
{

namespace
{

// Platform events that only the dispatcher knows.
constexpr int32_t kEventReleaseOverlay = 11;

const char kKeyMessagePrefix[] = "key:";
const char kRawKeyMessagePrefix[] = "raw:";
const char kMouseUpMessage[] = "mouse:up";

// The outline of the window under the mouse.
constexpr int32_t kHighlightWidth = 2;
constexpr TColor kHighlightColour(1.0f, 0.0f, 1.0f, 1.0f);

constexpr uint32_t kManagerKeyCodeMask = 0xff;

TPlatformEvent InClientOf(const TWindow* window, const TPlatformEvent& event)
{
    TPoint point(event.x, event.y);
    window->ScreenToClient(point);
    TPlatformEvent local = event;
    local.x = point.x;
    local.y = point.y;
    return local;
}

// Whether the window lies at or below the ancestor.
bool IsAtOrBelow(const TWindow* window, const TWindow* ancestor)
{
    for (const TWindow* w = window; w; w = w->GetParent())
    {
        if (w == ancestor)
            return true;
    }
    return false;
}

// Whether another window is drawn over the tracked window at the point (in the modal window's
// coordinates): the window under the point is neither the tracked window, nor inside it, nor one of its
// ancestors.
bool IsCoveredAt(TModalWindow* top, const TWindow* tracked, const TPoint& point)
{
    const TWindow* hit = top->FindWindowAtPoint(point, TWindow::kUnlimitedDepth);
    return hit && !IsAtOrBelow(hit, tracked) && !IsAtOrBelow(tracked, hit);
}

bool IsDeviceReady()
{
    TPlatform* platform = TPlatform::Get();
    return platform && platform->IsDeviceReady();
}

// Calls OnModalPopped on every descendant, children before their parent.
class TModalPoppedSpider : public TWindowSpider
{
public:
    bool Visit(TWindow* child) override
    {
        TModalPoppedSpider children;
        child->ApplySpider(&children, false);
        child->OnModalPopped();
        return true;
    }
};

// A walk over a copy of a modal window's tracking list. When the live list changes under the walk, it
// picks the live list up again, leaving out the windows already visited.
class TTrackedWalk
{
public:
    explicit TTrackedWalk(const TModalWindow* modal)
        : m_modal(modal), m_rest(modal->GetTrackedWindows().begin(), modal->GetTrackedWindows().end())
    {
    }
    TWindow* Next()
    {
        if (m_rest.empty())
            return nullptr;
        TWindow* window = m_rest.front();
        m_rest.pop_front();
        m_visited.insert(window);
        return window;
    }
    void Realign()
    {
        m_rest.clear();
        for (TWindow* window : m_modal->GetTrackedWindows())
        {
            if (!m_visited.count(window))
                m_rest.push_back(window);
        }
    }

private:
    const TModalWindow* m_modal;
    std::deque<TWindow*> m_rest;
    std::unordered_set<TWindow*> m_visited;
};

} // namespace

TWindowManager* GetWindowManager()
{
    TPlatform* platform = TPlatform::Get();
    return platform ? platform->GetWindowManager() : nullptr;
}

void InvalidateWindowManager()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

TWindowManager::TWindowManager()
{
    TraceEngineStep("window manager created");
}

TWindowManager::~TWindowManager()
{
    DestroyWindows();
    m_messages.clear();
    TraceEngineStep("window manager deleted");
}

void TWindowManager::DestroyWindows()
{
    if (m_windowsDestroyed)
        return;
    m_windowsDestroyed = true;
    // The listeners go first: they may refer to windows.
    std::vector<TMessageListener*> listeners;
    listeners.swap(m_listeners);
    for (TMessageListener* listener : listeners)
        delete listener;
    while (!m_modalStack.empty())
        PopModal();
    DestroyPending();
    std::list<TWindow*> tracked;
    tracked.swap(m_trackedWindows);
    for (TWindow* window : tracked)
        delete window;
    TraceEngineStep("windows destroyed");
}

// --- script host ---

void TWindowManager::SetScript(TWindowScript* script)
{
    m_script = script;
    if (!script)
        return;
    if (TModalWindow* top = GetTopModal())
        PushScriptParent(top);
    AddWindowType("XSellWindow", &TXSellWindow::Create);
    BindLuaMember(script->GetLuaState(), "SetTopModalOnly", this, &TWindowManager::SetTopModalOnly,
                  m_luaBindings);
    if (TPlatform* platform = TPlatform::Get())
        platform->AddPlatformTask(script);
}

bool TWindowManager::SetTextOptionFlag(bool on)
{
    const bool previous = m_textOption;
    m_textOption = on;
    return previous;
}

bool TWindowManager::RunScriptFile(TWindow* parent, const str& path)
{
    if (!m_script)
        return false;
    PushScriptParent(parent);
    const bool ran = m_script->RunScriptFile(path);
    PopScriptParent(parent);
    return ran;
}

void TWindowManager::RunLuaString(TWindow* parent, const str& text)
{
    if (!m_script)
        return;
    PushScriptParent(parent);
    m_script->DoLuaString(text);
    PopScriptParent(parent);
}

void TWindowManager::ResumeScript()
{
    if (m_script)
        m_script->Resume(0);
}

void TWindowManager::AddWindowType(const str& name, TWindow* (*create)())
{
    if (!m_script)
    {
        LogWrite(str::Format("AddWindowType: no window script to register \"%s\" with.", name.CStr()));
        return;
    }
    m_script->GetWindowTypes().RegisterWindowType(name, create);
}

// The manager's uses of the window API of the script host, each in one place: the parent stack (the
// windows that Lua descriptions build into) and the wait protocol that hands messages and commands to a
// waiting screen script.
void TWindowManager::ResetScriptParents(TWindow* window)
{
    if (m_script)
        m_script->GetWindowTypes().ResetParents(window);
}

void TWindowManager::PushScriptParent(TWindow* window)
{
    if (m_script)
        m_script->GetWindowTypes().PushParent(window);
}

void TWindowManager::PopScriptParent(TWindow* window)
{
    if (m_script)
        m_script->GetWindowTypes().PopParent(window);
}

bool TWindowManager::DeliverToScript(TMessage* message, TLuaFunction* command)
{
    return m_script && m_script->DeliverToScript(message, command);
}

// --- the modal stack ---

void TWindowManager::SetScreenWindow(TModalWindow* window)
{
    m_screen = window;
    if (!window)
        return;
    PushModal(window);
    // Until the renderer knows the back buffer the window keeps the size its maker gave it.
    if (TRenderer* renderer = TRenderer::GetExisting())
    {
        const TRendererState& state = renderer->GetState();
        if (state.width > 0 && state.height > 0)
            window->SetSize(state.width, state.height);
    }
    window->Reset();
}

TWindow* TWindowManager::GetScreenWindow() const
{
    return m_screen;
}

TRect TWindowManager::GetRootRect() const
{
    return m_screen ? m_screen->GetRect() : TRect();
}

void TWindowManager::PushModal(TModalWindow* window)
{
    if (!window)
        return;
    SetHotWindow(nullptr);
    TModalWindow* previous = GetTopModal();
    if (previous && !previous->GetTrackedWindows().empty())
    {
        const std::list<TWindow*> tracked = previous->GetTrackedWindows();
        for (TWindow* t : tracked)
        {
            if (t->FindModalAncestor())
                t->OnMouseLeave();
        }
    }
    m_modalStack.push_front(window);
    if (previous)
    {
        previous->AddChild(window, false);
        previous->GetClock()->Pause();
    }
    SetFocus(window);
    ResetScriptParents(window);
    window->Reset();
    if (window->GetWidth() == 0 && window->GetParent())
        window->SetSize(window->GetParent()->GetWidth(), window->GetParent()->GetHeight());
    Invalidate();
}

void TWindowManager::PopModal()
{
    TModalWindow* window = GetTopModal();
    if (!window)
        return;
    if (TWindow* parent = window->GetParent())
        parent->RemoveChild(window);
    SafeDestroyWindow(window);
    m_modalStack.pop_front();
    window->ClearTasks();
    if (TModalWindow* top = GetTopModal())
    {
        ResetScriptParents(top);
        SetFocus(top);
    }
    else
    {
        ResetScriptParents(nullptr);
    }
    TModalPoppedSpider popped;
    window->ApplySpider(&popped, false);
    Invalidate();
    m_modalStackChanged = true;
}

void TWindowManager::DoPopModal(const str& name)
{
    SetHotWindow(nullptr);
    auto matches = [&name](const TWindow* w) { return w->GetName() == name || w->GetSerialText() == name; };
    bool found = false;
    for (const TWindow* w = GetTopModal(); w && !found; w = w->GetParent())
        found = matches(w);
    if (found)
    {
        for (;;)
        {
            TModalWindow* top = GetTopModal();
            if (!top)
                break;
            PopModal();
            if (matches(top))
                break;
        }
    }
    if (TModalWindow* top = GetTopModal())
        top->GetClock()->Start();
}

TModalWindow* TWindowManager::GetTopModal() const
{
    return m_modalStack.empty() ? nullptr : m_modalStack.front();
}

// --- top-level windows ---

void TWindowManager::AddTrackedWindow(TWindow* window)
{
    if (!window)
        return;
    m_trackedWindows.push_front(window);
    window->Reset();
}

bool TWindowManager::RemoveTrackedWindow(TWindow* window)
{
    auto found = std::find(m_trackedWindows.begin(), m_trackedWindows.end(), window);
    if (found == m_trackedWindows.end())
        return false;
    m_trackedWindows.erase(found);
    return true;
}

void TWindowManager::AddEventWatcher(TWindow* window)
{
    if (window)
        m_watchers.insert(window);
}

void TWindowManager::RemoveEventWatcher(TWindow* window)
{
    m_watchers.erase(window);
}

bool TWindowManager::HandleRawEvent(TWindow* window, const TPlatformEvent& event)
{
    return m_rawEventHandler && m_rawEventHandler(window, event);
}

// --- focus ---

bool TWindowManager::SetFocus(TWindow* window)
{
    TWindow* previous = m_focus;
    m_focus = window;
    // The old focus window hears of the loss after the new one is set, so that it no longer counts itself
    // as focused (an empty edit shows its placeholder again).
    if (previous && previous != window)
        previous->OnLoseFocus(window);
    if (window)
        window->OnGainFocus(previous);
    return m_focus != previous;
}

void TWindowManager::SetHotWindow(TWindow* window)
{
    m_hotWindow = window;
}

// --- destruction ---

void TWindowManager::SafeDestroyWindow(TWindow* window)
{
    SetHotWindow(nullptr);
    if (!window)
        return;
    if (std::find(m_pending.begin(), m_pending.end(), window) != m_pending.end())
    {
        LogWrite(str::Format("Warning:: Calling SafeDestroyWindow twice on the same window[%s:%s]",
                             PointerToStr(window).CStr(), window->GetName().CStr()));
        return;
    }
    m_pending.push_back(window);
    for (auto& message : m_messages)
    {
        if (message->GetTarget() && IsAtOrBelow(message->GetTarget(), window))
            message->SetTarget(nullptr);
    }
    ForgetWindow(window);
}

void TWindowManager::ForgetWindow(TWindow* window)
{
    m_watchers.erase(window);
    for (TModalWindow* modal : m_modalStack)
        modal->RemoveTracked(window);
}

void TWindowManager::OnWindowDestroyed(TWindow* window)
{
    SetHotWindow(nullptr);
    // Lua descriptions must not build into a dead window.
    if (m_script)
        m_script->GetWindowTypes().ForgetWindow(window);
    // A dying window is not told that it loses the focus: its own parts may be gone already.
    if (m_focus == window)
        m_focus = nullptr;
    ForgetWindow(window);
    for (TModalWindow* modal : m_modalStack)
    {
        if (modal->GetFocusChild() == window)
            modal->SetFocusChild(nullptr);
        // A window that dies outside its modal window's tree (taken out with its subtree) must not keep
        // the layer covered.
        modal->UpdateCover(window, false);
    }
    // A window destroyed with its parent, while itself pending, must not be deleted a second time; one
    // that was never taken out of the top-level windows must not be drawn after its death.
    std::replace(m_pending.begin(), m_pending.end(), window, static_cast<TWindow*>(nullptr));
    m_trackedWindows.remove(window);
    for (auto& message : m_messages)
    {
        if (message->GetTarget() == window)
            message->SetTarget(nullptr);
    }
    if (m_screen == window)
        m_screen = nullptr;
}

void TWindowManager::DestroyPending()
{
    if (m_pending.empty())
        return;
    SetHotWindow(nullptr);
    // Windows queued by the destructors run in this loop are reached too.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
    {
        TWindow* window = *it;
        *it = nullptr;
        if (!window)
            continue;
        // Deleting a window that is still attached would leave its parent holding a dead child.
        if (TWindow* parent = window->GetParent())
            parent->RemoveChild(window);
        delete window;
    }
    m_pending.clear();
    Invalidate();
}

// --- messages ---

void TWindowManager::PostMessage(TMessage* message)
{
    if (message)
        m_messages.emplace_back(message);
}

void TWindowManager::ProcessMessages()
{
    while (!m_messages.empty())
    {
        std::unique_ptr<TMessage> message = std::move(m_messages.front());
        m_messages.pop_front();
        DeliverMessage(std::move(message));
    }
}

void TWindowManager::DeliverMessage(std::unique_ptr<TMessage> message)
{
    if (message->GetType() == TMessage::kQuitNow)
    {
        if (TPlatform* platform = TPlatform::Get())
            platform->Exit(0);
        return;
    }
    TWindow* target = message->GetTarget();
    if (!target)
    {
        TMessage* offered = GetOfferedMessage(message.get());
        // A listener may register or remove listeners while it handles a message.
        const std::vector<TMessageListener*> listeners = m_listeners;
        for (TMessageListener* listener : listeners)
        {
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
                continue;
            if (listener->OnMessage(offered))
                return;
        }
        target = m_focus ? m_focus : GetTopModal();
        if (!target)
            return;
        message->SetTarget(target);
    }
    target->SendMessageUp(message.release());
}

void TWindowManager::AddMessageListener(TMessageListener* listener)
{
    if (listener)
        m_listeners.push_back(listener);
}

bool TWindowManager::RemoveMessageListener(TMessageListener* listener)
{
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end())
        return false;
    m_listeners.erase(found);
    return true;
}

void TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* command)
{
    if (m_script && DeliverToScript(message, command))
        return;
    LogWrite(str::Format("TWindowManager::OnScriptMessage dumps message[%s] command[%s] without processing "
                         "[no script]",
                         PointerToStr(message).CStr(), PointerToStr(command).CStr()));
    delete message;
}

// --- event dispatch ---

void TWindowManager::DispatchEvent(const TPlatformEvent* event)
{
    // The loader's finished assets are released here, on the main thread, at every event.
    if (TPlatform* platform = TPlatform::Get())
        if (TAssetManager* assets = platform->GetAssetManager())
            assets->GetLoader();
    ProcessMessages();
    if (!event)
        return;
    if (event->type == kEventReleaseOverlay)
        m_overlaySprite.reset();
    if (event->type == kEventQuit)
        ResumeScript();
    DestroyPending();
    TModalWindow* top = GetTopModal();
    if (!top)
        return;
    const TPlatformEvent copy = *event;
    switch (copy.type)
    {
    case kEventLeftDown:
    case kEventOtherButton:
    case kEventLeftUp:
    case kEventMouseMove:
    case kEventMouseHover:
        DispatchMouseEvent(top, copy);
        break;
    case kEventMouseLeave:
        DispatchMouseLeave(top, copy);
        break;
    case kEventKeyDown:
    case kEventKeyUp:
    case kEventChar:
        DispatchKeyEvent(top, copy);
        break;
    case kEventActivate:
        break;
    default:
        ProcessMessages();
        top->HandleEvent(copy, false);
        break;
    }
}

void TWindowManager::OfferToWatchers(const TPlatformEvent& event)
{
    const std::vector<TWindow*> watchers(m_watchers.begin(), m_watchers.end());
    m_offeringToWatchers = true;
    for (TWindow* watcher : watchers)
    {
        if (m_watchers.count(watcher))
            watcher->HandleEvent(event, true);
    }
    m_offeringToWatchers = false;
}

void TWindowManager::DispatchMouseEvent(TModalWindow* top, const TPlatformEvent& event)
{
    OfferToWatchers(event);
    const TPoint screenPoint(event.x, event.y);

    // The windows that track the mouse hear first, and hear when the pointer has left them. A tracked
    // window that another window covers at the pointer is left to the ordinary delivery below: what it
    // does not handle would pass to the windows beneath it and skip the covering one, so a window tracking
    // the whole layer would take every click meant for the windows drawn over it.
    if (!top->GetTrackedWindows().empty())
    {
        TPoint inTop = screenPoint;
        top->ScreenToClient(inTop);
        top->ClearTrackingChanged();
        TTrackedWalk walk(top);
        while (TWindow* t = walk.Next())
        {
            if (!t->GetScreenRectCopy().Contains(screenPoint))
            {
                t->OnMouseLeave();
                if (!top->IsTracked(t))
                {
                    if (GetTopModal() != top)
                        break;
                    continue;
                }
            }
            else if (IsCoveredAt(top, t, inTop))
            {
                continue;
            }
            if (t->HandleEvent(InClientOf(t, event), false))
                return;
            if (GetTopModal() != top)
                return;
            if (top->IsTrackingChanged())
            {
                top->ClearTrackingChanged();
                walk.Realign();
            }
        }
    }

    const std::list<TWindow*> tracked = m_trackedWindows;
    for (TWindow* window : tracked)
    {
        if ((window->GetFlags() & TWindow::kFlagShownBits) != TWindow::kFlagShownBits)
            continue;
        TPoint point = screenPoint;
        window->ScreenToClient(point);
        TWindow* target = window->FindWindowAtPoint(point, TWindow::kUnlimitedDepth);
        if (target && target->HandleEvent(InClientOf(target, event), false))
        {
            SetHotWindow(target);
            if (m_highlightHotWindow)
                Invalidate();
            ProcessMessages();
            return;
        }
    }

    TPoint point = screenPoint;
    top->ScreenToClient(point);
    TWindow* target = top->FindWindowAtPoint(point, TWindow::kUnlimitedDepth);
    SetHotWindow(target);
    if (m_highlightHotWindow)
        Invalidate();
    const bool handled = target && target->HandleEvent(InClientOf(target, event), false);
    if (!handled && event.type == kEventLeftUp)
        PostMessage(new TMessage(TMessage::kPressAnyKey, str(kMouseUpMessage)));
    ProcessMessages();
}

void TWindowManager::DispatchMouseLeave(TModalWindow* top, const TPlatformEvent& event)
{
    OfferToWatchers(event);
    top->ClearTrackingChanged();
    TTrackedWalk walk(top);
    while (TWindow* t = walk.Next())
    {
        t->OnMouseLeave();
        if (GetTopModal() != top)
            break;
        if (top->IsTrackingChanged())
        {
            top->ClearTrackingChanged();
            walk.Realign();
        }
    }
    ProcessMessages();
}

void TWindowManager::DispatchKeyEvent(TModalWindow* top, const TPlatformEvent& event)
{
    if (!m_focus)
    {
        top->HandleEvent(event, false);
    }
    else if (!m_focus->HandleEvent(event, false) && event.type == kEventKeyDown)
    {
        // Screen scripts learn this way that a key was pressed that no window used.
        const auto key = static_cast<int8_t>(static_cast<uint32_t>(event.param) & kManagerKeyCodeMask);
        const str name =
            key < 0 ? str(kKeyMessagePrefix) + GetKeyName(key) : str(kRawKeyMessagePrefix) + str(key);
        PostMessage(new TMessage(TMessage::kPressAnyKey, name));
    }
    ProcessMessages();
}

// --- update and draw ---

void TWindowManager::Update()
{
    if (TPlatform* platform = TPlatform::Get())
        platform->GetPlatformTaskList()->Update(TTask::kUpdatePhase);
    ProcessMessages();
    if (TModalWindow* top = GetTopModal())
        top->RunTasks(TTask::kUpdatePhase);
    DestroyPending();
    // A layer destroyed here tells its screen script at once: a screen the code opens before the next
    // update would else start its wait inside the closed one's, and such waits would pile up.
    ProcessMessages();
}

void TWindowManager::Draw()
{
    m_modalStackChanged = false;
    TPlatform* platform = TPlatform::Get();
    if (platform)
        m_lastDrawTime = platform->GetMilliseconds();
    if (m_modalStack.empty())
        return;
    if (IsDeviceReady())
    {
        platform->GetPlatformTaskList()->Update(TTask::kDrawPhase);
        if (TModalWindow* top = GetTopModal())
            top->RunTasks(TTask::kDrawPhase);
    }
    m_modalStackChanged = false;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginDraw())
        return;
    m_needsRedraw.store(false, std::memory_order_relaxed);
    DrawModalStack(0);
    const std::list<TWindow*> tracked = m_trackedWindows;
    for (TWindow* window : tracked)
        window->DrawTree();
    if (m_highlightHotWindow && m_hotWindow)
        HighlightHotWindow();
    // Ending the frame draws the renderer's debug overlay when it is on.
    renderer->EndDraw(true);
}

void TWindowManager::DrawModalStack(int32_t pass)
{
    constexpr int32_t kAllButTop = 1;
    constexpr int32_t kTopOnly = 2;
    if (m_modalStackChanged || !TPlatform::Get() || m_modalStack.empty() || !IsDeviceReady())
        return;
    TModalWindow* top = GetTopModal();
    if (pass == kTopOnly || m_topModalOnly)
    {
        top->DrawTree();
        return;
    }
    // Layers under an opaque modal window that covers the whole screen are not drawn.
    const TRect screen = m_screen ? m_screen->GetScreenRectCopy() : TRect();
    auto lowest = std::prev(m_modalStack.end());
    for (auto it = m_modalStack.begin(); it != m_modalStack.end(); ++it)
    {
        const TRect r = (*it)->GetScreenRectCopy();
        if (((*it)->GetFlags() & TWindow::kFlagOpaque) && r.left <= screen.left && r.top <= screen.top &&
            screen.right <= r.right && screen.bottom <= r.bottom)
        {
            lowest = it;
            break;
        }
    }
    const std::vector<TModalWindow*> layers(std::make_reverse_iterator(std::next(lowest)),
                                            m_modalStack.rend());
    for (TModalWindow* layer : layers)
    {
        if (!IsDeviceReady() || m_modalStackChanged)
            return;
        if (pass == kAllButTop && layer == top)
            continue;
        layer->DrawTree();
    }
}

void TWindowManager::HighlightHotWindow()
{
    const TRect r = m_hotWindow->GetScreenRectCopy();
    const TRect bars[] = {
        TRect(r.left, r.top, r.right, r.top + kHighlightWidth),
        TRect(r.right - kHighlightWidth, r.top, r.right, r.bottom),
        TRect(r.left, r.bottom - kHighlightWidth, r.right, r.bottom),
        TRect(r.left, r.top, r.left + kHighlightWidth, r.bottom),
    };
    const TRect limit = m_screen ? m_screen->GetScreenRectCopy() : r;
    TRenderer* renderer = TRenderer::GetInstance();
    for (const TRect& bar : bars)
    {
        const TRect clipped(std::max(bar.left, limit.left), std::max(bar.top, limit.top),
                            std::min(bar.right, limit.right), std::min(bar.bottom, limit.bottom));
        if (clipped.left < clipped.right && clipped.top < clipped.bottom)
            renderer->FillRect(clipped, kHighlightColour);
    }
}

} // namespace KW50
