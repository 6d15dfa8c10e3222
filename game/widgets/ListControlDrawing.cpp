/*
 * Draws the list's highlights and hover colours and turns mouse input into selection and
 * scrolling. Each draw pass asks the shell for the mouse position, finds the row under it and
 * fills rectangles clipped to the list's height. Wheel steps and knob drags both end in ScrollBy,
 * which moves the knob first and derives the row offset from it, while UpdateScrollbar goes the
 * other way and places the knob from the offset. Both directions share m_offset, which is zero at
 * the top and negative once scrolled, and m_extent, the height of the content.
 */
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowSpider.h"
#include "game/equipment/AircraftSlot.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The highlight quad: a triangle strip over the row's four corners.
constexpr int32_t kHighlightVertexCount = 4;
constexpr float kHighlightDepth = 0.0f;
// The knob keeps a pixel free at both ends of the bar.
constexpr int32_t kKnobMargin = 1;

// Cuts a vertical coordinate to the range 0 to height. The inner max keeps the bounds in order, as
// std::clamp requires, so a negative height gives 0.
int32_t ClampToList(int32_t y, int32_t height)
{
    return std::clamp(y, 0, std::max(height, 0));
}

} // namespace

// Gives the rows under the mouse the hover colour and the others back their own; selected rows keep the
// selection's colour.
class ListControl::MouseoverColorSetter : public TWindowSpider
{
public:
    MouseoverColorSetter(const ListControl& list, const TPoint& mouse) : m_list(list), m_mouse(mouse) {}

    bool Visit(TWindow* window) override
    {
        // Selected rows are passed over before any colour is set, otherwise hovering would
        // overwrite the selection colour on the next draw.
        if (!(window->GetFlags() & kFlagShown) || m_list.IsSelected(window->GetName()))
            return true;
        const bool inside = window->GetScreenRectCopy().Contains(m_mouse);
        if (window->IsKindOf(TText::GetCreateFn()))
        {
            auto* text = static_cast<TText*>(window);
            if (inside)
            {
                text->SetColor(m_list.m_hoverTextColour);
            }
            else
            {
                // A text the list did not add has no colour of its own on record and keeps the one it has.
                const auto initial = m_list.m_initialColours.find(window);
                if (initial != m_list.m_initialColours.end())
                    text->SetColor(initial->second);
            }
        }
        else if (MultiColumnListItem* row = CastToMultiColumnListItem(window))
        {
            // Unlike a text row, a multi-column row has no recorded colour to return to here, so
            // it falls back to the list's font colour.
            row->SetTextColor(inside ? m_list.m_hoverTextColour : m_list.m_fontColour);
        }
        else if (AircraftSlot* slot = CastToAircraftSlot(window))
        {
            slot->SetHovered(inside);
        }
        return true;
    }

private:
    const ListControl& m_list;
    TPoint m_mouse;
};

// Fills the cells of a row, leaving out those named to stay unhighlighted.
class ListControl::Drawer : public TWindowSpider
{
public:
    Drawer(ListControl& list, const TColor& colour) : m_list(list), m_colour(colour) {}

    bool Visit(TWindow* window) override
    {
        if (window->GetName().Find(str(kNoHighlightMark)) >= 0)
            return true;
        const TRect screen = window->GetScreenRectCopy();
        TPoint corner(screen.left, screen.top);
        // Cell rectangles are read in screen coordinates but filled in the list's own, so the
        // corner is converted and the size is carried over from the screen rectangle.
        m_list.ScreenToClient(corner);
        const int32_t height = m_list.GetHeight();
        const int32_t bottom = corner.y + (screen.bottom - screen.top);
        // The fill is one pixel narrower on each side and cut vertically to the list. A cell 20
        // high at y = -5 is filled from 0 to 15; one wholly above the list collapses to zero
        // height.
        TRenderer::GetInstance()->FillRect(TRect(corner.x + 1, ClampToList(corner.y, height),
                                                 corner.x + (screen.right - screen.left) - 1,
                                                 ClampToList(bottom, height)),
                                           m_colour);
        return true;
    }

private:
    ListControl& m_list;
    TColor m_colour;
};

TPoint ListControl::LastMouse() const
{
    const GameShell& shell = GetGameShell();
    return TPoint(shell.mousePositionX, shell.mousePositionY);
}

void ListControl::Draw()
{
    if (m_drawSelection && !m_postDrawSelection)
        DrawSelection();
    // With equal colours the whole walk is skipped, which also means no SetHovered call reaches
    // the slots.
    if (m_hoverTextColour != m_fontColour)
    {
        MouseoverColorSetter setter(*this, LastMouse());
        ApplySpider(&setter, false);
    }
    // The children draw last, so they lie over the highlights and already carry the hover colours
    // set above.
    Container::Draw();
}

void ListControl::DrawAfterChildren()
{
    if (m_drawSelection && m_postDrawSelection)
        DrawSelection();
    Container::DrawAfterChildren();
}

void ListControl::DrawSelection()
{
    if (!m_drawSelection)
        return;
    // Highlight-only mode drops the fills of the selected rows but still lets the hovered row have
    // its own.
    if (!m_highlightOnly)
    {
        for (const str& name : m_selection)
            DrawHighlight(name, m_highlightColour, false);
    }
    const TPoint mouse = LastMouse();
    // Rows scrolled past the list's edges keep their rectangles, so without this test a mouse
    // outside the list could still hit one.
    if (!GetScreenRectCopy().Contains(mouse))
        return;
    // The hovered row is passed on by name, so a row without a name gets no highlight, and a
    // selected row under the mouse is filled twice.
    if (TWindow* row = RowAtPoint(mouse))
        DrawHighlight(row->GetName(), m_highlightColour, true);
}

void ListControl::DrawHighlight(const str& name, const TColor& colour, bool hovered)
{
    if (name.IsEmpty())
        return;
    TWindow* row = nullptr;
    // The first child of that name wins; with duplicate names the others stay without a highlight.
    for (TWindow* child : GetChildren())
    {
        if (child && child->GetName() == name)
        {
            row = child;
            break;
        }
    }
    if (!row)
        return;
    TColor fill = colour;
    // A multi-column row brings its own two colours, which replace the one passed in.
    if (const MultiColumnListItem* item = CastToMultiColumnListItem(row))
        fill = hovered ? item->hoverHighlightColour : item->selectedHighlightColour;

    TRenderer* renderer = TRenderer::GetInstance();
    // Enters 2d mode only when the renderer is not in it yet, and remembers that, so End2d below
    // never closes a mode the caller opened.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    // A row with children is filled cell by cell, leaving gaps between cells; a plain row, or any
    // row in full-row mode, is filled as one rectangle.
    if (!row->GetChildren().empty() && !m_fullRowHighlight)
    {
        Drawer drawer(*this, fill);
        row->ApplySpider(&drawer, false);
    }
    else
    {
        FillHighlight(row->GetRect(), fill);
    }
    if (entered)
        renderer->End2d();
}

void ListControl::FillHighlight(const TRect& rect, const TColor& colour)
{
    const int32_t height = GetHeight();
    const auto left = static_cast<float>(rect.left + 1);
    const auto right = static_cast<float>(rect.right - 1);
    const auto top = static_cast<float>(ClampToList(rect.top, height));
    const auto bottom = static_cast<float>(ClampToList(rect.bottom, height));
    const uint32_t packed = TColor32(colour).value;
    // The corner order top left, top right, bottom left, bottom right matters: the strip forms two
    // triangles sharing a diagonal, and another order would leave part of the row uncovered.
    const TVertexColoured vertices[kHighlightVertexCount] = {
        {left, top, kHighlightDepth, packed, 0.0f, 0.0f},
        {right, top, kHighlightDepth, packed, 0.0f, 0.0f},
        {left, bottom, kHighlightDepth, packed, 0.0f, 0.0f},
        {right, bottom, kHighlightDepth, packed, 0.0f, 0.0f},
    };
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->GetDefault2dEffect()->SetTexture(m_whiteTexture);
    renderer->DrawVertices(kPrimitiveTriangleStrip, TVertexSet(vertices, kHighlightVertexCount));
}

// Takes the first match in child-list order. The scroll bar and knob are skipped because they are
// children too and would otherwise be taken for rows.
TWindow* ListControl::RowAtPoint(const TPoint& screenPoint) const
{
    for (TWindow* child : GetChildren())
    {
        if (!child || child == m_scrollBar || child == m_knob || IsScrollbar(child))
            continue;
        if (!child->GetScreenRectCopy().Contains(screenPoint) || !child->IsShown())
            continue;
        if (CastToMultiColumnListItem(child))
        {
            const auto& cells = child->GetChildren();
            const bool overCell =
                std::any_of(cells.begin(), cells.end(),
                            [&screenPoint](const TWindow* cell)
                            { return cell && cell->GetScreenRectCopy().Contains(screenPoint); });
            // A point in the gap between two cells does not count as a hit, and the search goes on
            // with the next child.
            if (!overCell)
                continue;
        }
        return child;
    }
    return nullptr;
}

// The knob takes the share of the track that the visible height takes of the content. With a bar
// of 202, a list of 200 and an extent of 800, the track is 200 and the knob 50; at offset -600 its
// top is 1 + 150 * 600 / 600 = 151, so it ends at 201, one pixel above the bar's end.
void ListControl::UpdateScrollbar()
{
    if (!m_knob || !m_scrollBar)
        return;
    const int64_t height = GetHeight();
    const int64_t track = m_scrollBar->GetHeight() - 2 * kKnobMargin;
    // Content that fits gives a full-length knob. The test also protects the divisions below: past
    // it the extent is positive and larger than the height.
    const bool fits = m_extent <= 0 || m_extent <= height;
    int32_t knobHeight = 0;
    int32_t knobTop = kKnobMargin;
    // A bar with no room for a knob keeps an empty knob at its top.
    if (track > 0)
    {
        // Whole-number arithmetic: the knob's end and the content's end meet exactly.
        knobHeight = static_cast<int32_t>(fits ? track : track * std::max<int64_t>(height, 0) / m_extent);
        if (!fits)
            knobTop += static_cast<int32_t>((track - knobHeight) * -static_cast<int64_t>(m_offset) /
                                            (m_extent - height));
    }
    m_knob->SetSize(m_knob->GetWidth(), knobHeight);
    m_knob->SetPosition(m_knob->GetRect().left, knobTop);
    m_scrollBar->Reorder(kReorderToFront);
}

void ListControl::ScrollBy(int32_t delta)
{
    // Stops the echo when two lists are linked to each other: the list that started the scroll has
    // the flag set while its partner scrolls, so a call coming back returns here.
    if (m_panning)
        return;
    if (!m_knob || !m_scrollBar)
    {
        // Without a knob the rows move by the amount the knob would have.
        Pan(-delta);
    }
    else
    {
        const int32_t barHeight = m_scrollBar->GetHeight();
        // The lower limit never drops below the margin, which keeps the clamp's bounds in order
        // when the knob fills the bar.
        const int32_t lowest = std::max(kKnobMargin, barHeight - m_knob->GetHeight() - kKnobMargin);
        const int32_t top = std::clamp(m_knob->GetRect().top + delta, kKnobMargin, lowest);
        m_knob->SetPosition(m_knob->GetRect().left, top);
        const int64_t track = barHeight - 2 * kKnobMargin;
        if (track > 0)
        {
            // Maps the knob's travel back to content pixels. With a track of 200 and an extent of
            // 800, a knob top of 76 gives 75 * 800 / 200 = 300. The product is taken in 64 bits so
            // that long lists do not overflow.
            const auto target =
                static_cast<int32_t>(static_cast<int64_t>(top - kKnobMargin) * m_extent / track);
            // The amount is the difference between the current offset and -target: from offset
            // -100 to target 300 it pans by -200.
            Pan(-(target + m_offset));
        }
    }
    if (ListControl* linked = CastToListControl(m_linked); linked && !m_panning)
    {
        m_panning = true;
        linked->ScrollBy(delta);
        m_panning = false;
    }
}

void ListControl::ScrollToSelected()
{
    TWindow* selected = FindChild(GetSelectedItem(), kUnlimitedDepth);
    if (!selected || selected == this)
        return;
    while (static_cast<uint32_t>(selected->GetRect().bottom) > static_cast<uint32_t>(GetHeight()))
    {
        const int32_t offset = m_offset;
        const int32_t knobTop = m_knob ? m_knob->GetRect().top : 0;
        // One knob pixel can move the rows by several, so the row may end up further inside the
        // list than strictly needed.
        ScrollBy(1);
        // The end of the scrolling: neither the knob nor the rows moved.
        if (m_offset == offset && (!m_knob || m_knob->GetRect().top == knobTop))
            break;
    }
}

bool ListControl::OnMouseEvent(const TPoint&, int32_t kind)
{
    if (m_ignoreMouse)
        return false;
    if (kind == kButtonWheelForward)
    {
        // The speed counts knob pixels, not row pixels, so a notch moves the rows of a longer list
        // further.
        ScrollBy(-m_scrollSpeed);
        return true;
    }
    if (kind == kButtonWheelBackward)
    {
        ScrollBy(m_scrollSpeed);
        return true;
    }
    return false;
}

bool ListControl::OnMouseDown(const TPoint& point)
{
    if (m_ignoreMouse)
        return false;
    Container::OnMouseDown(point);
    TPoint screen = point;
    ClientToScreen(screen);
    // Rows are looked up in screen coordinates, while the knob test below takes the original
    // client point.
    if (TWindow* row = RowAtPoint(screen); row && (row->GetFlags() & kFlagShown))
    {
        SelectItem(row->GetName());
        if (MultiColumnListItem* item = CastToMultiColumnListItem(row))
            item->ToggleCheckbox();
    }
    // The knob can be dragged only when the content is taller than the list.
    if (m_knob && GetHeight() < m_extent && FindWindowAtPoint(point, kUnlimitedDepth) == m_knob)
    {
        m_knobDragging = true;
        // The drag measures from the press.
        m_lastMouse = point;
        TrackMouse(true);
    }
    return true;
}

bool ListControl::OnMouseMove(const TPoint& point)
{
    if (m_ignoreMouse)
        return false;
    // Measured before the base class handles the move, because m_lastMouse is the base's own field
    // and may be brought up to date there.
    const int32_t dy = point.y - m_lastMouse.y;
    Container::OnMouseMove(point);
    if (m_knobDragging)
        ScrollBy(dy);
    return true;
}

bool ListControl::OnMouseUp(const TPoint& point)
{
    if (m_ignoreMouse)
        return false;
    Container::OnMouseUp(point);
    m_knobDragging = false;
    return true;
}

} // namespace Skarvelans
