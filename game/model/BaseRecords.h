#pragma once

#include "engine/foundation/str.h"

#include <cfloat>
#include <cstdint>
#include <utility>
#include <vector>

namespace Skarvelans
{

class Item;
class Manufacture;
class Soldier;

// The records a base keeps of its workshop orders, its healing soldiers and what is on its way to it.

// One manufacture order at a base.
struct ManufactureProject
{
    Manufacture* definition = nullptr;
    int32_t quantity = 0;
    int32_t done = 0;
    int32_t engineers = 0;
    // Engineer-days left on the unit in work.
    float work = 0.0f;
    // One-percent instalments of the current unit paid (0..100).
    int32_t paidPercent = 0;
    bool stalled = false;
    KW50::str message;
};

// A soldier who is healing.
struct WoundedEntry
{
    Soldier* soldier = nullptr;
    // Minutes until the next hit point; the first step sets the real period.
    float minutesToNextPoint = FLT_MAX;
};

// A delivery to the base that holds it.
struct Transfer
{
    // Hired soldiers; they are in the base's soldier list as well.
    std::vector<Soldier*> soldiers;
    std::vector<KW50::str> vehicleTypes;
    std::vector<KW50::str> airplaneTypes;
    int32_t scientists = 0;
    int32_t technicians = 0;
    float minutesLeft = 0.0f;
};

// A relocation from another base to the base that holds it.
struct Relocation
{
    std::vector<std::pair<Item*, int32_t>> items;
    std::vector<int32_t> soldierIds;
    std::vector<int32_t> vehicleIds;
    float minutesLeft = 0.0f;
    KW50::str sourceBaseName;
};

} // namespace Skarvelans
