#include "game/groundcombat/combatwindow/hud/CGameGUI.h"

namespace Skarvelans
{

// The hand display: the selected unit's items on the weapon buttons, their fire-mode buttons and the
// quick-throw pictures. Until it shows them, the buttons keep the look the layout gave them.

void CGameGUI::RefreshHands() {}

void CGameGUI::RefreshFireModeButtons(int32_t, int32_t) {}

void CGameGUI::SetGrenadeImage(KW50::TWindow*, const KW50::str&) {}

void CGameGUI::LinkFireModeButtons() {}

} // namespace Skarvelans
