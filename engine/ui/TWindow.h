#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <list>

namespace KW50
{

class TMessage;
class TModalWindow;
class TWindowAnim;
class TWindowSpider;
class TWindowStyle;
struct TPlatformEvent;

// The base of every window: a rectangle in its parent's client coordinates with a name, a flags word, an
// owned list of child windows and an optional animation task. The child list is the z-order: its front
// child is on top (drawn last, hit first).
class TWindow
{
public:
    using TCreateFn = TWindow* (*)();
    // A class's type tag: the address of its create function, or of its tag function for a class that has
    // no create function.
    using TTypeTag = void (*)();
    // A class's tag function (GetCreateFn).
    using TTagFn = TTypeTag (*)();
    using TChildList = std::list<TWindow*>;

    // The flags word.
    static constexpr uint32_t kFlagModal = 0x1;     // the root of a modal layer
    static constexpr uint32_t kFlagFocusable = 0x2; // a press on it or inside it gives it the keyboard focus
    static constexpr uint32_t kFlagMark = 0x4;      // set by some constructors; nothing tests it
    static constexpr uint32_t kFlagBeginGroup = 0x8;
    static constexpr uint32_t kFlagShown = 0x100;
    static constexpr uint32_t kFlagVisible = 0x200;
    static constexpr uint32_t kFlagShownBits = kFlagShown | kFlagVisible;
    // On a window: it hides what lies beneath it. On a modal window: an opaque descendant covers it.
    static constexpr uint32_t kFlagOpaque = 0x1000;
    static constexpr uint32_t kFlagInitPending = 0x2000;
    static constexpr uint32_t kFlagPostInitPending = 0x4000;
    static constexpr uint32_t kFlagSendToParent = 0x10000;
    static constexpr uint32_t kFlagClose = 0x20000;
    static constexpr uint32_t kFlagDefault = 0x40000;
    static constexpr uint32_t kFlagCancel = 0x80000;
    // The low byte of the serial lives in the top byte of the flags.
    static constexpr int kSerialShift = 24;
    static constexpr uint32_t kSerialByteMask = 0xff;
    static constexpr uint32_t kUnchangeableFlags = 0xff0000f7;
    static constexpr uint32_t kChangeableFlags = 0x00ffff08;

    // Depth of FindChild and FindWindowAtPoint without a limit.
    static constexpr int32_t kUnlimitedDepth = -1;

    // Modes of ReorderWindow.
    static constexpr int32_t kReorderToBack = 0;
    static constexpr int32_t kReorderToFront = 1;
    static constexpr int32_t kReorderForward = 2;
    static constexpr int32_t kReorderBackward = 3;
    static constexpr int32_t kReorderNextTo = 4;

    // An empty detached window, flags shown and visible, with the next serial.
    TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    static TWindow* Create();
    static TTypeTag GetCreateFn();
    // The create function that a class's tag function answers; null for a class without one.
    static TCreateFn CreateFnOf(TTagFn tagFn);

    virtual const char* GetClassName() const;
    // True for the tag of the window's class or of any of its bases.
    virtual bool IsKindOf(TTypeTag tag) const;
    virtual bool IsA(TTypeTag tag) const;
    // Destroys the children too. Windows are normally destroyed through the window manager's
    // SafeDestroyWindow, after their parent's RemoveChild.
    virtual ~TWindow();
    // Called when the window is attached or registered; false refuses.
    virtual bool Reset();
    // The two phases of initialisation from a description.
    virtual void Init(TWindowStyle& style);
    virtual void PostChildrenInit(TWindowStyle& style);
    // The window's own content, in its client coordinates.
    virtual void Draw();
    // Content drawn over the children.
    virtual void DrawAfterChildren();
    // Puts the child at the front (when it is not a child yet). With attach, a child whose Reset refuses is
    // taken out again, destroyed safely, and the answer is false.
    virtual bool AddChild(TWindow* child, bool attach);
    // Takes the child out of the list. The base class answers false in every case.
    virtual bool RemoveChild(TWindow* child);
    virtual void OnModalPopped();
    virtual void SetScale(float factor, int32_t value);
    virtual bool OnMessage(TMessage* message);
    // Called by the window's animation task; false ends the task.
    virtual bool Update();
    // Enters the window in (or takes it out of) the mouse-tracking list of its modal window, so that it
    // hears when the pointer leaves it.
    virtual void SetMouseTracking(bool on);
    virtual bool OnMouseDown(const TPoint& point);
    // kind: the platform event's value (double click, wheel).
    virtual bool OnMouseEvent(const TPoint& point, int32_t kind);
    virtual bool OnMouseUp(const TPoint& point);
    virtual bool OnMouseMove(const TPoint& point);
    virtual bool OnMouseLeave();
    virtual bool ReservedQuery();
    virtual bool OnChar(const str& character);
    virtual bool OnKeyDown(int8_t key, int32_t modifiers);
    virtual bool OnKeyUp(int8_t key);
    // Asks the window manager's raw-event handler; false without one.
    virtual bool OnRawEvent(const TPlatformEvent& event);
    virtual void OnGainFocus(TWindow* previous);
    virtual void OnLoseFocus(TWindow* window);
    virtual void OnFlagsChanged();

    // --- tree ---
    TWindow* GetParent() const { return m_parent; }
    const TChildList& GetChildren() const { return m_children; }
    // Removes every child and destroys it safely.
    void DeleteChildren();
    // This window or the first descendant of the name, front to back and depth first; depth 0 tests only
    // this window.
    TWindow* FindChild(const str& name, int32_t depth) const;
    // Visits the direct children, front to back (back to front when reverse); a visit may take the
    // visited child out of the list.
    void ApplySpider(TWindowSpider* spider, bool reverse);
    // Grows the window to its children's largest right and bottom edges; it never shrinks.
    void FitToChildren();
    void ReorderWindow(int32_t mode, TWindow* other);
    void Reorder(int32_t mode) { ReorderWindow(mode, nullptr); }
    void MoveNextTo(TWindow* other) { ReorderWindow(kReorderNextTo, other); }
    // The nearest proper ancestor with the modal bit, when it is a modal window.
    TModalWindow* FindModalAncestor() const;

    // --- geometry ---
    const TRect& GetRect() const { return m_rect; }
    int32_t GetWidth() const { return m_rect.right - m_rect.left; }
    int32_t GetHeight() const { return m_rect.bottom - m_rect.top; }
    void SetPosition(int32_t x, int32_t y);
    void SetPositionAt(const TPoint& point) { SetPosition(point.x, point.y); }
    void SetSize(int32_t width, int32_t height);
    void GetScreenRect(TRect& rect) const;
    TRect GetScreenRectCopy() const;
    void GetClientRect(TRect& rect) const;
    // The part of the screen rectangle that the containers leave visible.
    void GetVisibleRect(TRect& rect) const;
    void ClientToScreen(TPoint& point) const;
    void ScreenToClient(TPoint& point) const;
    void ClientToParent(TPoint& point) const;
    void ParentToClient(TPoint& point) const;

    // --- name, flags, serial ---
    void SetName(const str& name) { m_name = name; }
    str GetName() const { return m_name; }
    uint32_t GetFlags() const { return m_flags; }
    // Only the changeable bits take effect; an attempt at the others is logged.
    void SetFlags(uint32_t flags);
    // Sets (on) or clears (off) the given bits, through SetFlags.
    void SetFlag(uint32_t flag, bool on) { SetFlags(on ? m_flags | flag : m_flags & ~flag); }
    void SetVisible(bool visible);
    // The window and its ancestors up to its nearest modal window carry both shown bits.
    bool IsShown() const;
    int32_t GetSerial() const { return m_serial; }
    // The serial as "%8x": the name by which scripts know a modal window.
    str GetSerialText() const;

    // --- drawing, hit tests, events and messages ---
    // Draws the window and its subtree, clipped; false when the window is not visible.
    bool DrawTree();
    // The deepest window under a point in this window's client coordinates.
    TWindow* FindWindowAtPoint(const TPoint& point, int32_t depth);
    // The first shown child from the position towards the back that contains the point; this window when
    // none does.
    TWindow* HitTestChildren(const TPoint& point, TChildList::const_iterator from) const;
    // Delivers a platform event (its point in this window's client coordinates). A press moves the focus
    // unless noFocus; an event the window does not handle goes to what lies beneath it among its siblings,
    // else to its parent, but never out of a modal window.
    bool HandleEvent(const TPlatformEvent& event, bool noFocus);
    // Offers the message to the window and its ancestors; takes ownership of it.
    void SendMessageUp(TMessage* message);

    // The process-wide switch by which a hot key keeps its own character from being typed.
    static void SetSwallowNextChar(bool on);
    static bool IsSwallowingNextChar();

    // --- animation ---
    // Made on first use in the task list of the window's modal window (or of the window itself when it is
    // one); null for a window that lies in no modal window.
    TWindowAnim* GetAnimTask();
    // Schedules Update every period milliseconds (the kinds of TAnimTask::Schedule).
    void RunAnimTask(int32_t period, int32_t mode);
    void DetachAnimTask();

protected:
    // Sets bits that SetFlags cannot change; for constructors.
    void AddFixedFlags(uint32_t bits) { m_flags |= bits; }

private:
    TChildList::iterator FindInChildren(const TWindow* child);
    // Whether the window hides the whole of the modal window.
    bool CoversModal(const TModalWindow* modal) const;
    void ReportCover();

    TWindow* m_parent = nullptr;
    TChildList m_children;
    TRect m_rect;
    str m_name;
    uint32_t m_flags;
    int32_t m_serial;
    TWindowAnim* m_animTask = nullptr;
};

// TWindow::SetFlag on a window a screen may lack; nothing for null.
inline void SetWindowFlag(TWindow* window, uint32_t flag, bool on)
{
    if (window)
        window->SetFlag(flag, on);
}

} // namespace KW50
