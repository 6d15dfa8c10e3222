#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class Armour;
class Equipable;

// One item on a soldier's belt or in his backpack, at its grid cell. While a saved battle is read, an entry
// may stand for the body of a battle unit instead (bodyOfUnit, the unit's index over all units, with no
// item) until the battle's load makes that body a campaign item again; the campaign's own save never holds
// such an entry.
struct SlotItem
{
    static constexpr int32_t kNoUnit = -1;

    bool IsUnitBody() const { return bodyOfUnit != kNoUnit; }

    int32_t x = 0;
    int32_t y = 0;
    std::shared_ptr<Equipable> item;
    int32_t bodyOfUnit = kNoUnit;
};

// What a soldier wears and holds. The items are copies of the campaign's definitions (or the definitions
// themselves), shared: a two-handed weapon fills both hands with the same copy.
struct EquipmentSet
{
    // Drops every item.
    void Clear()
    {
        armour.reset();
        hand1.reset();
        hand2.reset();
        belt.clear();
        backpack.clear();
    }

    std::shared_ptr<Armour> armour;
    // Right hand.
    std::shared_ptr<Equipable> hand1;
    // Left hand; the same object as hand1 when hand1 is a two-handed weapon.
    std::shared_ptr<Equipable> hand2;
    std::vector<SlotItem> belt;
    std::vector<SlotItem> backpack;
};

} // namespace Skarvelans
