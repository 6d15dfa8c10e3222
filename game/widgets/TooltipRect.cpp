/*
 * Holds a tooltip's text, picture and display options and hands them to ShowTooltip on mouse
 * moves. Init takes the text from the window style and SetTooltip can replace it later;
 * translation happens in these two, so OnMouseMove passes the stored text on without a lookup.
 */
#include "game/widgets/TooltipRect.h"

#include "engine/ui/TWindowStyle.h"
#include "game/shell/ShowTooltip.h"
#include "game/widgets/TranslateLabel.h"

using namespace KW50;

namespace Skarvelans
{

TooltipRect::TooltipRect() = default;

TooltipRect::~TooltipRect() = default;

TWindow* TooltipRect::Create()
{
    return new TooltipRect;
}

TWindow::TTypeTag TooltipRect::GetCreateFn()
{
    // The address of Create serves as the class's type tag, which IsKindOf compares before asking
    // the base class.
    return reinterpret_cast<TTypeTag>(&TooltipRect::Create);
}

const char* TooltipRect::GetClassName() const
{
    return "TooltipRect";
}

bool TooltipRect::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TooltipRect::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TooltipRect::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    const str text = style.GetString("text", str());
    if (text.IsNotEmpty())
        m_text = TranslateLabel(text);
    m_useGameFont = style.GetBool("uppercase", true);
}

void TooltipRect::SetTooltip(const str& text, bool translate, bool centreText)
{
    m_text = translate ? TranslateLabel(text) : text;
    m_centreText = centreText;
}

bool TooltipRect::OnMouseMove(const TPoint& point)
{
    // A picture alone is enough for a tooltip.
    if (m_text.IsEmpty() && m_pictureName.IsEmpty())
        return false;
    // ClientToScreen changes its argument, so it works on a copy.
    TPoint screenPoint = point;
    ClientToScreen(screenPoint);
    ShowTooltip(GetScreenRectCopy(), m_text, m_pictureName, screenPoint, m_useGameFont, m_centreText ? 1 : 0,
                m_showAtOnce, m_scale, m_frameless, m_anchorRect.left, m_anchorRect.top, m_anchorRect.right,
                m_anchorRect.bottom);
    return false;
}

} // namespace Skarvelans
