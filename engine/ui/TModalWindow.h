#pragma once

#include "engine/foundation/TTaskList.h"
#include "engine/ui/TWindow.h"

#include <list>
#include <map>
#include <memory>
#include <set>

namespace KW50
{

class TClock;
class TTask;

// The root of one modal layer: the window manager stacks these, sends input to the top one and draws
// them. A modal window owns what belongs to its layer: the child that gets the keyboard focus, the
// windows that track the mouse, the opaque windows that cover it, the per-frame tasks of its windows and
// the clock they run on, and the hot keys that press its buttons. Enter and Escape press its default and
// cancel buttons.
class TModalWindow : public TWindow
{
public:
    // How the modal window presses a button: clicks it for a hot key, runs its command (true when the
    // command detached the button) for Enter and Escape.
    using TButtonClick = void (*)(TWindow* button);
    using TButtonCommand = bool (*)(TWindow* button);

    // An empty layer with the modal bit set and a clock that has not started.
    TModalWindow();
    ~TModalWindow() override;

    static TTypeTag GetCreateFn();
    // The hot-key table's form of a key label: "@" or the modifiers in the order shift-, ctrl-, alt-,
    // then the key, a single character in upper case ("Shift-Ctrl-F" and "ctrl-shift-f" give
    // "shift-ctrl-F").
    static str NormaliseHotKeyLabel(const str& label);
    // The button class: windows of this kind are the ones that hot keys and Enter/Escape press. Null
    // clears it; no window is then a button.
    static void SetButtonKind(TTypeTag kind, TButtonClick click, TButtonCommand command);

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Starts the clock.
    bool Reset() override;
    void PostChildrenInit(TWindowStyle& style) override;
    // Closes a named modal window for kCloseWindow, opens the link of a message named "http=...".
    bool OnMessage(TMessage* message) override;
    // A press that reaches the layer itself gives the focus to its focus child.
    bool OnMouseDown(const TPoint& point) override;
    // Enter and Escape: the default or cancel button's command, and the kDefaultAction message.
    bool OnChar(const str& character) override;
    // Hot keys.
    bool OnKeyDown(int8_t key, int32_t modifiers) override;
    void OnGainFocus(TWindow* previous) override;
    // Stores the hot key; an empty button name removes it.
    virtual void AddHotKey(const str& label, const str& buttonName);

    std::shared_ptr<TClock> GetClock() const { return m_clock; }
    TWindow* GetFocusChild() const { return m_focusChild; }
    // Moves the manager's focus to the window at once when this modal window holds it.
    void SetFocusChild(TWindow* window);

    void AddTracked(TWindow* window);
    void RemoveTracked(TWindow* window);
    bool IsTracked(const TWindow* window) const;
    const std::list<TWindow*>& GetTrackedWindows() const { return m_trackedWindows; }
    // Set when a window leaves the tracking list, so that a walk over it notices.
    bool IsTrackingChanged() const { return m_trackingChanged; }
    void ClearTrackingChanged() { m_trackingChanged = false; }

    // Enters the window in, or takes it out of, the set of windows that cover this one; the layer counts
    // as covered (kFlagOpaque) while the set is not empty.
    void UpdateCover(TWindow* window, bool covering);

    void AddTask(TTask* task);
    void RunTasks(int32_t phase);
    void ClearTasks();

private:
    std::list<TWindow*> m_trackedWindows;
    bool m_trackingChanged = false;
    TTaskList m_tasks;
    TWindow* m_focusChild = nullptr;
    std::set<TWindow*> m_coverWindows;
    std::shared_ptr<TClock> m_clock;
    std::map<str, str> m_hotKeys;
};

} // namespace KW50
