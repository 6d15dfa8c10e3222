// The equipment operations of a soldier: his loadout, the return of what he carries and the weight rule.
#include "game/model/Soldier.h"

#include "engine/foundation/Rounding.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Loadout.h"

#include <algorithm>
#include <cmath>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kDefaultKitWeapon[] = "weapon.rifle";
constexpr char kDefaultKitClip[] = "ammo.ballistic.rifle";
constexpr int32_t kDefaultKitClips = 2;

// An entry whose name gives no item is skipped, so the slot list can come out shorter than the
// loadout's list.
void AppendClones(const std::vector<Loadout::Entry>& entries, std::vector<SlotItem>& slots)
{
    for (const Loadout::Entry& entry : entries)
    {
        if (std::shared_ptr<Equipable> copy = CloneEquipableByName(entry.itemName))
            slots.push_back({entry.x, entry.y, std::move(copy)});
    }
}

// Keeps a slot without an item as a slot with a null item, so positions and slot count match the
// source. Code that walks these lists has to check the item first.
void AppendCopies(const std::vector<SlotItem>& from, std::vector<SlotItem>& to)
{
    for (const SlotItem& slot : from)
        to.push_back({slot.x, slot.y, slot.item ? CloneEquipable(*slot.item) : nullptr});
}

void ReturnToBase(Base& base, const Equipable* item)
{
    if (item)
        base.AddItems(StoresItemOf(*item), 1);
}

} // namespace

void Soldier::SetLoadoutName(const str& newName)
{
    loadoutName = newName;
}

bool Soldier::ApplyLoadout(Base* base)
{
    Game* game = GetCurrentGame();
    const Loadout* loadout = game ? game->corporation.FindLoadout(loadoutName) : nullptr;
    if (!loadout)
        return false;
    // Nothing is changed before the loadout is found, so a false return leaves both sets as they
    // were. From here on only the template is filled; what the soldier carries is empty
    // afterwards.
    ClearTemplateEquipment();
    ReturnEquipmentToBase(base);

    EquipmentSet& planned = equipmentTemplate;
    // When no armour comes back for the loadout's name, the basic armour set by
    // ClearTemplateEquipment stays on.
    if (std::shared_ptr<Armour> armour = ShareArmour(loadout->armour))
        planned.armour = std::move(armour);
    if (std::shared_ptr<Equipable> right = CloneEquipableByName(loadout->rightHand))
    {
        planned.hand1 = right;
        // Both hands then point to the same object, not to two copies.
        if (IsTwoHandedWeapon(right.get()))
            planned.hand2 = right;
    }
    // A left-hand item replaces the second hand of a two-handed weapon.
    if (std::shared_ptr<Equipable> left = CloneEquipableByName(loadout->leftHand))
        planned.hand2 = std::move(left);
    AppendClones(loadout->belt, planned.belt);
    AppendClones(loadout->backpack, planned.backpack);
    return true;
}

void Soldier::ClearTemplateEquipment()
{
    equipmentTemplate.Clear();
    equipmentTemplate.armour = ShareArmour(Loadout::kDefaultArmour);
}

void Soldier::ReturnEquipmentToBase(Base* base)
{
    if (base)
    {
        ReturnToBase(*base, carried.armour.get());
        ReturnToBase(*base, carried.hand1.get());
        // A two-handed weapon fills both hands but is one item.
        if (!IsTwoHandedWeapon(carried.hand1.get()))
            ReturnToBase(*base, carried.hand2.get());
        for (const std::vector<SlotItem>* list : {&carried.belt, &carried.backpack})
        {
            for (const SlotItem& slot : *list)
                ReturnToBase(*base, slot.item.get());
        }
    }
    // Clearing after the return means that a second call finds nothing to hand back, so no item
    // enters the stores twice.
    carried.Clear();
}

void Soldier::RefreshEquipmentLinks()
{
    ClearTemplateEquipment();
    EquipmentSet& planned = equipmentTemplate;
    // This also overwrites the basic armour that ClearTemplateEquipment has just put on: a soldier
    // who carries no armour gets a template without armour.
    planned.armour = carried.armour ? CloneArmour(*carried.armour) : nullptr;
    // A two-handed weapon held in both hands becomes two copies.
    planned.hand1 = carried.hand1 ? CloneEquipable(*carried.hand1) : nullptr;
    planned.hand2 = carried.hand2 ? CloneEquipable(*carried.hand2) : nullptr;
    AppendCopies(carried.belt, planned.belt);
    AppendCopies(carried.backpack, planned.backpack);
}

// Adds to the template without clearing it: the right hand is replaced, but the clips are
// appended, so a second call leaves four in the backpack. Both clips get position (0, 0).
void Soldier::GiveDefaultKit()
{
    equipmentTemplate.hand1 = CloneEquipableByName(kDefaultKitWeapon);
    for (int32_t clip = 0; clip < kDefaultKitClips; ++clip)
    {
        if (std::shared_ptr<Equipable> copy = CloneEquipableByName(kDefaultKitClip))
            equipmentTemplate.backpack.push_back({0, 0, std::move(copy)});
    }
}

float Soldier::GetCarriedWeight() const
{
    float weight = 0.0f;
    if (carried.hand1)
        weight += carried.hand1->weight;
    // The pointer comparison counts a two-handed weapon once when both hands share one object; two
    // separate copies would count twice.
    if (carried.hand2 && carried.hand2 != carried.hand1)
        weight += carried.hand2->weight;
    if (carried.armour)
        weight += carried.armour->weight;
    for (const std::vector<SlotItem>* list : {&carried.belt, &carried.backpack})
    {
        for (const SlotItem& slot : *list)
        {
            if (slot.item)
                weight += slot.item->weight;
        }
    }
    return weight;
}

int32_t Soldier::GetCarryCapacity() const
{
    const GameConfig& config = GetCurrentConfig();
    const float fromStrength = static_cast<float>(GetStrength()) * config.SoldierCarryingCapacityStrengthMul;
    // The strength part is rounded down before the base is added: strength 51 with a multiplier of
    // 0.5 gives 25, not 25.5.
    return static_cast<int32_t>(std::floor(fromStrength)) + config.BaseSoldierCarryingCapacity;
}

int32_t Soldier::GetActionPointsAfterWeight() const
{
    // The weight is rounded down first, so 30.9 against a capacity of 30 still costs nothing.
    const int32_t weight = static_cast<int32_t>(std::floor(GetCarriedWeight()));
    const int32_t capacity = GetCarryCapacity();
    const int32_t points = GetActionPoints();
    if (weight <= capacity)
        return points;
    const double limit = GetCurrentConfig().limitCarryCapacityMul;
    // With no room between the capacity and the limit, any weight over the capacity leaves no points.
    const double span = (limit - 1.0) * capacity;
    if (span <= 0.0)
        return 0;
    // The points are spread evenly over the weight between capacity and limit. With 60 points,
    // capacity 30 and a limit factor of 1.5, the span is 15 and each unit over costs 4: weight 36
    // leaves 36 points, weight 45 leaves none.
    const float costPerWeight = static_cast<float>(points / span);
    const float cost = costPerWeight * static_cast<float>(weight - capacity);
    // The cost is rounded down in the soldier's favour, and the floor of 0 covers weights beyond
    // the limit.
    return std::max(0, points - static_cast<int32_t>(std::floor(cost)));
}

} // namespace Skarvelans
