#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace KW50
{

class TLuaFunction;
class TMessage;
class TMessageListener;
class TModalWindow;
class TSprite;
class TWindow;
class TWindowScript;
struct TPlatformEvent;

// The engine's single owner of the screen: the stack of modal windows with the screen window at the
// bottom, the top-level windows drawn above it, keyboard focus, the window under the mouse, the windows
// waiting for safe destruction, the message queue and its listeners, and the link to the window
// system's Lua host. It dispatches every platform event into the windows, updates them once per frame
// and draws them. Main thread only; handlers may push and pop modal windows, destroy windows and post
// messages while an event is dispatched, so windows are deleted only at the deferred step.
class TWindowManager
{
public:
    // Asked by TWindow::OnRawEvent.
    using TRawEventHandler = std::function<bool(TWindow* window, const TPlatformEvent& event)>;

    TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;
    // Destroys the windows (unless DestroyWindows already did) and the queued messages.
    virtual ~TWindowManager();

    // Deletes the listeners, pops every modal window, destroys the pending and the tracked windows. A
    // second call does nothing.
    void DestroyWindows();

    // The window script becomes the Lua host and runs every frame as a platform task; the platform task
    // list owns it, the manager only refers to it.
    void SetScript(TWindowScript* script);
    TWindowScript* GetScript() const { return m_script; }
    // The label-translation switch; answers the previous value.
    bool SetTextOptionFlag(bool on);
    bool GetTextOptionFlag() const { return m_textOption; }
    // Makes parent the script's current parent while the Lua file or text builds windows into it.
    bool RunScriptFile(TWindow* parent, const str& path);
    void RunLuaString(TWindow* parent, const str& text);
    // Registers a window class under a type name with the script (a Lua constructor of that name); the
    // game registers its own classes this way at start-up.
    void AddWindowType(const str& name, TWindow* (*create)());

    // --- the modal stack ---
    // The screen window becomes the bottom of the modal stack, sized to the back buffer.
    void SetScreenWindow(TModalWindow* window);
    TWindow* GetScreenWindow() const;
    // The screen window's rectangle (empty without one).
    TRect GetRootRect() const;
    // The window becomes the top modal window, a child of the one below it, and gets the focus; the one
    // below pauses its clock.
    void PushModal(TModalWindow* window);
    // Takes the top modal window off the stack and destroys it safely.
    void PopModal();
    // Pops the modal windows down to and including the one of the name (or serial text); nothing when no
    // modal window has it.
    void DoPopModal(const str& name);
    TModalWindow* GetTopModal() const;
    // Only the top modal window is drawn while set.
    void SetTopModalOnly(bool on) { m_topModalOnly = on; }

    // --- top-level windows above the modal stack ---
    void AddTrackedWindow(TWindow* window);
    bool RemoveTrackedWindow(TWindow* window);
    // Windows that see every mouse event before the normal dispatch.
    void AddEventWatcher(TWindow* window);
    void RemoveEventWatcher(TWindow* window);
    // True while an event is offered to the watchers.
    bool IsOfferingToWatchers() const { return m_offeringToWatchers; }
    void SetRawEventHandler(TRawEventHandler handler) { m_rawEventHandler = std::move(handler); }
    bool HandleRawEvent(TWindow* window, const TPlatformEvent& event);

    // --- focus and the window under the mouse ---
    // Calls the old focus window's OnLoseFocus (when it changes), then the new one's OnGainFocus; answers
    // whether the focus window changed.
    bool SetFocus(TWindow* window);
    TWindow* GetFocus() const { return m_focus; }
    TWindow* GetHotWindow() const { return m_hotWindow; }
    // Outlines the window under the mouse after drawing (a debugging aid).
    void SetHighlightHotWindow(bool on) { m_highlightHotWindow = on; }

    // --- destruction ---
    // Queues the window for deletion at the next deferred step and forgets it everywhere now.
    void SafeDestroyWindow(TWindow* window);
    // Called by every window's destructor.
    void OnWindowDestroyed(TWindow* window);
    void DestroyPending();

    // --- messages ---
    // Queues the message (taking ownership); posting never delivers.
    void PostMessage(TMessage* message);
    // Delivers the queue in posting order, messages posted meanwhile included.
    void ProcessMessages();
    // Listeners are offered the messages without a target; the manager deletes the ones still
    // registered when it goes.
    void AddMessageListener(TMessageListener* listener);
    bool RemoveMessageListener(TMessageListener* listener);
    // Hands a message (owned) and/or a command to the screen script.
    void OnScriptMessage(TMessage* message, TLuaFunction* command);

    // --- frame work ---
    void DispatchEvent(const TPlatformEvent* event);
    // Runs the platform tasks, the queued messages and the top modal window's tasks, then deletes the
    // pending windows.
    void Update();
    void Draw();
    // The redraw flag is atomic, so a stray request from another thread cannot tear it while the main
    // thread draws; everything else here stays main-thread only.
    void Invalidate() { m_needsRedraw.store(true, std::memory_order_relaxed); }
    bool IsInvalid() const { return m_needsRedraw.load(std::memory_order_relaxed); }

    const std::shared_ptr<TSprite>& GetOverlaySprite() const { return m_overlaySprite; }
    // The window system never sets the overlay itself; the program hands one over, and a platform event of
    // type 11 lets it go.
    void SetOverlaySprite(std::shared_ptr<TSprite> sprite) { m_overlaySprite = std::move(sprite); }
    // Set by the movie host while a movie takes the input; the platform layer reads it.
    bool GetMovieInputFlag() const { return m_movieInput; }
    void SetMovieInputFlag(bool on) { m_movieInput = on; }

private:
    void DispatchMouseEvent(TModalWindow* top, const TPlatformEvent& event);
    void DispatchMouseLeave(TModalWindow* top, const TPlatformEvent& event);
    void DispatchKeyEvent(TModalWindow* top, const TPlatformEvent& event);
    void OfferToWatchers(const TPlatformEvent& event);
    // Removes the window from the watchers and from every stacked modal window's tracking list.
    void ForgetWindow(TWindow* window);
    void SetHotWindow(TWindow* window);
    void DeliverMessage(std::unique_ptr<TMessage> message);
    // pass: 0 every layer, 1 all but the top modal window, 2 only the top modal window.
    void DrawModalStack(int32_t pass);
    void HighlightHotWindow();
    // The script's parent stack: the windows that Lua descriptions build into.
    void ResetScriptParents(TWindow* window);
    void PushScriptParent(TWindow* window);
    // Undoes PushScriptParent of the window.
    void PopScriptParent(TWindow* window);
    // Hands the message (owned when taken) and the command to a waiting screen script; false when not
    // taken.
    bool DeliverToScript(TMessage* message, TLuaFunction* command);
    // Resumes a waiting screen script once, with no values.
    void ResumeScript();

    std::shared_ptr<TSprite> m_overlaySprite;
    TModalWindow* m_screen = nullptr;
    bool m_modalStackChanged = false;
    uint32_t m_lastDrawTime = 0;
    // Front = top.
    std::list<TModalWindow*> m_modalStack;
    std::list<TWindow*> m_pending;
    std::list<TWindow*> m_trackedWindows;
    bool m_movieInput = false;
    bool m_topModalOnly = false;
    std::atomic<bool> m_needsRedraw{false};
    bool m_highlightHotWindow = false;
    TWindow* m_hotWindow = nullptr;
    TWindow* m_focus = nullptr;
    TWindowScript* m_script = nullptr;
    std::deque<std::unique_ptr<TMessage>> m_messages;
    std::vector<TMessageListener*> m_listeners;
    std::set<TWindow*> m_watchers;
    bool m_offeringToWatchers = false;
    TRawEventHandler m_rawEventHandler;
    bool m_textOption = false;
    bool m_windowsDestroyed = false;
    // The life of the manager's Lua bindings.
    TLuaBindingScope m_luaBindings;
};

// The window manager of the facade; null before start-up and after shutdown.
TWindowManager* GetWindowManager();
// Asks the window manager, when there is one, to draw again.
void InvalidateWindowManager();

} // namespace KW50
