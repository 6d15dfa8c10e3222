/*
 * Builds the one shared tooltip and leaves it in the shell record, where the frame update adds to
 * its time and deletes it once its removal is requested. Picture and text go in before placement,
 * because anchoring reads the tooltip's width and height.
 */
#include "game/shell/ShowTooltip.h"

#include "engine/ui/TWindowManager.h"
#include "game/shell/GameShell.h"
#include "game/widgets/Tooltip.h"

using namespace KW50;

namespace Skarvelans
{

bool ShowTooltip(const TRect& hoverArea, const str& text, const str& imageName, const TPoint& point,
                 bool mainFont, int32_t layoutArg, bool showAtOnce, float textScale, bool noFrame,
                 int32_t anchorLeft, int32_t anchorTop, int32_t anchorRight, int32_t anchorBottom)
{
    GameShell& shell = GetGameShell();
    TWindowManager* manager = GetWindowManager();
    if (shell.tooltip || !manager)
        return false;

    auto* tooltip = new Tooltip;
    shell.tooltip = tooltip;
    tooltip->SetScale(textScale);
    if (imageName.IsNotEmpty())
        tooltip->SetPicture(imageName);
    tooltip->SetText(text, mainFont, layoutArg != 0);
    manager->AddTrackedWindow(tooltip);

    tooltip->SetPosition(point.x + Tooltip::kMouseOffsetX, point.y + Tooltip::kMouseOffsetY);
    tooltip->SetHoverRect(hoverArea);
    tooltip->SetShowAtOnce(showAtOnce);
    tooltip->KeepInsideRoot();

    // The default anchor of four zeros fails this test, so the tooltip keeps its place by the
    // mouse.
    if (anchorLeft < anchorRight && anchorTop < anchorBottom)
    {
        // An anchor from 100 to 300 and a tooltip 80 wide give x = 100 + (200 - 80) / 2 = 160.
        tooltip->SetPosition(anchorLeft + (anchorRight - anchorLeft - tooltip->GetWidth()) / 2,
                             anchorBottom - tooltip->GetHeight());
        tooltip->SetPinned(true);
        tooltip->ClearTexture();
    }
    if (noFrame)
        tooltip->ClearTexture();
    return true;
}

} // namespace Skarvelans
