/*
 * Passes pointer movement on to the fire-mode buttons lying over a weapon button. AddLinkedButton
 * fills the list, and OnMouseMove offers each move to the linked buttons in that order before
 * handling it itself.
 */
#include "game/groundcombat/combatwindow/hud/CWeaponButton.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

CWeaponButton::~CWeaponButton() = default;

TWindow* CWeaponButton::Create()
{
    return new CWeaponButton;
}

TWindow::TTypeTag CWeaponButton::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&CWeaponButton::Create);
}

const char* CWeaponButton::GetClassName() const
{
    return "CWeaponButton";
}

bool CWeaponButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TButton::IsKindOf(tag);
}

bool CWeaponButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CWeaponButton::AddLinkedButton(TWindow* button)
{
    if (button && std::find(m_linkedButtons.begin(), m_linkedButtons.end(), button) == m_linkedButtons.end())
        m_linkedButtons.push_back(button);
}

bool CWeaponButton::OnMouseMove(const TPoint& point)
{
    // While the mouse button that went down on this button is held, the press stays with it.
    if (GetVisualState() == kStatePressed)
        return TButton::OnMouseMove(point);
    const TRect& own = GetRect();
    // The point is relative to this button, the linked rectangles to the common parent. With this
    // button's left edge at 100 and a linked one's at 90, x = 5 becomes 105 in the parent and 15
    // in the linked button.
    const TPoint inParent(point.x + own.left, point.y + own.top);
    for (TWindow* linked : m_linkedButtons)
    {
        const TRect& rect = linked->GetRect();
        if (!rect.Contains(inParent) || !linked->IsShown())
            continue;
        if (linked->OnMouseMove(TPoint(inParent.x - rect.left, inParent.y - rect.top)))
        {
            // Once a linked button takes the move, this one is told the pointer left, so that both
            // do not look hovered.
            TButton::OnMouseLeave();
            return true;
        }
    }
    return TButton::OnMouseMove(point);
}

} // namespace Skarvelans
