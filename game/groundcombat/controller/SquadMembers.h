#pragma once

#include <vector>

namespace Skarvelans
{

class Airplane;
class Base;
class Soldier;
class Vehicle;

// Whether the craft is the marker that stands for a defended base.
bool IsBaseDefenceCraft(const Airplane& craft);
// The defended base of such a craft: the player's base named by the craft's home-base name; null without a
// campaign or base.
Base* DefendedBase(const Airplane& craft);
// The squad by index, as the battle save names it: entry i of the craft's bay, or in a base defence position
// i of the base's list, with null where the index names nobody of that kind or the member is away (aboard a
// flying craft of the base, or for a soldier still in transfer).
std::vector<Soldier*> SquadSoldiers(const Airplane& craft);
std::vector<Vehicle*> SquadVehicles(const Airplane& craft);

} // namespace Skarvelans
