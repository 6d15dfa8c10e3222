#include "game/groundcombat/controller/CGroundCombat.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/controller/SquadMembers.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Airplane.h"
#include "game/model/Armour.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// At most this many soldiers and vehicles of the craft or base take part.
constexpr int32_t kSquadSoldierLimit = 16;
constexpr int32_t kSquadVehicleLimit = 4;
// A level set-up soldier's values are this base plus a draw of 0 .. the spread each.
constexpr int32_t kSetupStatBase = 50;
constexpr int32_t kSetupStatSpread = 20;
constexpr float kSquadPercent = 100.0f;
constexpr int32_t kLastFacing = 7;
// A battle weapon made from the campaign's item starts unprimed.
constexpr int32_t kTimerCleared = -1;
// From the second rank's threshold on a soldier enters with this many hit points more (his resilience
// still caps them).
constexpr size_t kHitPointBonusRank = 1;
constexpr int32_t kRankHitPointBonus = 2;
constexpr const char kCombatShieldName[] = "weapon.combatshield";
constexpr const char kBaseDefenceRifleName[] = "weapon.rifle";
constexpr const char kNoArmourName[] = "none";
constexpr float kVehicleAuxFactor = 1.0f;
// The faces of the level set-up's soldiers: the pictures of one people, taken in turn.
constexpr char kSetupEthnicity[] = "nordic";
constexpr int32_t kSetupFaces = 8;

// The one combat shield of a program run: the configuration's switch is read on the first squad soldier of
// the run; the shield then goes to the first soldier able to carry it.
bool g_squadShieldSwitchRead = false;
bool g_squadShieldPending = false;

// How the seats of the craft's bay are turned onto the map for the dropship's orientation, and the facing
// the squad takes.
struct tSeatTransform
{
    // The dropship orientations of the map choice.
    static constexpr int32_t kOrientationNE = 1;
    static constexpr int32_t kOrientationNW = 2;
    static constexpr int32_t kOrientationSW = 4;
    // Unit facings.
    static constexpr int32_t kFacingPlusY = 1;
    static constexpr int32_t kFacingPlusX = 3;
    static constexpr int32_t kFacingMinusY = 5;
    static constexpr int32_t kFacingMinusX = 7;
    static constexpr int32_t kTurnLeft = 0;
    static constexpr int32_t kTurnRight = 1;
    static constexpr int32_t kHalfTurn = 2;
    static constexpr int32_t kStraight = 3;

    int32_t kind = kTurnRight;
    int32_t facing = kFacingMinusY;
    // The bounding box of the level-0 start cells: origin and extent (largest minus smallest).
    bool hasStartCells = false;
    TPoint origin;
    TPoint extent;

    TPoint Apply(const TPoint& seat) const
    {
        if (!hasStartCells)
            return seat;
        switch (kind)
        {
        case kTurnLeft:
            return TPoint(seat.y + origin.x, extent.y + origin.y - seat.x);
        case kTurnRight:
            return TPoint(extent.x + origin.x - seat.y, origin.y + seat.x);
        case kHalfTurn:
            return TPoint(extent.x + origin.x - seat.x, extent.y + origin.y - seat.y);
        default:
            return TPoint(seat.x + origin.x, seat.y + origin.y);
        }
    }
};

tSeatTransform TransformForOrientation(int32_t orientation)
{
    tSeatTransform transform;
    switch (orientation)
    {
    case tSeatTransform::kOrientationNE:
        transform.kind = tSeatTransform::kStraight;
        transform.facing = tSeatTransform::kFacingMinusX;
        break;
    case tSeatTransform::kOrientationNW:
        transform.kind = tSeatTransform::kTurnLeft;
        transform.facing = tSeatTransform::kFacingPlusY;
        break;
    case tSeatTransform::kOrientationSW:
        transform.kind = tSeatTransform::kHalfTurn;
        transform.facing = tSeatTransform::kFacingPlusX;
        break;
    default:
        // No orientation, SE and anything else.
        transform.kind = tSeatTransform::kTurnRight;
        transform.facing = tSeatTransform::kFacingMinusY;
        break;
    }
    return transform;
}

// Start tiles by group id, groups in id order; a group is dropped once its tiles are used up.
using tStartGroups = std::map<int32_t, std::vector<TPoint>>;

bool IsWeaponItem(const Equipable* item)
{
    if (!item)
        return false;
    switch (item->kind)
    {
    case Equipable::kWeapon:
    case Equipable::kGrenade:
    case Equipable::kExplosive:
    case Equipable::kShield:
        return true;
    default:
        return false;
    }
}

bool IsTwoHanded(const CWeapon* weapon)
{
    return weapon && weapon->props && weapon->props->hands > tWeaponProps::kDefaultHands;
}

const tWeaponProps* PropsOf(const CWeapon* weapon)
{
    return weapon ? weapon->props : nullptr;
}

// A copy of the item the tables name, or null with a log line; null for no name.
std::shared_ptr<Equipable> SetupItem(const str& soldierName, const str& itemName)
{
    if (itemName.IsEmpty())
        return nullptr;
    std::shared_ptr<Equipable> item = CloneEquipableByName(itemName);
    if (!item)
        LogWrite(str::Format("Unit creation: the level set-up gives %s the item \"%s\", which no table holds.",
                             soldierName.CStr(), itemName.CStr()));
    return item;
}

// The record of a level set-up soldier, through which the equipment screen shows and changes his kit:
// the stats drawn for his unit, the hands and armour his unit gets, and the belt and backpack items of
// the file in the first cells that hold them (an item that fits nowhere is left out with a log line).
std::unique_ptr<Soldier> MakeSetupRecord(const tSetupSoldier& entry, const tCharacterStats& stats, int32_t face)
{
    auto record = std::make_unique<Soldier>();
    record->name = entry.name;
    record->ethnicity = kSetupEthnicity;
    record->face = face % kSetupFaces;
    record->accuracy = static_cast<int32_t>(std::lround(stats.accuracy * kSquadPercent));
    record->strength = static_cast<int32_t>(std::lround(stats.strength * kSquadPercent));
    record->bravery = stats.bravery;
    record->reflexes = stats.reflexes;
    record->actionPoints = stats.actionPoints;
    record->resilience = stats.hitPoints;
    record->recoveringHitPoints = stats.hitPoints;
    // Recruited as he stands: the screen's stat bars split at these.
    record->initialAccuracy = record->accuracy;
    record->initialStrength = record->strength;
    record->initialBravery = record->bravery;
    record->initialReflexes = record->reflexes;
    record->initialActionPoints = record->actionPoints;
    record->initialResilience = record->resilience;
    EquipmentSet& kit = record->carried;
    kit.hand1 = SetupItem(entry.name, entry.primaryWeapon);
    kit.hand2 = IsTwoHandedWeapon(kit.hand1.get()) ? kit.hand1 : SetupItem(entry.name, entry.secondaryWeapon);
    kit.armour = std::dynamic_pointer_cast<Armour>(SetupItem(entry.name, entry.armour));
    for (const bool belt : {true, false})
    {
        std::vector<SlotItem>& grid = belt ? kit.belt : kit.backpack;
        for (const str& name : belt ? entry.beltItems : entry.backpackItems)
        {
            std::shared_ptr<Equipable> item = SetupItem(entry.name, name);
            if (!item)
                continue;
            const TPoint cell = SoldierEquipView::FindFreeKitCell(grid, belt, item->GetSize());
            if (cell.x < 0)
                LogWrite(str::Format("Unit creation: %s has no room for \"%s\" of his level set-up; it is left out.",
                                     entry.name.CStr(), name.CStr()));
            else
                grid.push_back(SlotItem{cell.x, cell.y, std::move(item)});
        }
    }
    return record;
}

// The squad's side of unit creation for one battle: the start areas, then each unit created, equipped and
// placed in turn. Every draw comes from the combat window's generator, in creation order.
class SquadPlacer
{
public:
    SquadPlacer(CCombatWindow& window, CPlayerControl& player) : m_window(window), m_player(player) {}

    void SetUpStartAreas();
    void CreateSetupSoldiers(const std::vector<tSetupSoldier>& soldiers);
    void CreateSquad(const Airplane& craft, bool withSoldiers);

private:
    bool UsesStartGroups() const;
    int32_t DrawFacing() { return RandomIntInRange(m_window.GetRandom(), 0, kLastFacing); }
    // A battle weapon of the campaign item, unprimed; null for no weapon or one the battle does not know.
    CWeapon* MakeWeapon(const Equipable* item);
    // The record's item by name: a weapon definition, else a weapon-like equipment definition.
    CWeapon* MakeSetupWeapon(const str& name);
    void CreateSquadSoldier(const Airplane& craft, Soldier& soldier);
    void CreateSquadVehicle(const Airplane& craft, Vehicle& vehicle);
    // The next tile of the first group left: a one-tile group gives its tile and is dropped, a larger one a
    // drawn tile that it loses. False once every group is used up.
    bool TakeGroupTile(tStartGroups& groups, TPoint& tile);
    bool TakeSoldierGroupTile(TPoint& tile);
    bool TakeVehicleGroupTile(const CVehicle& vehicle, TPoint& tile);
    // A random free tile for the unit in the columns and rows; an empty or one-tile range stands for the
    // whole map. Tiles other units hold are refused; a free tile the preference takes comes first.
    bool FindFallbackTile(const ICombatObject& unit, int32_t firstColumn, int32_t firstRow,
                          int32_t lastColumn, int32_t lastRow, TPoint& tile,
                          const CCombatWindow::tTilePredicate& preferred = nullptr);
    bool FindSoldierFallbackTile(const ICombatObject& unit, TPoint& tile);
    bool FindVehicleFallbackTile(const ICombatObject& unit, TPoint& tile);
    // Whether the unit may stand at the tile of level 0 now: inside the map, its footprint open and nobody
    // else there.
    bool IsFreeFor(const ICombatObject& unit, const TPoint& tile) const;
    // Stands the unit on level 0, holding the cells it covers.
    void Place(ICombatObject& unit, const TPoint& tile, int32_t facing);
    // A unit without a place leaves the side again.
    void Discard(ICombatObject* unit);

    CCombatWindow& m_window;
    CPlayerControl& m_player;
    tStartGroups m_soldierGroups;
    tStartGroups m_vehicleGroups;
    tSeatTransform m_transform;
    int32_t m_soldiersMade = 0;
    int32_t m_vehiclesMade = 0;
};

bool SquadPlacer::UsesStartGroups() const
{
    return m_window.tilesetIndex == kTilesetAlienBase || m_window.tilesetIndex == kTilesetPlayerBase;
}

void SquadPlacer::SetUpStartAreas()
{
    const CBattleMap* map = m_window.battleMap.get();
    if (UsesStartGroups())
    {
        const std::array<int8_t, 4>& area = m_window.dropshipArea;
        for (int32_t y = area[1]; map && y < area[1] + area[3]; ++y)
        {
            for (int32_t x = area[0]; x < area[0] + area[2]; ++x)
            {
                if (!map->IsInside(0, x, y))
                    continue;
                const tMapCell& cell = map->GetCell(0, y, x);
                if (cell.spawnPoint >= 0)
                    m_soldierGroups[cell.spawnPoint].emplace_back(x, y);
                if (cell.vehicleSpawnPoint >= 0)
                    m_vehicleGroups[cell.vehicleSpawnPoint].emplace_back(x, y);
            }
        }
        return;
    }
    m_transform = TransformForOrientation(m_window.dropshipOrientation);
    TPoint low(INT_MAX, INT_MAX);
    TPoint high(INT_MIN, INT_MIN);
    for (int32_t y = 0; map && y < map->height; ++y)
    {
        for (int32_t x = 0; x < map->width; ++x)
        {
            if (!map->IsInside(0, x, y) || map->GetCell(0, y, x).spawnPoint < 0)
                continue;
            low = TPoint(std::min(low.x, x), std::min(low.y, y));
            high = TPoint(std::max(high.x, x), std::max(high.y, y));
            m_transform.hasStartCells = true;
        }
    }
    if (m_transform.hasStartCells)
    {
        m_transform.origin = low;
        m_transform.extent = TPoint(high.x - low.x, high.y - low.y);
    }
}

CWeapon* SquadPlacer::MakeWeapon(const Equipable* item)
{
    CWeapon* weapon = m_window.CreateWeaponFromEquipment(item);
    if (weapon)
        weapon->SetTimer(kTimerCleared);
    return weapon;
}

CWeapon* SquadPlacer::MakeSetupWeapon(const str& name)
{
    const Game* game = GetCurrentGame();
    if (!game || name.IsEmpty())
        return nullptr;
    const Weapon* definition = game->FindWeapon(name);
    if (!definition)
        definition = game->FindEquipment(name);
    return MakeWeapon(definition);
}

void SquadPlacer::CreateSetupSoldiers(const std::vector<tSetupSoldier>& soldiers)
{
    for (const tSetupSoldier& record : soldiers)
    {
        // Six draws in this order: accuracy, strength, bravery, reflexes, action points, hit points.
        auto draw = [this]
        { return kSetupStatBase + RandomIntInRange(m_window.GetRandom(), 0, kSetupStatSpread); };
        tCharacterStats stats;
        stats.accuracy = static_cast<float>(draw()) / kSquadPercent;
        stats.strength = static_cast<float>(draw()) / kSquadPercent;
        stats.bravery = draw();
        stats.reflexes = draw();
        stats.actionPoints = draw();
        stats.hitPoints = draw();
        stats.size = 1;
        stats.abilities = kNoArmourName;
        CWeapon* primary = MakeSetupWeapon(record.primaryWeapon);
        CWeapon* secondary = MakeSetupWeapon(record.secondaryWeapon);
        std::unique_ptr<Soldier> kit =
            MakeSetupRecord(record, stats, static_cast<int32_t>(m_window.setupSoldierRecords.size()));

        BattleMutexGuard guard;
        CHumanCharacter* unit =
            m_player.AddSoldier(stats, record.name, kit.get(), record.armour, nullptr, PropsOf(primary));
        unit->SetArmourByName(record.armour, false);
        unit->PutItemInHand(primary, 1, false);
        unit->PutItemInHand(secondary, 0, false);
        TPoint tile;
        if (!(UsesStartGroups() && TakeSoldierGroupTile(tile)) && !FindSoldierFallbackTile(*unit, tile))
        {
            Discard(unit);
            continue;
        }
        Place(*unit, tile, DrawFacing());
        kit->battleUnit = unit;
        m_window.setupSoldierRecords.push_back(std::move(kit));
    }
}

void SquadPlacer::CreateSquad(const Airplane& craft, bool withSoldiers)
{
    if (IsBaseDefenceCraft(craft))
    {
        if (!DefendedBase(craft))
            return;
        for (Soldier* soldier : SquadSoldiers(craft))
        {
            if (soldier && withSoldiers)
                CreateSquadSoldier(craft, *soldier);
        }
        for (Vehicle* vehicle : SquadVehicles(craft))
        {
            if (vehicle)
                CreateSquadVehicle(craft, *vehicle);
        }
        return;
    }
    for (const BoardingEntry& entry : craft.bay)
    {
        if (entry.soldier && withSoldiers)
            CreateSquadSoldier(craft, *entry.soldier);
        if (entry.vehicle)
            CreateSquadVehicle(craft, *entry.vehicle);
    }
}

void SquadPlacer::CreateSquadSoldier(const Airplane& craft, Soldier& soldier)
{
    if (m_soldiersMade >= kSquadSoldierLimit || soldier.recoveringHitPoints <= 0)
        return;
    const Armour* armour = soldier.carried.armour && soldier.carried.armour->kind == Equipable::kArmour
                               ? soldier.carried.armour.get()
                               : nullptr;
    const str armourName = armour ? armour->name : str(kNoArmourName);
    tCharacterStats stats;
    stats.accuracy = static_cast<float>(soldier.GetAccuracy()) / kSquadPercent;
    stats.strength = static_cast<float>(soldier.GetStrength()) / kSquadPercent;
    stats.bravery = soldier.GetBravery();
    stats.reflexes = soldier.GetReflexes();
    stats.size = 1;
    stats.hitPoints = soldier.recoveringHitPoints;
    stats.actionPoints = soldier.GetActionPointsAfterWeight();
    stats.abilities = armourName;

    const Equipable* hand1 = soldier.carried.hand1.get();
    CWeapon* primary = IsWeaponItem(hand1) ? MakeWeapon(hand1) : nullptr;
    const bool twoHanded = IsTwoHanded(primary);
    CWeapon* secondary = nullptr;
    CWeapon* shield = nullptr;
    if (!g_squadShieldSwitchRead)
    {
        g_squadShieldSwitchRead = true;
        const CConfig* config = CConfig::GetInstance();
        g_squadShieldPending = config && config->shieldEquip;
    }
    if (g_squadShieldPending)
    {
        if (!twoHanded)
        {
            g_squadShieldPending = false;
            shield = new CWeapon(str(kCombatShieldName));
            if (!shield->props)
            {
                delete shield;
                shield = nullptr;
            }
        }
    }
    else if (!twoHanded && IsWeaponItem(soldier.carried.hand2.get()))
    {
        secondary = MakeWeapon(soldier.carried.hand2.get());
    }
    if (m_window.tilesetIndex == kTilesetPlayerBase && !primary && !shield)
    {
        const Game* game = GetCurrentGame();
        primary = game ? MakeWeapon(game->FindWeapon(str(kBaseDefenceRifleName))) : nullptr;
    }
    const str unitName = soldier.GetCallsign().IsEmpty() ? soldier.GetName() : soldier.GetCallsign();

    BattleMutexGuard guard;
    CHumanCharacter* unit = m_player.AddSoldier(stats, unitName, &soldier, armour ? armourName : str(),
                                                PropsOf(shield), PropsOf(primary));
    const GameConfig& config = GetCurrentConfig();
    const int32_t bonus =
        soldier.rankPoints >= config.soldierRanks[kHitPointBonusRank].rankPoints ? kRankHitPointBonus : 0;
    unit->hitPoints = std::min(soldier.GetResilience(), soldier.recoveringHitPoints + bonus);
    unit->SetArmourByName(armourName, false);
    unit->PutItemInHand(primary, 1, false);
    unit->PutItemInHand(shield ? shield : secondary, 0, false);
    unit->rank = CGroundCombat::GetRankIndex(soldier.rankPoints);
    for (std::vector<SlotItem>* list : {&soldier.carried.belt, &soldier.carried.backpack})
    {
        for (SlotItem& slot : *list)
            slot.bodyOfUnit = SlotItem::kNoUnit;
    }
    TPoint tile;
    int32_t facing = m_transform.facing;
    if (UsesStartGroups())
    {
        if (!TakeSoldierGroupTile(tile) && !FindSoldierFallbackTile(*unit, tile))
        {
            Discard(unit);
            return;
        }
        facing = DrawFacing();
    }
    else
    {
        tile = m_transform.Apply(craft.GetSoldierCell(&soldier));
        // A seat off the map or taken already (a vehicle's footprint reaches past its bay cells) falls back
        // to a free tile of the landing zone.
        if (!IsFreeFor(*unit, tile) && !FindSoldierFallbackTile(*unit, tile))
        {
            Discard(unit);
            return;
        }
    }
    Place(*unit, tile, facing);
    ++m_soldiersMade;
    soldier.battleUnit = unit;
    unit->carriedLoad = soldier.GetCarriedWeight();
}

void SquadPlacer::CreateSquadVehicle(const Airplane& craft, Vehicle& vehicle)
{
    if (m_vehiclesMade >= kSquadVehicleLimit || vehicle.hitPoints < 1)
        return;
    tVehicleStats stats;
    stats.baseAP = vehicle.actionPoints;
    stats.baseHitPoints = vehicle.hitPoints;
    stats.accuracy = static_cast<float>(vehicle.type.accuracy) / kSquadPercent;
    stats.reflexes = vehicle.type.reflexes;
    stats.auxFactor = kVehicleAuxFactor;
    stats.heavyStat = vehicle.type.heavy ? 1 : 0;
    stats.size = std::max(vehicle.type.gcWidth, 1);
    const str unitName = vehicle.callsign.IsEmpty() ? vehicle.name : vehicle.callsign;

    BattleMutexGuard guard;
    CVehicle* unit = m_player.AddVehicle(stats, unitName, vehicle.type.GetName(), vehicle.primaryWeapon);
    unit->hitPoints = vehicle.hitPoints;
    unit->UpdateSpriteSet();
    unit->CreateShadow();
    unit->SetWeapon(0, vehicle.primaryWeapon);
    unit->SetWeapon(1, vehicle.secondaryWeapon);
    if (const CVehicleProps* types = CVehicleProps::GetInstance())
    {
        if (const tVehicleProps* props = types->Find(unit->typeName))
        {
            unit->SetArmour(props->armour);
            unit->engineSound = props->engineSound;
        }
    }
    if (const Game* game = GetCurrentGame())
    {
        for (CWeapon* weapon : unit->weapons)
        {
            const Weapon* definition = weapon ? game->FindWeapon(weapon->GetName()) : nullptr;
            if (definition)
                weapon->SetAmmoCount(definition->clipRounds);
        }
    }
    TPoint tile;
    int32_t facing = m_transform.facing;
    if (UsesStartGroups())
    {
        if (!TakeVehicleGroupTile(*unit, tile) && !FindVehicleFallbackTile(*unit, tile))
        {
            Discard(unit);
            return;
        }
        facing = DrawFacing();
    }
    else
    {
        const int32_t half = stats.size / 2;
        const TPoint seat = craft.GetVehicleCell(&vehicle);
        tile = m_transform.Apply(TPoint(seat.x + half, seat.y + half));
        if (!IsFreeFor(*unit, tile) && !FindVehicleFallbackTile(*unit, tile))
        {
            Discard(unit);
            return;
        }
    }
    Place(*unit, tile, facing);
    ++m_vehiclesMade;
    unit->campaignVehicle = &vehicle;
}

bool SquadPlacer::TakeGroupTile(tStartGroups& groups, TPoint& tile)
{
    while (!groups.empty())
    {
        std::vector<TPoint>& group = groups.begin()->second;
        if (group.size() < 2)
        {
            const bool any = !group.empty();
            if (any)
                tile = group.front();
            groups.erase(groups.begin());
            if (any)
                return true;
            continue;
        }
        const int32_t last = static_cast<int32_t>(group.size()) - 1;
        const auto index = static_cast<size_t>(RandomIntInRange(m_window.GetRandom(), 0, last));
        tile = group[index];
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }
    return false;
}

bool SquadPlacer::TakeSoldierGroupTile(TPoint& tile)
{
    // A start tile another unit stands on already (a vehicle's footprint may cover one) is passed over.
    while (TakeGroupTile(m_soldierGroups, tile))
    {
        const tMoveLevel* grid = m_window.movementGrid ? m_window.movementGrid->GetLevel(0) : nullptr;
        if (!grid || !grid->IsInside(tile.x, tile.y) || !grid->Cell(tile.x, tile.y).occupant)
            return true;
    }
    return false;
}

bool SquadPlacer::TakeVehicleGroupTile(const CVehicle& vehicle, TPoint& tile)
{
    while (TakeGroupTile(m_vehicleGroups, tile))
    {
        if (IsFreeFor(vehicle, tile))
            return true;
    }
    return false;
}

bool SquadPlacer::IsFreeFor(const ICombatObject& unit, const TPoint& tile) const
{
    CMovementGrid* grid = m_window.movementGrid.get();
    const CBattleMap* map = m_window.battleMap.get();
    if (!grid || !map || !map->IsInside(0, tile.x, tile.y))
        return false;
    if (unit.isVehicle)
        return grid->CanUnitFit(&unit, 0, tile.x, tile.y) &&
               !grid->GetFootprintCells(&unit, 0, tile.x, tile.y);
    return m_window.IsTilePassable(0, tile.x, tile.y, unit.GetSize(), true);
}

bool SquadPlacer::FindFallbackTile(const ICombatObject& unit, int32_t firstColumn, int32_t firstRow,
                                   int32_t lastColumn, int32_t lastRow, TPoint& tile,
                                   const CCombatWindow::tTilePredicate& preferred)
{
    const bool empty = lastColumn < firstColumn || lastRow < firstRow;
    const bool oneTile = firstColumn == lastColumn && firstRow == lastRow;
    if (empty || oneTile)
        firstColumn = firstRow = lastColumn = lastRow = 0;
    const CCombatWindow::tTilePredicate free = [this, &unit](int32_t column, int32_t row)
    { return IsFreeFor(unit, TPoint(column, row)); };
    const CCombatWindow::tTilePredicate freeAndPreferred = [&](int32_t column, int32_t row)
    { return free(column, row) && preferred(column, row); };
    if ((preferred &&
         m_window.FindFreeTile(unit.GetSize(), firstColumn, firstRow, lastColumn, lastRow, freeAndPreferred, tile)) ||
        m_window.FindFreeTile(unit.GetSize(), firstColumn, firstRow, lastColumn, lastRow, free, tile))
        return true;
    LogWrite(
        str::Format("Unit creation: no free tile for %s; it stays out of the battle.", unit.name.CStr()));
    return false;
}

// The dropship's area also holds its hull and the ground about it: a unit put there would stand outside the
// landing zone and be left behind by a squad that leaves at once. A soldier takes a free seat first (the
// vehicle points stay free for the vehicles, made after the soldiers), a vehicle a free place of the zone.
bool SquadPlacer::FindSoldierFallbackTile(const ICombatObject& unit, TPoint& tile)
{
    const std::array<int8_t, 4>& area = m_window.dropshipArea;
    const CBattleMap* map = m_window.battleMap.get();
    const CCombatWindow::tTilePredicate seat = [map](int32_t column, int32_t row)
    { return map && map->IsInside(0, column, row) && map->GetCell(0, row, column).spawnPoint > 0; };
    return FindFallbackTile(unit, area[0], area[1] + 1, area[0] + area[2] - 2, area[1] + area[3] - 1, tile, seat);
}

bool SquadPlacer::FindVehicleFallbackTile(const ICombatObject& unit, TPoint& tile)
{
    const std::array<int8_t, 4>& area = m_window.dropshipArea;
    const CBattleMap* map = m_window.battleMap.get();
    const CCombatWindow::tTilePredicate inZone = [map, &unit](int32_t column, int32_t row)
    { return map && map->IsInLandingZone(0, TPoint(column, row), unit.GetSize()); };
    return FindFallbackTile(unit, area[0], area[1], area[0] + area[2] - 1, area[1] + area[3], tile, inZone);
}

void SquadPlacer::Place(ICombatObject& unit, const TPoint& tile, int32_t facing)
{
    unit.SetPosition(0, tile);
    // A unit made at the tile it is put on does not move, so its cells are claimed here.
    unit.SetOccupiedTiles(0, tile, true);
    unit.SetFacing(facing);
}

void SquadPlacer::Discard(ICombatObject* unit)
{
    auto drop = [unit](auto& list) { list.erase(std::remove(list.begin(), list.end(), unit), list.end()); };
    drop(m_player.units);
    drop(m_player.characters);
    drop(m_player.vehicles);
    delete unit;
}
} // namespace

int32_t CGroundCombat::GetRankIndex(int32_t rankPoints)
{
    const GameConfig& config = GetCurrentConfig();
    int32_t index = 0;
    for (int32_t rank = 0; rank < kRankCount; ++rank)
    {
        if (rankPoints >= config.soldierRanks[rank].rankPoints)
            index = rank;
    }
    return index;
}

void CGroundCombat::ResetShieldHandOut()
{
    g_squadShieldSwitchRead = false;
    g_squadShieldPending = false;
}

void CGroundCombat::InitUnits()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!window || !player)
    {
        LogWrite("Unit creation: the battle has no combat window or player's side; no units were made.");
        return;
    }
    SquadPlacer squad(*window, *player);
    squad.SetUpStartAreas();
    const bool setupSoldiers = window->levelSetupPresent && !window->levelSetup.soldiers.empty();
    if (setupSoldiers)
        squad.CreateSetupSoldiers(window->levelSetup.soldiers);
    if (const Airplane* craft = m_mission ? m_mission->craft : nullptr)
        squad.CreateSquad(*craft, !setupSoldiers);
    InitAIUnits();
    CAIControl* ai = CAIControl::GetInstance();
    if (ai)
        ai->ProcessPendingAdditions();
    player->StartBattleMorale();
    if (ai)
        ai->ResetUnitsMorale();
}

} // namespace Skarvelans
