#include "engine/ui/TScreen.h"

#include "engine/render/TRenderer.h"
#include "engine/ui/TWindowManager.h"

namespace KW50
{

namespace
{
const char kScreenName[] = "_screen_";
}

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
    // The manager's overlay sprite (GetOverlaySprite) belongs over the fill; nothing sets one, and it is
    // drawn here once sprites can be drawn.
}

} // namespace KW50
