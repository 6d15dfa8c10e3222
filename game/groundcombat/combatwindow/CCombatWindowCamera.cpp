#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/map/CBattleMap.h"

#include <algorithm>

namespace Skarvelans
{

bool CCombatWindow::ScreenToTile(bool clamp, const KW50::TPoint& windowPoint, KW50::TPoint& tile,
                                 int32_t& level) const
{
    if (!battleMap)
        return false;
    const KW50::TVec2 mapPoint(static_cast<float>(windowPoint.x - cameraX),
                               static_cast<float>(windowPoint.y - cameraY));
    for (int32_t onLevel = viewedLevel; onLevel >= 0; --onLevel)
    {
        KW50::TPoint under = battleMap->ScreenToTile(onLevel, mapPoint);
        if (clamp)
        {
            under.x = std::clamp(under.x, 0, battleMap->width - 1);
            under.y = std::clamp(under.y, 0, battleMap->height - 1);
        }
        else if (under.x < 0 || under.y < 0 || under.x >= battleMap->width || under.y >= battleMap->height)
        {
            continue;
        }
        tile = under;
        level = onLevel;
        return true;
    }
    return false;
}

KW50::TDrawSpec CCombatWindow::GetCameraTransform() const
{
    constexpr float kOpaque = 1.0f;
    constexpr float kUnscaled = 1.0f;
    constexpr int32_t kNoFlags = 0;
    return KW50::TDrawSpec(KW50::TVec2(static_cast<float>(cameraX), static_cast<float>(cameraY)), kOpaque,
                           kUnscaled, kNoFlags);
}

} // namespace Skarvelans
