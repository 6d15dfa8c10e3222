#pragma once

namespace KW50
{
class TWindowManager;
}

namespace Skarvelans
{

// Registers the window types that the battle screen's scripts create, under their script names.
// Registering again replaces them, so every battle may do it; only "GameWindow", the battlefield, keeps a
// window that the host registered under it first.
void RegisterGroundCombatWindowTypes(KW50::TWindowManager& manager);

} // namespace Skarvelans
