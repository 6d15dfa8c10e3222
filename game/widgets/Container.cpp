/*
 * Scrolls child windows by moving the children themselves while the container stays put. Wheel
 * events and drags both end in Pan, which limits the step, walks the children with a Panner and
 * adds the step to m_offset. That offset is how far the children now stand from their unpanned
 * places, and UpdateExtent subtracts it to measure the content, so both must change together. A
 * press starts a drag, moves feed Pan, and the release ends it.
 */
#include "game/widgets/Container.h"

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

bool Container::Panner::Visit(TWindow* window)
{
    if (!IsScrollbar(window))
        window->SetPosition(window->GetRect().left, window->GetRect().top + m_delta);
    return true;
}

Container::Container() = default;

Container::~Container() = default;

TWindow* Container::Create()
{
    return new Container;
}

TWindow::TTypeTag Container::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&Container::Create);
}

const char* Container::GetClassName() const
{
    return "Container";
}

bool Container::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool Container::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool Container::IsScrollbar(const TWindow* window)
{
    return window->GetName() == str(kScrollbarName);
}

void Container::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    m_arrangeDown = style.GetBool("arrangeDown", false);
    UpdateExtent();
}

void Container::UpdateExtent()
{
    // The extent is the content's, as it lies unpanned: the children stand m_offset away from there.
    int32_t extent = m_arrangeDown ? GetHeight() : 0;
    for (const TWindow* child : GetChildren())
    {
        if (!child || IsScrollbar(child))
            continue;
        // Taking the offset off makes the result independent of the current pan: a bottom edge now
        // at 210 after panning by -40 counts as 250.
        extent = m_arrangeDown ? std::min(extent, child->GetRect().top - m_offset)
                               : std::max(extent, child->GetRect().bottom - m_offset);
    }
    m_extent = extent;
}

void Container::Pan(int32_t delta)
{
    if (m_panning)
        return;
    const int32_t height = GetHeight();
    if (m_extent <= height)
        return;
    // These two limits keep the offset between height - m_extent and 0. With height 100, extent
    // 250 and offset -140, a wheel step of -30 is cut to 100 + 140 - 250 = -10, and the offset
    // stops at -150.
    delta = std::min(delta, -m_offset);
    delta = std::max(delta, height - m_offset - m_extent);
    if (delta != 0)
    {
        Panner panner(delta);
        ApplySpider(&panner, false);
        m_offset += delta;
    }
    if (m_linked)
    {
        // Two containers may link to each other, so the flag makes the call that comes back return
        // at once instead of recursing without end.
        m_panning = true;
        m_linked->Pan(delta);
        m_panning = false;
    }
}

void Container::TrackMouse(bool on)
{
    TWindowManager* manager = GetWindowManager();
    TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    if (!top)
        return;
    if (on)
        top->AddTracked(this);
    else
        top->RemoveTracked(this);
}

bool Container::OnMouseDown(const TPoint& point)
{
    if (m_dragEnabled && m_extent > GetHeight())
    {
        m_dragging = true;
        // The drag measures from the press, not from a move that a child may have taken earlier.
        m_lastMouse = point;
        TrackMouse(true);
    }
    return true;
}

bool Container::OnMouseMove(const TPoint& point)
{
    if (m_dragging)
    {
        const int32_t height = GetHeight();
        int32_t dy = point.y - m_lastMouse.y;
        dy = std::min(dy, -m_offset);
        dy = std::max(dy, height - m_extent - m_offset);
        Pan(dy);
    }
    // Updated even when the pan was cut short, so reversing a drag at the limit moves the content
    // at once.
    m_lastMouse = point;
    return true;
}

bool Container::OnMouseUp(const TPoint&)
{
    m_dragging = false;
    TrackMouse(false);
    return true;
}

bool Container::OnMouseEvent(const TPoint&, int32_t kind)
{
    if (kind == kButtonWheelForward)
    {
        Pan(kWheelStep);
        return true;
    }
    if (kind == kButtonWheelBackward)
    {
        Pan(-kWheelStep);
        return true;
    }
    return false;
}

} // namespace Skarvelans
