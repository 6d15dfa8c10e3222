// The equipment and stores tables of the campaign: armour, soldier weapons, ammunition, stores items and
// the weapons of vehicles and aircraft.
#include "game/campaign/Game.h"

#include "game/campaign/ModXmlMerge.h"
#include "game/campaign/ShowErrorBox.h"
#include "game/campaign/SpreadsheetTable.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/Item.h"
#include "game/model/VehicleWeapon.h"
#include "game/model/Weapon.h"

#include <cstring>
#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kArmoursFile[] = "assets/armours.xml";
constexpr char kAmmosFile[] = "assets/ammos.xml";
constexpr char kWeaponsFile[] = "assets/weapons.xml";
constexpr char kItemsFile[] = "assets/items.xml";
constexpr char kVehicleWeaponsFile[] = "assets/vehicleweapons.xml";
constexpr char kAircraftWeaponsFile[] = "assets/aircraftweapons.xml";

constexpr int32_t kDefaultSellValue = 1;
constexpr int32_t kDefaultAureliteValue = 0;
constexpr int32_t kDefaultStorageSpace = 1;

} // namespace

// Appends without clearing first, so a second call would list each armour twice. Entries are
// shared pointers because GetArmour hands them out as shared Equipable references, while
// FindArmour returns a plain pointer.
void Game::LoadArmours()
{
    ForEachMergedXmlRow(kArmoursFile, "Armour",
                        [this](const TiXmlElement& row)
                        { armours.push_back(std::make_shared<Armour>(row)); });
}

void Game::LoadAmmos()
{
    ForEachMergedXmlRow(kAmmosFile, "Ammo",
                        [this](const TiXmlElement& row) { ammos.push_back(std::make_shared<Ammo>(row)); });
}

void Game::LoadWeapons()
{
    SpreadsheetTable sheet;
    sheet.LoadWithMods(kWeaponsFile);
    // Rows are appended in sheet order, and the lookups return the first entry with a matching
    // name, so an earlier row wins over a later duplicate in the same list.
    for (int32_t row = 0; row < sheet.GetRowCount(); ++row)
    {
        // The weapon has to be built before it can be sorted, since its kind is known only once
        // the row has been read. FindWeapon searches one list and FindEquipment the other;
        // FindEquipable tries both.
        auto weapon = std::make_shared<Weapon>(sheet, row);
        // Grenades, explosives, rockets and shields are found through the equipment list.
        if (weapon->kind == Equipable::kWeapon)
            weapons.push_back(std::move(weapon));
        else
            equipment.push_back(std::move(weapon));
    }
}

void Game::LoadItems()
{
    SpreadsheetTable sheet;
    sheet.LoadWithMods(kItemsFile);
    for (int32_t row = 0; row < sheet.GetRowCount(); ++row)
    {
        const str name = sheet.GetString(row, "Name", "Undefined");
        const str typeText = sheet.GetString(row, "Type", "Normal");
        // An unknown type is reported but the row is not skipped: ParseItemType below is given the
        // same text.
        if (!IsItemTypeName(typeText))
            ShowErrorBox("'%s' is not a item type name (Name='%s')!", typeText.CStr(), name.CStr());
        // This list holds plain pointers, unlike armours and weapons, so items are reached through
        // FindItem and have no shared reference to hand out.
        items.push_back(new Item(name, sheet.GetInt(row, "Sell value", kDefaultSellValue),
                                 sheet.GetInt(row, "Aurelite value", kDefaultAureliteValue),
                                 ParseItemType(typeText),
                                 sheet.GetString(row, "Image", "uitextures/transparent"),
                                 sheet.GetString(row, "DestroyText", "Item.Dispose.Destroyed"),
                                 sheet.GetInt(row, "Storage space", kDefaultStorageSpace)));
    }
}

void Game::LoadVehicleWeapons()
{
    SpreadsheetTable sheet;
    sheet.LoadWithMods(kVehicleWeaponsFile);
    // Each row builds its own object from the sheet, which lives only until this method returns.
    for (int32_t row = 0; row < sheet.GetRowCount(); ++row)
        vehicleWeapons.push_back(new VehicleWeapon(sheet, row));
}

void Game::LoadAircraftWeapons()
{
    // FindAircraftWeapon applies the campaign's aliases before it searches this list, so a
    // replacement must be named here to be found.
    SpreadsheetTable sheet;
    sheet.LoadWithMods(kAircraftWeaponsFile);
    for (int32_t row = 0; row < sheet.GetRowCount(); ++row)
        aircraftWeapons.push_back(new AircraftWeapon(sheet, row));
}

} // namespace Skarvelans
