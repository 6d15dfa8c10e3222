#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Skarvelans
{

class Base;
struct ManufactureProject;

// The manufacture categories in index order.
constexpr int32_t kManufactureCategoryCount = 9;
// The categories whose units are vehicles ("Manu.Vehicles") and aircraft ("Manu.Aircraft").
constexpr int32_t kVehicleManufactureCategory = 5;
constexpr int32_t kAircraftManufactureCategory = 7;
// A category text that names none of them counts as this one ("Manu.Aircraft").
constexpr int32_t kDefaultManufactureCategory = kAircraftManufactureCategory;
// The category name at the index (0..8); empty outside.
KW50::str GetManufactureCategoryName(int32_t index);
// Whether the text is exactly (case-sensitively) one of the manufacture category names.
bool IsManufactureCategoryName(const KW50::str& text);
// The index of the category name equal to the text; kDefaultManufactureCategory when none is.
int32_t ParseManufactureCategory(const KW50::str& text);

// Something the workshops can build: cost and time per unit, the stores items each unit consumes and
// the Lua texts run when it is unlocked and for every unit produced. The campaign's table owns every
// definition for the whole run.
class Manufacture
{
public:
    // (item name, count) consumed per unit.
    using Material = std::pair<KW50::str, int32_t>;

    // The category is the prefixed text ("Manu." + the table's column); the produced item is the text
    // between the first two double quotes of the "When unit produced" text.
    Manufacture(const KW50::str& name, const KW50::str& categoryText, int32_t unitCost, int32_t unitDays,
                const KW50::str& image, const KW50::str& whenUnlocked, const KW50::str& whenUnitProduced,
                const KW50::str& fillsSlot);

    const KW50::str& GetName() const { return name; }
    void AddMaterial(const KW50::str& item, int32_t count);
    // Marks the definition unlocked and runs its "When unlocked" text.
    void Unlock();
    // Makes the base the campaign's production base, then runs the "When unit produced" text, which
    // stocks the unit there.
    void ProduceUnit(const Base& base) const;
    // Whether the base stocks every material of one unit; the first one short is named in missingText
    // ("<count> <item text>"). With take set, a unit's materials leave the stores when all are there.
    bool CheckMaterials(Base& base, bool take, KW50::str& missingText) const;
    // The materials of a unit for the workshop screen, those the base lacks in red; the "NoRequirements"
    // text without materials.
    KW50::str GetMaterialsText(const Base& base) const;

    KW50::str name;
    int32_t category = kDefaultManufactureCategory;
    int32_t unitCost = 1;
    int32_t unitDays = 1;
    KW50::str image;
    // The string-table label of the description: the name + "Desc".
    KW50::str descriptionLabel;
    KW50::str whenUnlocked;
    KW50::str whenUnitProduced;
    KW50::str producedItem;
    bool unlocked = false;
    // Unlocked and the player has not been told yet.
    bool isNew = false;
    KW50::str fillsSlot;
    std::vector<Material> materials;
};

// The project is an order of the definition of that name.
bool ProjectHasName(const ManufactureProject& project, const KW50::str& name);
// The project's units are the item of that name.
bool ProjectProduces(const ManufactureProject& project, const KW50::str& item);

} // namespace Skarvelans
