#pragma once

#include "engine/foundation/str.h"

#include <cfloat>
#include <cstdint>
#include <utility>
#include <vector>

namespace Skarvelans
{

class Base;
class Item;
class Manufacture;
class SaveFile;
class Soldier;

// The records a base keeps of its workshop orders, its healing soldiers and what is on its way to it.

// One manufacture order at a base. Each unit is paid in one-percent instalments of its cost from the
// organisation's funds as the work reaches them; a project that cannot go on for money or materials says so
// once and tries again at every step.
struct ManufactureProject
{
    // A unit that never finishes: no engineers, or a workshop that makes nothing.
    static constexpr int32_t kNeverHours = 2147483647;

    // Pays the first instalment and takes the unit's materials; false, with the reason in message,
    // when the funds or the materials fall short.
    bool StartUnit(Base& base);
    // Advances the work by the game minutes; true once every ordered unit is done (the finished order is
    // then announced).
    bool Update(float minutes, Base& base);
    // Hours until the order is done at the base's efficiency (1 without a base).
    int32_t HoursLeft(const Base* base) const;
    void IncreaseQuantity();
    // Refused when every unit left is already done.
    void DecreaseQuantity();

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

private:
    // Tells the player the message, unless this stall was told already.
    void ReportStall();
};

void SaveProject(SaveFile& file, const ManufactureProject& project);
// Reads a whole project record. False, with a log line, when the organisation has no open definition of
// the saved name: the caller drops the project. False without a line for a damaged record (the file is
// then bad).
bool LoadProject(SaveFile& file, ManufactureProject& project);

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
    // A delivery opened now arrives after this many game minutes (three days).
    static constexpr float kOpeningMinutes = 4320.0f;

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
    // A relocation opened now arrives after this many game minutes (one day).
    static constexpr float kOpeningMinutes = 1440.0f;

    std::vector<std::pair<Item*, int32_t>> items;
    std::vector<int32_t> soldierIds;
    std::vector<int32_t> vehicleIds;
    float minutesLeft = 0.0f;
    KW50::str sourceBaseName;
};

} // namespace Skarvelans
