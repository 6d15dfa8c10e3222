#pragma once

#include <cstdint>

namespace KW50
{
class TWindow;
}

namespace Skarvelans
{

// What the small windows that stay open over the running battle share: they step the battle themselves,
// since only the top modal layer runs its windows' updates, and they set their message just above the HUD.

// No frame of such a window moves the battle on by more than this.
constexpr float kLongestBattleFrameSeconds = 1.0f;
// The gap in pixels between a message's picture and the top of the HUD's background, in the HUD's small
// layout and in the large one.
constexpr int32_t kMessageGapSmallHud = 30;
constexpr int32_t kMessageGapLargeHud = 35;

// The engine clock's milliseconds; 0 without a platform.
uint32_t BattleWindowClockMs();

// One frame at the clock's milliseconds: the screen is redrawn, the time since lastTickMs passes in the
// battle (the difference is taken unsigned, so a clock that wrapped still gives the gap; at most
// kLongestBattleFrameSeconds) and lastTickMs becomes nowMs. Answers the frame's seconds.
float StepBattleUnderWindow(uint32_t& lastTickMs, uint32_t nowMs);

// Moves the picture (keeping its x) so that its bottom lies the gap above the top of the HUD's
// "gui_background". Without the HUD, its background or the
// picture's parent the picture stays where the screen script put it.
void PlaceAboveHud(KW50::TWindow& picture);

} // namespace Skarvelans
