/*
 * Draws the battle's cursor sprite and door icon at the last known mouse position. OnMouseMove
 * stores the position and marks the mouse as inside, OnMouseLeave marks it as outside, and Draw
 * uses both. The mouse handlers also enter and remove this window in the top modal window's
 * tracking.
 */
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"

#include "engine/foundation/TRect.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSprite.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/geoscape/GetModTexture.h"

namespace Skarvelans
{

namespace
{

constexpr const char* kDoorIconPicture = "cursor/door_icon.png?alpha";

void PlaceCursorSprite(KW50::TSprite& sprite, float x, float y)
{
    // The third row of the transform holds the translation, so this moves the sprite without
    // touching its scale or rotation.
    sprite.spec.transform.row[2] = KW50::TVec3(x, y, 1.0f);
}

} // namespace

TCustomCursor::TCustomCursor()
{
    doorIcon = std::make_shared<KW50::TSprite>();
    doorIcon->SetImage(GetModTexture(KW50::str(kDoorIconPicture)));
    doorIcon->SetVisible(false);
}

void TCustomCursor::SetCursorSprite(const KW50::TVec2& origin, const std::shared_ptr<KW50::TSprite>& sprite)
{
    // A null sprite is accepted and simply ends the drawing; Draw tests for it.
    if (sprite)
    {
        sprite->spec.origin = origin;
        sprite->spec.flags = kCursorSpriteFlags;
    }
    cursorSprite = sprite;
}

bool TCustomCursor::Reset()
{
    const KW50::TWindowManager* manager = KW50::GetWindowManager();
    if (manager)
    {
        const KW50::TRect root = manager->GetRootRect();
        SetSize(root.right - root.left, root.bottom - root.top);
    }
    return true;
}

bool TCustomCursor::OnMouseMove(const KW50::TPoint& point)
{
    const KW50::TWindowManager* manager = KW50::GetWindowManager();
    if (KW50::TModalWindow* top = manager ? manager->GetTopModal() : nullptr)
        top->AddTracked(this);
    mousePosition = KW50::TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
    mouseOutside = 0;
    // Returning false lets the move go on to the windows beneath.
    return false;
}

bool TCustomCursor::OnMouseLeave()
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    if (!manager)
        return false;
    if (KW50::TModalWindow* top = manager->GetTopModal())
        top->RemoveTracked(this);
    mouseOutside = 1;
    // The redraw removes the cursor picture that was drawn before the mouse left.
    manager->Invalidate();
    return false;
}

void TCustomCursor::Draw()
{
    if (!enabled || mouseOutside || !cursorSprite)
        return;
    PlaceCursorSprite(*cursorSprite, mousePosition.x, mousePosition.y);
    // Screen y grows downwards, so the icon is lifted by subtracting: with the mouse at y = 300 it
    // is placed at 260.
    PlaceCursorSprite(*doorIcon, mousePosition.x, mousePosition.y - kDoorIconRise);
    KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
    // 2D mode is entered only if it is not active yet, and is ended below only if it was entered
    // here; otherwise the caller's own 2D pass would be cut short.
    const bool entered = renderer && !renderer->IsIn2d() && renderer->Begin2d();
    const KW50::TDrawSpec spec(KW50::TVec2(), 1.0f, 1.0f, 0);
    cursorSprite->Draw(spec, -1);
    doorIcon->Draw(spec, -1);
    if (entered)
        renderer->End2d();
}

} // namespace Skarvelans
