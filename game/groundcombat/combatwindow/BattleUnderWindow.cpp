/*
 * Lets a small window drive the battle from its own frames and set its picture against the HUD.
 * The caller keeps the last tick and must pass the same variable each frame, as the step both
 * reads and updates it.
 */
#include "game/groundcombat/combatwindow/BattleUnderWindow.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr float kBattleWindowMsPerSecond = 1000.0f;
constexpr const char* kOverBattleHudBackground = "gui_background";

} // namespace

uint32_t BattleWindowClockMs()
{
    const KW50::TPlatform* platform = KW50::TPlatform::Get();
    return platform ? platform->GetMilliseconds() : 0;
}

float StepBattleUnderWindow(uint32_t& lastTickMs, uint32_t nowMs)
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->Invalidate();
    // After a stall of 2500 ms the battle moves on by 1 second; the other 1.5 are dropped, because
    // lastTickMs still takes the full nowMs.
    const float seconds = std::min(kLongestBattleFrameSeconds,
                                   static_cast<float>(nowMs - lastTickMs) / kBattleWindowMsPerSecond);
    lastTickMs = nowMs;
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->UpdateBattle(seconds);
    return seconds;
}

void PlaceAboveHud(KW50::TWindow& picture)
{
    const CGameGUI* hud = CGameGUI::GetInstance();
    const KW50::TWindow* background = hud ? hud->GetCachedWindow(KW50::str(kOverBattleHudBackground)) : nullptr;
    const KW50::TWindow* parent = picture.GetParent();
    if (!background || !parent)
        return;
    const int32_t gap = hud->IsSmallLayout() ? kMessageGapSmallHud : kMessageGapLargeHud;
    // Worked out on the screen, then made relative to the parent: a HUD top of 600, a gap of 35
    // and a height of 100 give 465, and a parent top of 50 makes that 415.
    const int32_t screenTop = background->GetScreenRectCopy().top - gap - picture.GetHeight();
    picture.SetPosition(picture.GetRect().left, screenTop - parent->GetScreenRectCopy().top);
}

} // namespace Skarvelans
