#pragma once

#include <cstdint>

namespace Skarvelans
{

class GameShell;

// The engage dialog's answers, as its buttons pass them to "EngageDialogClosed".
inline constexpr int32_t kEngageChoiceEngage = 0;
inline constexpr int32_t kEngageChoiceShadow = 1;
inline constexpr int32_t kEngageChoiceBreakOff = 2;
inline constexpr int32_t kEngageChoiceShadowOverRegion = 3;
inline constexpr int32_t kEngageChoiceAutoresolve = 4;

// "EngageDialogClosed": the answer to the engagement at the front of the queue, which it removes. Engage
// queues the air combat over the region below the aircraft, the two shadow choices follow the UFO (the
// second engaging once it is over a region), break-off sends the aircraft home and restarts time at speed
// 1, auto-resolve opens the auto-resolve dialog. Any other choice only closes the dialog; with no
// engagement waiting nothing happens (a script may answer twice).
void EngageDialogClosed(GameShell& shell, int32_t choice);

// The notification chain's interception steps; each serves the front record of its queue and answers
// whether it did. The engagement opens the engage dialog (a gone aircraft drops it; a gone or landed UFO
// also sends the aircraft home). The air combat goes to the auto-resolve dialog when the aircraft carries
// a loaded superheavy weapon, else to the air-combat screen with the navigation bar hidden.
bool ServeEngagement(GameShell& shell);
bool ServeAirCombat(GameShell& shell);
// The crew of a downed dropship: each living soldier dies, survives unhurt or wounded by the odds of where
// it came down (at sea, over a funding region or not); the survivors go back to its base (the first base
// when its own is gone), the survivors dialog opens, the fallen are remembered and the dropship is lost.
bool ServeSurvivedCrash(GameShell& shell);

} // namespace Skarvelans
