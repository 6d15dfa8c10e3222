/*
 * Links a strip button's hover state to a pop-up window and a battlefield sprite. SetUnitLinks
 * supplies the two, OnMouseMove shows the pop-up and tints the sprite, OnMouseLeave undoes both,
 * and ResetUnitLinks forgets them. Without links the button behaves as a plain one under the
 * pointer.
 */
#include "game/groundcombat/combatwindow/hud/CUnitToggleButton.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TSprite.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr TColor kHoveredUnitTint{0.0f, 1.0f, 0.0f, 1.0f};
// Leaving sets this fixed colour rather than restoring the one the sprite had before the hover.
constexpr TColor kPlainUnitTint{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

CUnitToggleButton::~CUnitToggleButton() = default;

TWindow* CUnitToggleButton::Create()
{
    return new CUnitToggleButton;
}

TWindow::TTypeTag CUnitToggleButton::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&CUnitToggleButton::Create);
}

const char* CUnitToggleButton::GetClassName() const
{
    return "CUnitToggleButton";
}

bool CUnitToggleButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TButton::IsKindOf(tag);
}

bool CUnitToggleButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool CUnitToggleButton::OnMouseEvent(const TPoint&, int32_t kind)
{
    return kind == kButtonRightUp || kind == kButtonRightDown;
}

bool CUnitToggleButton::OnMouseMove(const TPoint& point)
{
    // A tracked move outside the button is a leave, which must not show the pop-up again.
    const bool handled = TButton::OnMouseMove(point);
    if (!handled)
        return false;
    if (m_popup)
        m_popup->SetVisible(true);
    // The lock yields null once the unit's sprite is gone, and the tint is then skipped; while it
    // is held, the sprite cannot vanish midway.
    if (const std::shared_ptr<TSprite> sprite = m_unitSprite.lock())
        sprite->spec.colour = kHoveredUnitTint;
    return handled;
}

bool CUnitToggleButton::OnMouseLeave()
{
    const bool handled = TButton::OnMouseLeave();
    if (m_popup)
        m_popup->SetVisible(false);
    if (const std::shared_ptr<TSprite> sprite = m_unitSprite.lock())
        sprite->spec.colour = kPlainUnitTint;
    return handled;
}

void CUnitToggleButton::SetUnitLinks(TWindow* popup, const std::shared_ptr<TSprite>& sprite)
{
    m_popup = popup;
    m_unitSprite = sprite;
}

void CUnitToggleButton::ResetUnitLinks()
{
    // Nothing is hidden or recoloured here, so a caller that resets during a hover has to hide the
    // pop-up itself.
    m_popup = nullptr;
    m_unitSprite.reset();
}

} // namespace Skarvelans
