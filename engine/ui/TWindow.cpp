/*
 * Holds the window tree together: ownership and order of children, rectangles, flags, and the
 * walks that draw, hit test and deliver events and messages. The child list runs front to back, so
 * AddChild inserts at its head, hit tests go forward and DrawTree goes backward. Rectangles are
 * relative to the parent, and screen positions are found by summing up the ancestors. The nearest
 * modal ancestor is told which windows cover it and which track the pointer, so size changes, flag
 * changes, removal and destruction report to it while the parent pointer is still set.
 */
#include "engine/ui/TWindow.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TScreen.h"
#include "engine/ui/TWindowAnim.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowSpider.h"
#include "engine/ui/TWindowStyle.h"
#include "engine/ui/WindowPlacement.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace KW50
{

namespace
{

// Counts window constructions; each window keeps the value it found as its serial.
uint32_t g_windowCounter = 0;
// One flag serves all windows, because a key press and the character it produces may be delivered
// to different ones.
bool g_swallowNextChar = false;

constexpr uint32_t kKeyCodeMask = 0xff;

// Without a window manager (a window tree outside the engine) nothing can be running inside the window.
void DestroySafely(TWindow* window)
{
    if (TWindowManager* manager = GetWindowManager())
        manager->SafeDestroyWindow(window);
    else
        delete window;
}

bool CarriesShownBits(const TWindow* window)
{
    // The whole mask is compared, because a window with only some of these bits doesn't count as
    // shown.
    return (window->GetFlags() & TWindow::kFlagShownBits) == TWindow::kFlagShownBits;
}

bool IsModalBitSet(const TWindow* window)
{
    return (window->GetFlags() & TWindow::kFlagModal) != 0;
}

TRect Intersect(const TRect& a, const TRect& b)
{
    // Rectangles that don't meet give an inverted result: spans 0 to 10 and 20 to 30 yield left 20
    // and right 10. IsEmpty recognises this, so callers test with it before using the size.
    return TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

bool IsEmpty(const TRect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

bool ContainsRect(const TRect& outer, const TRect& inner)
{
    // Shared edges count as contained, so a window of exactly the modal window's size covers it.
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

// Event types whose point is converted as the event travels between windows.
bool IsPointerEvent(int32_t type)
{
    return type == kEventLeftDown || type == kEventOtherButton || type == kEventLeftUp ||
           type == kEventMouseMove || type == kEventMouseHover;
}

int8_t KeyCodeOf(const TPlatformEvent& event)
{
    // Only the low byte is kept, 0x125 becoming 0x25, and bytes from 0x80 up turn negative in the
    // signed result.
    return static_cast<int8_t>(static_cast<uint32_t>(event.param) & kKeyCodeMask);
}

void SetEventPoint(TPlatformEvent& event, const TPoint& point)
{
    event.x = point.x;
    event.y = point.y;
}

// A child that a hit test may find: it and its ancestors up to the nearest modal window (or the top of
// the tree) carry both shown bits.
bool IsHitCandidate(const TWindow* child)
{
    for (const TWindow* w = child; w; w = w->GetParent())
    {
        if (!CarriesShownBits(w))
            return false;
        // Reaching the top without meeting a modal window is enough here, whereas IsShown answers
        // false for such a tree.
        if (IsModalBitSet(w) || !w->GetParent())
            return true;
    }
    return false;
}

// Takes each child out of its parent and destroys it safely.
class ChildrenDelete : public TWindowSpider
{
public:
    explicit ChildrenDelete(TWindow* parent) : m_parent(parent) {}
    bool Visit(TWindow* child) override
    {
        // Unlinking comes first, so the parent's list doesn't hold a window that is being
        // destroyed.
        m_parent->RemoveChild(child);
        DestroySafely(child);
        return true;
    }

private:
    TWindow* m_parent;
};

// Tells every tracked window of a subtree that the pointer has left it.
class TLeaveSpider : public TWindowSpider
{
public:
    explicit TLeaveSpider(TModalWindow* modal) : m_modal(modal) {}
    bool Visit(TWindow* child) override
    {
        if (m_modal->IsTracked(child))
            child->OnMouseLeave();
        // The walk continues below windows that aren't tracked, since a tracked one may lie at any
        // depth.
        child->ApplySpider(this, false);
        return true;
    }

private:
    TModalWindow* m_modal;
};

// The largest right and bottom edges among the children, starting from the window's own size.
class GetLargest : public TWindowSpider
{
public:
    GetLargest(int32_t width, int32_t height) : m_width(width), m_height(height) {}
    bool Visit(TWindow* child) override
    {
        // Child rectangles are relative to this parent, so a right edge is the width needed: a
        // child at 30 that is 50 wide needs 80.
        m_width = std::max(m_width, child->GetRect().right);
        m_height = std::max(m_height, child->GetRect().bottom);
        return true;
    }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    int32_t m_width;
    int32_t m_height;
};

} // namespace

TWindow::TWindow() : m_serial(static_cast<int32_t>(g_windowCounter++))
{
    // A masked part of the serial is kept in the flags word beside the shown bits. m_serial is
    // already set here, being initialised before the body runs.
    m_flags = kFlagShownBits | ((static_cast<uint32_t>(m_serial) & kSerialByteMask) << kSerialShift);
}

TWindow* TWindow::Create()
{
    return new TWindow;
}

TWindow::TTypeTag TWindow::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TWindow::Create);
}

TWindow::TCreateFn TWindow::CreateFnOf(TTagFn tagFn)
{
    TTypeTag tag = tagFn();
    // A getter that returns its own address has an identity but no factory behind it, so there is
    // nothing to call.
    if (tag == reinterpret_cast<TTypeTag>(tagFn))
        return nullptr;
    return reinterpret_cast<TCreateFn>(tag);
}

const char* TWindow::GetClassName() const
{
    return "TWindow";
}

bool TWindow::IsKindOf(TTypeTag tag) const
{
    // The chain of IsKindOf calls ends here; derived classes compare their own tag and then ask
    // their base.
    return tag == GetCreateFn();
}

bool TWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Owns and deletes the children, but doesn't take the window out of its parent's list. Code that
// destroys a window still in a tree has to unlink it first, as ChildrenDelete does, or clear its
// slot, as the loop below does.
TWindow::~TWindow()
{
    if (m_animTask)
    {
        // The task keeps a link back to this window, which has to be cut before the window goes.
        m_animTask->ClearWindow();
        m_animTask = nullptr;
    }
    InvalidateWindowManager();
    // Found through the parent pointer, so the cover entry can be withdrawn only while the parent
    // is alive.
    if (TModalWindow* modal = FindModalAncestor())
        modal->UpdateCover(this, false);
    // Each child dies while its parent pointer still points here, so it can still find its modal window.
    for (TWindow*& slot : m_children)
    {
        TWindow* child = slot;
        // Emptied before the delete, so that a walk over this list during the child's destructor
        // meets null instead of a dying window. The null tests in the other loops over children
        // allow for this.
        slot = nullptr;
        delete child;
    }
    if (TWindowManager* manager = GetWindowManager())
        manager->OnWindowDestroyed(this);
}

bool TWindow::Reset()
{
    // A subclass that returns false here makes AddChild undo the attachment and destroy the
    // window.
    return true;
}

// Overrides have to call this: it clears the pending bit that FindWindowAtPoint complains about,
// and sets the name and first placement.
void TWindow::Init(TWindowStyle& style)
{
    SetFlags(m_flags & ~kFlagInitPending);
    SetName(style.GetString("name", str()));
    PlaceWindow(*this, style, kPlacementPhaseInit);
}

void TWindow::PostChildrenInit(TWindowStyle& style)
{
    // Logs a call for a window that isn't waiting for this step, such as a second call.
    if (!(m_flags & kFlagPostInitPending))
        LogWrite(str::Format("TWindow[%p:%s:%s]::PostChildrenInit()", static_cast<const void*>(this),
                             GetClassName(), m_name.CStr()));
    SetFlags(m_flags & ~kFlagPostInitPending);
    // Windows sized by their children are placed once they have them.
    if (style.GetBool("fit", false))
        FitToChildren();
    // Comes after the fitting, so that placement works with the final size.
    PlaceWindow(*this, style, kPlacementPhasePostChildren);
}

void TWindow::Draw() {}

void TWindow::DrawAfterChildren() {}

// On success the parent owns the child. If Reset refuses the attachment, the child is destroyed
// and the caller's pointer must not be used again. With attach false Reset isn't called.
bool TWindow::AddChild(TWindow* child, bool attach)
{
    if (!child)
        return false;
    // A window already in the list keeps its place, so no child is listed twice and the destructor
    // deletes each one once.
    if (FindInChildren(child) == m_children.end())
    {
        // The newest child becomes the front one: drawn last and hit first.
        m_children.push_front(child);
        child->m_parent = this;
    }
    // Registers the child's cover state with its new modal window.
    child->SetSize(child->GetWidth(), child->GetHeight());
    if (attach && !child->Reset())
    {
        // The parent link is cut before destruction, so the child's destructor doesn't walk up
        // into this tree.
        child->m_parent = nullptr;
        m_children.remove(child);
        DestroySafely(child);
        return false;
    }
    return true;
}

bool TWindow::RemoveChild(TWindow* child)
{
    auto it = FindInChildren(child);
    if (it == m_children.end())
        return false;
    InvalidateWindowManager();
    // The modal window is looked up through the child's parent pointer, so this must precede
    // clearing it. Otherwise the modal window would keep tracking a window outside its tree.
    if (TModalWindow* modal = child->FindModalAncestor())
    {
        modal->RemoveTracked(child);
        modal->UpdateCover(child, false);
    }
    child->m_parent = nullptr;
    // The window is unlinked, not deleted; from here on its owner is the caller.
    m_children.erase(it);
    return false;
}

void TWindow::OnModalPopped() {}

void TWindow::SetScale(float, int32_t) {}

bool TWindow::OnMessage(TMessage*)
{
    return false;
}

bool TWindow::Update()
{
    return false;
}

void TWindow::SetMouseTracking(bool on)
{
    TModalWindow* modal = FindModalAncestor();
    if (!modal)
        return;
    // Only the nearest modal window keeps track; outside one the request has no effect.
    if (on)
        modal->AddTracked(this);
    else
        modal->RemoveTracked(this);
}

// This and the other default handlers answer false, which HandleEvent takes as a reason to offer
// the event to the windows beneath and then to the parent.
bool TWindow::OnMouseDown(const TPoint&)
{
    return false;
}

bool TWindow::OnMouseEvent(const TPoint&, int32_t)
{
    return false;
}

bool TWindow::OnMouseUp(const TPoint&)
{
    return false;
}

bool TWindow::OnMouseMove(const TPoint&)
{
    return false;
}

bool TWindow::OnMouseLeave()
{
    return false;
}

bool TWindow::ReservedQuery()
{
    return false;
}

bool TWindow::OnChar(const str&)
{
    return false;
}

bool TWindow::OnKeyDown(int8_t, int32_t)
{
    return false;
}

bool TWindow::OnKeyUp(int8_t)
{
    return false;
}

bool TWindow::OnRawEvent(const TPlatformEvent& event)
{
    TWindowManager* manager = GetWindowManager();
    return manager && manager->HandleRawEvent(this, event);
}

void TWindow::OnGainFocus(TWindow*) {}

void TWindow::OnLoseFocus(TWindow*) {}

void TWindow::OnFlagsChanged() {}

// --- tree ---

// A child is listed once (AddChild sees to it), so the list is searched from both ends at once: the
// windows that are moved most often are the ones brought to the front or sent to the back, and a display
// that reorders a few of its buttons every frame would otherwise walk its whole list of children for each.
TWindow::TChildList::iterator TWindow::FindInChildren(const TWindow* child)
{
    auto front = m_children.begin();
    auto back = m_children.end();
    while (front != back)
    {
        if (*front == child)
            return front;
        // The end iterator refers to no child, so it steps back before it is read. For A, B, C the
        // order of tests is A, C, B.
        --back;
        // When both ends meet, that child has just been tested from the front. Going on would move
        // them past each other, and the loop condition would no longer stop them.
        if (front == back)
            break;
        if (*back == child)
            return back;
        ++front;
    }
    return m_children.end();
}

void TWindow::DeleteChildren()
{
    ChildrenDelete spider(this);
    // This relies on ApplySpider moving past each child before visiting it, because each visit
    // removes the child from the list.
    ApplySpider(&spider, false);
}

// Searches a window before its children and the children front to back, so the first of several
// equal names wins. Depth 0 tests this window alone, and 1 adds its direct children.
TWindow* TWindow::FindChild(const str& name, int32_t depth) const
{
    if (m_name == name)
        return const_cast<TWindow*>(this);
    if (depth == 0)
        return nullptr;
    for (TWindow* child : m_children)
    {
        if (!child)
            continue;
        if (TWindow* found = child->FindChild(name, depth - 1))
            return found;
    }
    return nullptr;
}

void TWindow::ApplySpider(TWindowSpider* spider, bool reverse)
{
    // The walk steps past each child before visiting it, so the visit may take that child out.
    if (!reverse)
    {
        for (auto it = m_children.begin(); it != m_children.end();)
        {
            // List iterators survive the removal of other elements, so the visit may remove this
            // child but not the next one, which the iterator already points to.
            TWindow* child = *it++;
            if (child && !spider->Visit(child))
                return;
        }
        return;
    }
    if (m_children.empty())
        return;
    auto current = std::prev(m_children.end());
    for (;;)
    {
        // Both this and the next position are worked out before the visit, since removing the
        // child would leave the current iterator unusable even for a comparison.
        const bool last = current == m_children.begin();
        auto next = last ? m_children.end() : std::prev(current);
        TWindow* child = *current;
        if (child && !spider->Visit(child))
            return;
        if (last)
            return;
        current = next;
    }
}

void TWindow::FitToChildren()
{
    // Starting from the present size means that fitting can enlarge the window but never shrink
    // it.
    GetLargest largest(GetWidth(), GetHeight());
    ApplySpider(&largest, false);
    SetSize(largest.GetWidth(), largest.GetHeight());
}

// Changes the place among the siblings, where the start of the list is the front. A window without
// a parent has no order and is left alone.
void TWindow::ReorderWindow(int32_t mode, TWindow* other)
{
    if (!m_parent)
        return;
    TChildList& siblings = m_parent->m_children;
    auto self = m_parent->FindInChildren(this);
    if (self == siblings.end())
        return;
    switch (mode)
    {
    case kReorderToBack:
        // Splicing moves the list node itself, so iterators to the siblings stay valid.
        siblings.splice(siblings.end(), siblings, self);
        break;
    case kReorderToFront:
        siblings.splice(siblings.begin(), siblings, self);
        break;
    case kReorderForward:
        if (self == siblings.begin())
            return;
        // One step towards the front: moving B in A, B, C gives B, A, C.
        siblings.splice(std::prev(self), siblings, self);
        break;
    case kReorderBackward:
    {
        auto next = std::next(self);
        if (next == siblings.end())
            return;
        // Inserting goes before a position, so the target lies two places on: moving A in A, B, C
        // gives B, A, C.
        siblings.splice(std::next(next), siblings, self);
        break;
    }
    default:
    {
        // Places the window directly in front of the other one: moving C to B in A, B, C gives A,
        // C, B. If the other is null, this window itself or no sibling, the window goes to the
        // back.
        siblings.erase(self);
        auto at =
            other && other != this ? std::find(siblings.begin(), siblings.end(), other) : siblings.end();
        siblings.insert(at, this);
        break;
    }
    }
    InvalidateWindowManager();
}

TModalWindow* TWindow::FindModalAncestor() const
{
    // Starts at the parent, so a modal window doesn't find itself.
    for (TWindow* w = m_parent; w; w = w->m_parent)
    {
        if (IsModalBitSet(w))
            return w->IsKindOf(TModalWindow::GetCreateFn()) ? static_cast<TModalWindow*>(w) : nullptr;
    }
    return nullptr;
}

// --- geometry ---

void TWindow::SetPosition(int32_t x, int32_t y)
{
    // Both are read before the rectangle they are computed from is overwritten.
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    m_rect = TRect(x, y, x + width, y + height);
    InvalidateWindowManager();
}

void TWindow::SetSize(int32_t width, int32_t height)
{
    // The top left corner stays fixed and the far edges move.
    m_rect.right = m_rect.left + width;
    m_rect.bottom = m_rect.top + height;
    InvalidateWindowManager();
    ReportCover();
}

bool TWindow::CoversModal(const TModalWindow* modal) const
{
    // A window that isn't opaque lets the modal window show through, whatever its size.
    if (!(m_flags & kFlagOpaque))
        return false;
    TRect visible;
    // The visible part is compared, so an opaque window clipped by its parent doesn't count as
    // covering.
    GetVisibleRect(visible);
    return ContainsRect(visible, modal->GetScreenRectCopy());
}

void TWindow::ReportCover()
{
    if (TModalWindow* modal = FindModalAncestor())
        modal->UpdateCover(this, CoversModal(modal));
}

void TWindow::GetScreenRect(TRect& rect) const
{
    rect = m_rect;
    for (const TWindow* p = m_parent; p; p = p->m_parent)
    {
        // All four edges shift by the parent's left and top, which keeps the size: a window at (5,
        // 5) in a top window at (10, 20) starts at (15, 25).
        rect.left += p->m_rect.left;
        rect.top += p->m_rect.top;
        rect.right += p->m_rect.left;
        rect.bottom += p->m_rect.top;
    }
}

TRect TWindow::GetScreenRectCopy() const
{
    TRect rect;
    GetScreenRect(rect);
    return rect;
}

void TWindow::GetClientRect(TRect& rect) const
{
    rect = TRect(0, 0, GetWidth(), GetHeight());
}

void TWindow::GetVisibleRect(TRect& rect) const
{
    GetScreenRect(rect);
    // The screen window is the outermost limit and isn't clipped, which also ends the recursion.
    if (IsKindOf(TScreen::GetCreateFn()))
        return;
    const TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    // A modal window may reach beyond its parent and is clipped by the screen window alone, as is
    // a window without a parent.
    TWindow* container = (IsModalBitSet(this) || !m_parent) ? root : m_parent;
    // The second test keeps a window that is its own container from recursing into itself.
    if (container && container != this)
    {
        TRect outer;
        container->GetVisibleRect(outer);
        rect = Intersect(rect, outer);
    }
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
}

void TWindow::ClientToScreen(TPoint& point) const
{
    const TRect screen = GetScreenRectCopy();
    point.x += screen.left;
    point.y += screen.top;
}

void TWindow::ScreenToClient(TPoint& point) const
{
    const TRect screen = GetScreenRectCopy();
    point.x -= screen.left;
    point.y -= screen.top;
}

void TWindow::ClientToParent(TPoint& point) const
{
    point.x += m_rect.left;
    point.y += m_rect.top;
}

void TWindow::ParentToClient(TPoint& point) const
{
    point.x -= m_rect.left;
    point.y -= m_rect.top;
}

// --- name, flags, serial ---

void TWindow::SetFlags(uint32_t requested)
{
    const uint32_t old = m_flags;
    // Taken before the flags change, to detect below that the window has just been hidden.
    const bool wasShown = IsShown();
    // The exclusive or marks the bits that would change. With old 0101, requested 0011 and only
    // bit 0100 unchangeable, 0100 is refused and the result is 0111.
    const uint32_t refused = (old ^ requested) & kUnchangeableFlags;
    if (refused)
        LogWrite(str::Format("Warning: SetFlags[%p:%s] will ignore your attempt to change these unchangeable "
                             "flags: %08x",
                             static_cast<const void*>(this), m_name.CStr(), refused));
    m_flags = (old & kUnchangeableFlags) | (requested & kChangeableFlags);
    // The hook runs once the new flags are stored, so an override reads the current state.
    if (m_flags != old)
        OnFlagsChanged();
    if ((m_flags ^ old) & kFlagVisible)
        InvalidateWindowManager();
    TModalWindow* modal = FindModalAncestor();
    if (!modal)
        return;
    // Any flag change may turn the window opaque or not, so its cover state is worked out again.
    modal->UpdateCover(this, CoversModal(modal));
    // A hidden window is no longer found by hit tests, so tracked windows are told here that the
    // pointer has left, those below first and then this one.
    if (wasShown && !IsShown())
    {
        TLeaveSpider leave(modal);
        ApplySpider(&leave, false);
        if (modal->IsTracked(this))
            OnMouseLeave();
    }
}

void TWindow::SetVisible(bool visible)
{
    SetFlags(visible ? (m_flags | kFlagVisible) : (m_flags & ~kFlagVisible));
}

bool TWindow::IsShown() const
{
    for (const TWindow* w = this; w; w = w->m_parent)
    {
        if (!CarriesShownBits(w))
            return false;
        // Windows above the nearest modal window don't matter. A tree with no modal window at all
        // counts as not shown.
        if (IsModalBitSet(w))
            return true;
    }
    return false;
}

str TWindow::GetSerialText() const
{
    // Pads with blanks to eight characters: serial 26 becomes six blanks and 1a.
    return str::Format("%8x", static_cast<unsigned>(m_serial));
}

// --- drawing, hit tests, events and messages ---

bool TWindow::DrawTree()
{
    if (!(m_flags & kFlagVisible))
        return false;
    TRenderer* renderer = TRenderer::GetInstance();
    const TRect screen = GetScreenRectCopy();
    const TRect clip = Intersect(screen, renderer->GetClipRect());
    // Returns before anything is pushed, which keeps pushes and pops in balance. A window clipped
    // away entirely takes its children with it, since they draw within its clip.
    if (IsEmpty(clip))
        return true;
    // The viewport is the full rectangle and only the clip is trimmed, so a partly hidden window
    // keeps its own origin.
    renderer->PushViewport(screen);
    renderer->PushClipRect(clip);
    Draw();
    // Modal children are drawn by the window manager's modal stack.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
    {
        if (*it && !IsModalBitSet(*it))
            (*it)->DrawTree();
    }
    DrawAfterChildren();
    renderer->PopViewport();
    renderer->PopClipRect();
    return true;
}

// Expects the point in this window's own coordinates and returns the deepest window under it,
// converting the point at each level. The pending bits are cleared once reported, so each
// complaint is logged once.
TWindow* TWindow::FindWindowAtPoint(const TPoint& point, int32_t depth)
{
    if (m_flags & kFlagInitPending)
    {
        LogWrite(
            str::Format("ERROR: %s[%s][%p] being used before TWindow::Init() was called in the base class. "
                        "Are you forgetting to call the base class?",
                        GetClassName(), m_name.CStr(), static_cast<const void*>(this)));
        SetFlags(m_flags & ~kFlagInitPending);
    }
    if (m_flags & kFlagPostInitPending)
    {
        LogWrite(
            str::Format("ERROR: %s[%s][%p] being used before TWindow::PostChildrenInit() was called in the "
                        "base class. Are you forgetting to call the base class?",
                        GetClassName(), m_name.CStr(), static_cast<const void*>(this)));
        SetFlags(m_flags & ~kFlagPostInitPending);
    }
    if (depth != 0)
    {
        TWindow* child = HitTestChildren(point, m_children.begin());
        // HitTestChildren returns this window when no child is hit, so the search ends here.
        if (child == this)
            return this;
        TPoint inChild = point;
        child->ParentToClient(inChild);
        return child->FindWindowAtPoint(inChild, depth - 1);
    }
    TPoint inParent = point;
    ClientToParent(inParent);
    // Only a search that has used up its depth tests this window's own rectangle, which is held in
    // parent coordinates.
    return m_rect.Contains(inParent) ? this : nullptr;
}

// Takes the point in this window's coordinates, where the children's rectangles lie, and returns
// the frontmost hit or this window for none. The start position lets HandleEvent go on beneath a
// given child.
TWindow* TWindow::HitTestChildren(const TPoint& point, TChildList::const_iterator from) const
{
    for (auto it = from; it != m_children.end(); ++it)
    {
        TWindow* child = *it;
        if (child && IsHitCandidate(child) && child->m_rect.Contains(point))
            return child;
    }
    return const_cast<TWindow*>(this);
}

bool TWindow::HandleEvent(const TPlatformEvent& event, bool noFocus)
{
    const TPoint point(event.x, event.y);
    bool handled = false;
    switch (event.type)
    {
    case kEventLeftDown:
        handled = OnMouseDown(point);
        break;
    case kEventOtherButton:
        handled = OnMouseEvent(point, event.param);
        break;
    case kEventLeftUp:
        handled = OnMouseUp(point);
        break;
    case kEventMouseMove:
        handled = OnMouseMove(point);
        break;
    case kEventMouseHover:
        handled = OnRawEvent(event);
        break;
    case kEventKeyDown:
        handled = OnKeyDown(KeyCodeOf(event), event.modifiers);
        break;
    case kEventKeyUp:
        handled = OnKeyUp(KeyCodeOf(event));
        break;
    case kEventChar:
        // The character of a key stroke that a hot key consumed is not typed.
        if (g_swallowNextChar)
        {
            g_swallowNextChar = false;
            return true;
        }
        handled = OnChar(str(event.param));
        break;
    default:
        break;
    }

    if (event.type == kEventLeftDown && !noFocus)
    {
        TWindow* focusable = nullptr;
        // A click gives the focus to the nearest focusable and shown window, beginning with the
        // one clicked. If the focus really moves, the event ends here even when no handler took
        // it.
        for (TWindow* w = this; w && !focusable; w = w->m_parent)
        {
            if ((w->m_flags & kFlagFocusable) && w->IsShown())
                focusable = w;
        }
        TWindowManager* manager = GetWindowManager();
        if (focusable && manager && manager->GetFocus() != focusable && manager->SetFocus(focusable))
            return true;
    }
    if (handled)
        return true;
    // Events that a modal window leaves unhandled don't reach the windows behind it.
    if (IsModalBitSet(this))
        return false;

    TPlatformEvent copy = event;
    const bool pointer = IsPointerEvent(event.type);
    if (pointer)
    {
        TPoint p(copy.x, copy.y);
        // The point is moved into the parent's space, which the siblings share: (5, 5) in a window
        // at (10, 20) becomes (15, 25), and a sibling at (12, 20) then sees (3, 5).
        ClientToParent(p);
        SetEventPoint(copy, p);
    }
    if (!m_parent)
        return false;

    // First whatever lies beneath this window among its siblings, then the parent.
    const TChildList& siblings = m_parent->m_children;
    auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self != siblings.end() && std::next(self) != siblings.end())
    {
        const TPoint inParent(copy.x, copy.y);
        TWindow* hit = m_parent->HitTestChildren(inParent, std::next(self));
        if (hit != m_parent)
        {
            TPoint screen = inParent;
            m_parent->ClientToScreen(screen);
            TPoint inHit = inParent;
            hit->ParentToClient(inHit);
            TWindow* deepest = hit->FindWindowAtPoint(inHit, kUnlimitedDepth);
            if (deepest)
            {
                if (pointer)
                {
                    deepest->ScreenToClient(screen);
                    SetEventPoint(copy, screen);
                }
                // This call climbs through the hit window's own ancestors back to the shared
                // parent, so the parent isn't called from here as well.
                return deepest->HandleEvent(copy, noFocus);
            }
        }
    }
    return m_parent->HandleEvent(copy, noFocus);
}

// Takes ownership of the message. The first window that handles it ends the climb, and the message
// is then deleted on return, as it is when the top is reached without a modal window.
void TWindow::SendMessageUp(TMessage* message)
{
    std::unique_ptr<TMessage> owned(message);
    for (TWindow* w = this; w; w = w->m_parent)
    {
        if (w->OnMessage(owned.get()))
            return;
        if (!IsModalBitSet(w))
            continue;
        if (w->IsKindOf(TModalWindow::GetCreateFn()))
        {
            // At the modal window the focused child gets a chance too, although it may not lie on
            // the path from the sender.
            TWindow* focusChild = static_cast<TModalWindow*>(w)->GetFocusChild();
            if (focusChild && focusChild->OnMessage(GetOfferedMessage(owned.get())))
                return;
        }
        if (TWindowManager* manager = GetWindowManager())
            manager->OnScriptMessage(owned.release(), nullptr);
        return;
    }
}

void TWindow::SetSwallowNextChar(bool on)
{
    g_swallowNextChar = on;
}

bool TWindow::IsSwallowingNextChar()
{
    return g_swallowNextChar;
}

// --- animation ---

TWindowAnim* TWindow::GetAnimTask()
{
    if (m_animTask)
        return m_animTask;
    // A modal window hosts its own animation task; other windows use their nearest modal ancestor.
    TModalWindow* host =
        IsKindOf(TModalWindow::GetCreateFn()) ? static_cast<TModalWindow*>(this) : FindModalAncestor();
    // Animations run in a modal window's task list, on its clock; outside one there is neither.
    if (!host)
    {
        LogWrite(str::Format("TWindow[%p:%s] lies in no modal window and gets no animation task.",
                             static_cast<const void*>(this), m_name.CStr()));
        return nullptr;
    }
    // Created on first need and kept, so later calls schedule the same task. The task list and
    // this window both point to it, which is why either side has to be unlinked through
    // ClearWindow.
    m_animTask = new TWindowAnim(this);
    host->AddTask(m_animTask);
    m_animTask->SetClock(host->GetClock());
    return m_animTask;
}

void TWindow::RunAnimTask(int32_t period, int32_t mode)
{
    // Outside a modal window there is no task, and the request is dropped after the log entry.
    if (TWindowAnim* task = GetAnimTask())
        task->Schedule(period, mode);
}

void TWindow::DetachAnimTask()
{
    if (!m_animTask)
        return;
    TWindowAnim* task = m_animTask;
    // The window forgets the task before the task forgets the window, and the task itself isn't
    // deleted here. A later GetAnimTask creates a new one.
    m_animTask = nullptr;
    task->ClearWindow();
}

} // namespace KW50
