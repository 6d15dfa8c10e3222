#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class GameShell;

// The answers of the notification dialogs: the dialog scripts' buttons call these as Lua globals of the
// same names. Each ends the notification it answers, so that the geoscape may show the next one.

// Closes the notification on screen. While the geoscape is on screen, time runs again (unless the
// campaign has not yet left its first minute), at speed 1 when the dialog asked for it.
void MessageBoxClosed(GameShell& shell);
// The confirm box's answer: the pending asker hears it once; nothing when none is pending.
void OnConfirmButton(GameShell& shell, bool ok);
// Whether to begin the first waiting ground mission; nothing while none waits.
void OnBeginGCConfirm(GameShell& shell, bool ok);
// Begins or forgoes the defence of the first waiting attacked base; nothing while none waits.
void OnBeginBaseAttack(GameShell& shell);
// The mission name that the attacking alien mission of the id gives its craft, which the base's defence
// takes into battle; empty when that mission is over.
KW50::str GetBaseAttackMissionName(const GameShell& shell, int32_t missionId);
// The interceptor dialog's choice (1 to 4); closes the dialog in every case.
void IceptorDialogClosed(GameShell& shell, int32_t choice);
// A new campaign's first dialog, which asks for the first base: before it, once per campaign, the
// geoscape's explanatory tooltip.
void ShowFirstBaseDialog(GameShell& shell);

} // namespace Skarvelans
