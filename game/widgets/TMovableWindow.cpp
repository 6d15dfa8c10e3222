/*
 * Lets a window whose style says "movable" be dragged with the mouse inside the screen. A press
 * stores the grab point and registers the window as an event watcher; the moves offered to
 * watchers then set its position, until a release or the mouse leaving clears the dragging flag.
 */
#include "game/widgets/TMovableWindow.h"

#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The position on one axis clamped to the screen; a window larger than the screen stays at 0.
int32_t ClampToScreen(int32_t position, int32_t size, int32_t screenSize)
{
    // With a screen of 800 and a window of 200, a position of 650 becomes 600. The inner maximum
    // keeps the upper bound from going below 0, which std::clamp does not allow.
    return std::clamp(position, 0, std::max(0, screenSize - size));
}

} // namespace

TMovableWindow::TMovableWindow() = default;

TMovableWindow::~TMovableWindow()
{
    ForgetDeferredWindow(this);
}

TWindow* TMovableWindow::Create()
{
    return new TMovableWindow;
}

TWindow::TTypeTag TMovableWindow::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TMovableWindow::Create);
}

const char* TMovableWindow::GetClassName() const
{
    return "TMovableWindow";
}

bool TMovableWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TMovableWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TMovableWindow::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    m_movable = style.GetBool("movable", false);
}

bool TMovableWindow::OnMouseDown(const TPoint& point)
{
    if (!m_movable)
        return false;
    m_grabOffset = point;
    m_dragging = true;
    if (TWindowManager* manager = GetWindowManager())
        manager->AddEventWatcher(this);
    return true;
}

bool TMovableWindow::OnMouseMove(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    // Moves outside the watchers' pass are ignored. Subtracting the grab offset keeps the grabbed
    // spot under the mouse: grabbed at (10, 5), a move to (110, 55) asks for (100, 50).
    if (!m_movable || !manager || !manager->IsOfferingToWatchers() || !m_dragging)
        return false;
    const TRect root = manager->GetRootRect();
    SetPosition(ClampToScreen(point.x - m_grabOffset.x, GetWidth(), root.right - root.left),
                ClampToScreen(point.y - m_grabOffset.y, GetHeight(), root.bottom - root.top));
    return m_dragging;
}

bool TMovableWindow::OnMouseLeave()
{
    m_dragging = false;
    return false;
}

bool TMovableWindow::OnMouseUp(const TPoint&)
{
    if (m_movable)
    {
        m_dragging = false;
        // Queued, as the release may arrive while the watchers are being offered it.
        GetGameShell().deferredWatcherRemovals.push_back(this);
    }
    return false;
}

} // namespace Skarvelans
