#include "engine/ui/TScreen.h"

#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSprite.h"
#include "engine/ui/TWindowManager.h"

namespace KW50
{

namespace
{
const char kScreenName[] = "_screen_";
// The draw flags the overlay sprite is drawn with.
constexpr int32_t kOverlayDrawFlags = 8;
} // namespace

TScreen::TScreen()
{
    AddFixedFlags(kFlagOpaque | kFlagMark);
    SetName(kScreenName);
}

TWindow::TTypeTag TScreen::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TScreen::GetCreateFn);
}

bool TScreen::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TModalWindow::IsKindOf(tag);
}

bool TScreen::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TScreen::Draw()
{
    if (m_drawSuppressed)
        return;
    TWindowManager* manager = GetWindowManager();
    if (m_clearEnabled || (manager && manager->GetTopModal() == this))
    {
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->FillRect(renderer->GetViewport(), m_fillColour);
    }
    // The manager's overlay sprite (whoever supplies it) lies over the fill, the whole tree at the origin.
    if (manager && manager->GetOverlaySprite())
    {
        TRenderer* renderer = TRenderer::GetInstance();
        bool entered = !renderer->IsIn2d() && renderer->Begin2d();
        manager->GetOverlaySprite()->Draw(TDrawSpec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, kOverlayDrawFlags),
                                          TSprite::kAllLevels);
        if (entered)
            renderer->End2d();
    }
}

} // namespace KW50
