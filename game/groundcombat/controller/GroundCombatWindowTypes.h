#pragma once

namespace KW50
{
class TWindowManager;
}

namespace Skarvelans
{

// Registers the window types that the battle screen's scripts create, under their script names.
// Registering again replaces, so every battle may do it.
void RegisterGroundCombatWindowTypes(KW50::TWindowManager& manager);

} // namespace Skarvelans
