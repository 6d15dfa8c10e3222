#pragma once

#include <cstdint>

namespace Skarvelans
{

class Soldier;
class Vehicle;

// One occupant of an aircraft's troop bay: a soldier in one cell or a vehicle over a rectangle of cells.
// Exactly one of the two pointers is set.
struct BoardingEntry
{
    Soldier* soldier = nullptr;
    Vehicle* vehicle = nullptr;
    // The top-left cell, from the bay's top-left corner.
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 1;
    int32_t h = 1;
};

} // namespace Skarvelans
