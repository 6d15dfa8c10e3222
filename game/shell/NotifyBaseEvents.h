#pragma once

#include "game/shell/GameShell.h"

namespace Skarvelans
{

class Base;
class Building;

// Producers of the geoscape's notifications about a base; the geoscape shows them one at a time.

// The building is complete: its base's name and the building's type.
void NotifyBuildingComplete(const Base& base, const Building& building);
// A relocation reached its base.
void NotifyTransportArrived(const GameShell::TransportRecord& record);

} // namespace Skarvelans
