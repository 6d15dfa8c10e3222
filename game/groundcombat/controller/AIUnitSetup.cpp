/*
 * Creates the computer-run units of a battle and puts them on the map. CreateUnits copies the
 * window's spawn lists, then builds units from the level set-up or the mission's crew through
 * CreateListedUnit, and adds civilians and friendly units of the mission type. Each unit is made
 * by the AI control, given a tile by PlaceAlien, PlaceCivilian or PlaceFriendly, and then set down
 * by PutOnTile or removed by DropUnplaced. The copied lists are shared by the whole run and shrink
 * or advance as tiles are taken. CreateRisingUnit works apart from this, for a single unit on a
 * given tile.
 */
#include "game/groundcombat/controller/AIUnitSetup.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/model/Ammo.h"
#include "game/model/Weapon.h"

#include <string>
#include <utility>

namespace Skarvelans
{

namespace
{
constexpr const char* kDeadMarker = "_DEAD";
constexpr char kIdSeparator = '_';
constexpr const char* kDroneRacePart = "drone";
constexpr const char* kUnnamedAlien = "AI character %i";
constexpr const char* kCivilianName = "Civilian %u";
constexpr const char* kFriendlyName = "Friendly AI %u";
constexpr const char* kRisingUnitName = "AI %i";
constexpr const char* kNonCombatantRace = "Human";
constexpr const char* kNonCombatantRank = "NonCombatant";
// The squad's landing zone is kept free of AI units this many tiles around.
constexpr int32_t kLandingZoneMargin = 5;
constexpr int32_t kFacingCount = 8;
constexpr int32_t kTickerDrawMax = 100;
constexpr float kAIUnitPercent = 100.0f;
constexpr int32_t kPrimarySlot = 1;
constexpr int32_t kSecondarySlot = 0;
// Who brought an item into the battle (IItem::originMark).
constexpr int32_t kOriginAIUnit = 1;
constexpr int32_t kOriginFriendlyWeapon = 2;
// Units rising during a battle hunt the player's side.
constexpr int32_t kRisingUnitRole = CAIControl::kRoleAggressive;

// The neighbours of a tile in the order they are tried: the four sides, then the corners.
constexpr KW50::TPoint kNeighbourSteps[] = {{-1, 0},  {0, -1}, {1, 0},  {0, 1},
                                            {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// The count must be at least 1, since 0 would ask for a number between 0 and -1; the callers test
// for empty lists first.
int32_t DrawBelow(KW50::TMersenneTwister& random, size_t count)
{
    return RandomIntInRange(random, 0, static_cast<int32_t>(count) - 1);
}

bool ContainsNoCase(const KW50::str& text, const char* part)
{
    // Find gives the position of the match, so 0 is a hit at the very start and a negative result
    // means the part is absent.
    return text.Find(KW50::str(part), KW50::TStrFlags(KW50::kStrIgnoreCase)) >= 0;
}

// Areas are stored as left, top, width and height; one without width or height counts as absent.
bool HasArea(const std::array<int8_t, 4>& area)
{
    return area[2] >= 1 && area[3] >= 1;
}
} // namespace

bool CAlienPosPred::Accepts(int32_t x, int32_t y) const
{
    for (const KW50::TRect& rect : excluded)
    {
        if (rect.Contains(KW50::TPoint(x, y)))
            return false;
    }
    return true;
}

// Splits an id of the form race_rank_role with an optional dead marker at the end. The marker
// begins with the separator, so the separator search can land on it. "Rank" and "Rank_DEAD" carry
// no race and take the crew's; "Race_Rank_DEAD" has its second separator at the marker and so no
// role; "Race_Rank_Role_DEAD" has separators at 4 and 9 and the marker at 14, which leaves the
// four letters from 10 on as the role.
tAIUnitEntry ParseCrewUnitId(const KW50::str& crewRace, const KW50::str& unitId)
{
    const std::string id = unitId.CStr();
    const size_t dead = id.rfind(kDeadMarker);
    const size_t first = id.find(kIdSeparator);
    tAIUnitEntry entry;
    entry.dead = dead != std::string::npos;
    if (first == std::string::npos || first == dead)
    {
        entry.race = crewRace;
        // When there is no separator, first is npos and substr returns the whole id.
        entry.rank = id.substr(0, first).c_str();
        return entry;
    }
    entry.race = id.substr(0, first).c_str();
    const size_t second = id.find(kIdSeparator, first + 1);
    if (second == std::string::npos)
    {
        entry.rank = id.substr(first + 1).c_str();
        return entry;
    }
    entry.rank = id.substr(first + 1, second - first - 1).c_str();
    // If the second separator is where the marker starts, what follows is the marker and not a
    // role.
    if (second != dead)
    {
        // The marker, when there is one, begins at or after the second separator.
        const size_t roleEnd = dead == std::string::npos ? id.size() : dead;
        entry.roleName = id.substr(second + 1, roleEnd - second - 1).c_str();
    }
    return entry;
}

// The copies of the battle's spawn lists that one set-up uses up, with the exclusion rules.
struct CAIUnitSetup::tPlacementLists
{
    CAlienPosPred alienPredicate;
    CCivilianPosPred civilianPredicate;
    std::vector<KW50::TPoint> alienEntryTiles;
    // The used counters split a list in two: entries before the counter have been used in this
    // set-up, entries from it on can still be drawn.
    size_t alienEntryUsed = 0;
    // Living and dead units take their marked cells from lists of their own.
    std::vector<CCombatWindow::tLevelTile> targetTiles[2];
    std::vector<CCombatWindow::tLevelTile> commandRoomTiles[2];
    std::vector<KW50::TPoint> alienSpawnTiles;
    std::vector<KW50::TPoint> civilianSpawnTiles;
    std::vector<KW50::TPoint> friendlyAISpawnTiles;
    std::vector<KW50::TPoint> droneSpawnTiles;
    size_t alienSpawnUsed = 0;
    size_t civilianSpawnUsed = 0;
    size_t friendlyAISpawnUsed = 0;
    size_t droneSpawnUsed = 0;
    std::map<int32_t, std::vector<KW50::TPoint>> alienIdTiles;
    // Counts per alien id; an id that is drawn for the first time starts at 0.
    std::map<int32_t, size_t> alienIdUsed;
};

CAIUnitSetup::CAIUnitSetup(CCombatWindow& window, CAIControl& ai, float factor, float alienTicker)
    : m_window(window), m_ai(ai), m_factor(factor), m_alienTicker(alienTicker)
{
}

// Turns the two areas into rectangles with left, top, right and bottom, widening just the landing
// zone. A dropship at 10, 20 that is 4 wide and 6 high gives 5, 15, 19, 31 with the margin of 5.
CAlienPosPred CAIUnitSetup::ExcludeLandingZoneAndUfo(const std::array<int8_t, 4>& dropshipArea,
                                                     const std::array<int8_t, 4>& ufoArea)
{
    const KW50::TRect landingZone(dropshipArea[0] - kLandingZoneMargin, dropshipArea[1] - kLandingZoneMargin,
                                  dropshipArea[0] + dropshipArea[2] + kLandingZoneMargin,
                                  dropshipArea[1] + dropshipArea[3] + kLandingZoneMargin);
    const KW50::TRect ufo(ufoArea[0], ufoArea[1], ufoArea[0] + ufoArea[2], ufoArea[1] + ufoArea[3]);
    return CAlienPosPred(landingZone, ufo);
}

float CAIUnitSetup::DifficultyFactor(int32_t difficulty)
{
    // A difficulty outside the table gives the neutral factor 1, which leaves hit points
    // unchanged.
    if (difficulty < 0 || difficulty >= kDifficultyCount)
        return 1.0f;
    return GetCurrentConfig().alienAttribute[difficulty];
}

// --- Placement ---

bool CAIUnitSetup::IsFree(int32_t level, int32_t x, int32_t y, int32_t size)
{
    return m_window.IsTilePassable(level, x, y, size, true);
}

// Appends up to eight tiles around the given one. The tile itself is not among them, so a caller
// that would also accept it must test it separately.
void CAIUnitSetup::CollectFreeNeighbours(int32_t level, const KW50::TPoint& tile,
                                         const IFreeCharacterPosPred* predicate, int32_t size,
                                         std::vector<KW50::TPoint>& neighbours)
{
    const CBattleMap* map = m_window.battleMap.get();
    if (!map)
        return;
    for (const KW50::TPoint& step : kNeighbourSteps)
    {
        const KW50::TPoint next(tile.x + step.x, tile.y + step.y);
        // Neighbours off the map are dropped first, so that the passability test is not asked
        // about them.
        if (!map->IsInside(level, next.x, next.y))
            continue;
        if (IsFree(level, next.x, next.y, size) && (!predicate || predicate->Accepts(next.x, next.y)))
            neighbours.push_back(next);
    }
}

// Replaces the tile with a random free neighbour; when there is none it returns false and the tile
// is unchanged.
bool CAIUnitSetup::PickFreeNeighbour(KW50::TPoint& tile, int32_t level,
                                     const IFreeCharacterPosPred* predicate, int32_t size)
{
    std::vector<KW50::TPoint> neighbours;
    CollectFreeNeighbours(level, tile, predicate, size, neighbours);
    if (neighbours.empty())
        return false;
    tile = neighbours[static_cast<size_t>(DrawBelow(m_window.GetRandom(), neighbours.size()))];
    return true;
}

// Draws an unused spawn point and places the unit on a free tile beside it, not on the point
// itself. Used points are swapped to the front: in A, B, C, D with one used, drawing C gives A, C,
// B, D and two used. Once the counter reaches the list's size the search fails and the caller
// tries elsewhere.
bool CAIUnitSetup::TakeRandomSpawnPoint(std::vector<KW50::TPoint>& points, size_t& used,
                                        const IFreeCharacterPosPred* predicate, int32_t size,
                                        KW50::TPoint& tile)
{
    while (used < points.size())
    {
        const auto index = static_cast<size_t>(RandomIntInRange(
            m_window.GetRandom(), static_cast<int32_t>(used), static_cast<int32_t>(points.size()) - 1));
        KW50::TPoint next = points[index];
        if (PickFreeNeighbour(next, 0, predicate, size))
        {
            tile = next;
            std::swap(points[index], points[used]);
            ++used;
            return true;
        }
        // A point without a free neighbour is removed for good. Its index is never below the
        // counter, so the used entries keep their places, and the shrinking list ends the loop.
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return false;
}

bool CAIUnitSetup::TakeAlienIdPoint(int32_t alienId, KW50::TPoint& tile, int32_t size,
                                    std::map<int32_t, std::vector<KW50::TPoint>>& groups,
                                    std::map<int32_t, size_t>& usedCounts)
{
    const auto group = groups.find(alienId);
    if (group == groups.end())
        return false;
    // Points bound to an alien id are taken without a predicate, so the landing zone and the UFO
    // are not excluded for them.
    return TakeRandomSpawnPoint(group->second, usedCounts[alienId], nullptr, size, tile);
}

bool CAIUnitSetup::TakeRandomMarkedPoint(std::vector<CCombatWindow::tLevelTile>& points, int32_t size,
                                         int32_t& level, KW50::TPoint& tile)
{
    while (!points.empty())
    {
        const auto index = static_cast<size_t>(DrawBelow(m_window.GetRandom(), points.size()));
        const CCombatWindow::tLevelTile point = points[index];
        // The point is removed before it is tested, so it is not offered again whether or not the
        // unit fits there.
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
        KW50::TPoint next(point.x, point.y);
        // The marked tile itself comes first and a neighbour on the same level second. If the tile
        // is free, the neighbour search is skipped and next still holds the tile.
        if (IsFree(point.level, point.x, point.y, size) ||
            PickFreeNeighbour(next, point.level, nullptr, size))
        {
            level = point.level;
            tile = next;
            return true;
        }
    }
    return false;
}

bool CAIUnitSetup::TakeRandomFreeTile(std::vector<KW50::TPoint>& tiles, size_t& used, int32_t size,
                                      KW50::TPoint& tile)
{
    while (used < tiles.size())
    {
        const auto index = static_cast<size_t>(RandomIntInRange(
            m_window.GetRandom(), static_cast<int32_t>(used), static_cast<int32_t>(tiles.size()) - 1));
        // The drawn tile moves into the used part before the test, so it is tried once per set-up
        // and an occupied one is not drawn again. Unlike the spawn points, no neighbour is tried.
        std::swap(tiles[index], tiles[used]);
        const KW50::TPoint next = tiles[used];
        ++used;
        if (IsFree(0, next.x, next.y, size))
        {
            tile = next;
            return true;
        }
    }
    return false;
}

bool CAIUnitSetup::FindFreeMapTile(int32_t size, const IFreeCharacterPosPred& predicate, KW50::TPoint& tile)
{
    // FindFreeTile itself asks only whether the ground can be stood on; occupied tiles are refused here.
    auto accepts = [&](int32_t column, int32_t row)
    { return predicate.Accepts(column, row) && IsFree(0, column, row, size); };
    return m_window.FindFreeTile(size, 0, 0, 0, 0, accepts, tile);
}

// --- Units ---

tCharacterStats CAIUnitSetup::MakeStats(const AIUnitProps& props, float hitPointFactor)
{
    tCharacterStats stats;
    // The unit data gives percentages and the stats want fractions: an accuracy of 65 becomes
    // 0.65.
    stats.accuracy = static_cast<float>(props.accuracy) / kAIUnitPercent;
    stats.strength = static_cast<float>(props.strength) / kAIUnitPercent;
    stats.bravery = props.bravery;
    stats.reflexes = props.reflexes;
    stats.size = props.pathWidth;
    // The product is cut down to a whole number. With a resilience of 50 and a difficulty factor
    // of 1.25 an alien gets 62 hit points, while a caller passing 2 - 1.25 = 0.75 gets 37.
    stats.hitPoints = static_cast<int32_t>(static_cast<float>(props.resilience) * hitPointFactor);
    stats.actionPoints = props.actionPoints;
    stats.abilities = props.abilities;
    stats.crouchDisabled = props.crouchDisabled ? 1 : 0;
    return stats;
}

const AIEquipmentSet* CAIUnitSetup::DrawEquipmentSet(const AIUnitProps& props)
{
    // Null stands for a unit type without equipment sets; Equip accepts it. Otherwise the pointer
    // leads into the properties and is valid as long as they are.
    if (props.equipmentSets.empty())
        return nullptr;
    return &props.equipmentSets[static_cast<size_t>(
        DrawBelow(m_window.GetRandom(), props.equipmentSets.size()))];
}

// Equips one hand by name, marks the item's origin and, for the AI's own units, fills the weapon
// according to its definition. If the hand is empty afterwards there is nothing to mark and the
// method ends.
void CAIUnitSetup::EquipHand(CAICharacter& unit, int32_t slot, const KW50::str& weaponName, int32_t origin)
{
    unit.EquipItemByName(slot, weaponName, false);
    IItem* item = unit.handItems[static_cast<size_t>(slot)];
    if (!item)
        return;
    item->originMark = origin;
    // A friendly unit's weapon keeps the clip it was made with.
    if (origin != kOriginAIUnit)
        return;
    const Game* game = GetCurrentGame();
    const Weapon* definition = game ? game->FindWeapon(weaponName) : nullptr;
    // Weapons are searched first and equipment second, the same order as in MakeCarriedItem, so a
    // name present in both means the weapon in either place.
    if (!definition && game)
        definition = game->FindEquipment(weaponName);
    // Items that are not weapons fail the cast and keep their own state.
    if (auto* weapon = dynamic_cast<CWeapon*>(item); weapon && definition)
        weapon->SetAmmoCount(definition->clipRounds);
}

IItem* CAIUnitSetup::MakeCarriedItem(const KW50::str& name)
{
    const Game* game = GetCurrentGame();
    if (!game)
        return nullptr;
    if (const Weapon* weapon = game->FindWeapon(name))
        return m_window.CreateWeaponFromEquipment(weapon);
    if (const Weapon* equipment = game->FindEquipment(name))
        return m_window.CreateWeaponFromEquipment(equipment);
    if (const Ammo* ammo = game->FindAmmo(name))
        return CCombatWindow::MakeClipItem(*ammo);
    // A name found in none of the three tables gives null, which Equip skips, so the belt and
    // backpack lists receive no null entries.
    return nullptr;
}

void CAIUnitSetup::Equip(CAICharacter& unit, const AIEquipmentSet* set)
{
    // An empty set stands in for a missing one, so that both hands go through the same steps and
    // the carried lists gain nothing.
    const AIEquipmentSet none;
    const AIEquipmentSet& equipment = set ? *set : none;
    EquipHand(unit, kPrimarySlot, equipment.primaryWeapon, kOriginAIUnit);
    EquipHand(unit, kSecondarySlot, equipment.secondaryWeapon, kOriginAIUnit);
    auto carry = [&](const std::vector<KW50::str>& names, std::vector<IItem*>& list)
    {
        for (const KW50::str& name : names)
        {
            if (IItem* item = MakeCarriedItem(name))
            {
                item->originMark = kOriginAIUnit;
                list.push_back(item);
            }
        }
    };
    carry(equipment.beltItems, unit.beltItems);
    carry(equipment.backpackItems, unit.backpackItems);
}

// Sets the unit on its tile first and then either lays it down dead or turns it. The facing has no
// effect on a dead unit.
void CAIUnitSetup::PutOnTile(CAICharacter& unit, int32_t level, const KW50::TPoint& tile, bool dead,
                             int32_t facing)
{
    // A new unit stands at its default place, where SetPosition changes nothing: it must still occupy it.
    if (!unit.SetPosition(level, tile))
        unit.SetOccupiedTiles(level, tile, true);
    if (dead)
        unit.PlaceDead();
    else
        unit.SetFacing(facing);
}

void CAIUnitSetup::DropUnplaced(CAICharacter* unit)
{
    // The name is read before the unit is given up; callers must not use the pointer after this
    // method.
    KW50::LogWrite(KW50::str::Format("Unit creation: no free tile for \"%s\"; the unit is left out.",
                                     unit->name.CStr()));
    m_ai.RemovePendingUnit(unit);
    // Callers count a unit before they know whether it has a tile, so the count is taken back
    // here.
    --m_madeUnits;
}

void CAIUnitSetup::LoadPsionicPowersOnce(const AIUnitProps& props)
{
    // The powers are loaded for the first placed unit with psionic power and not again by this
    // object; a battle without such units does not load them.
    if (props.psionicPower <= 0 || m_psionicPowersLoaded)
        return;
    m_psionicPowersLoaded = true;
    m_ai.LoadPsionicPowers();
}

bool CAIUnitSetup::PlaceCivilian(int32_t size, tPlacementLists& lists, KW50::TPoint& tile)
{
    // The map-wide search runs only when the spawn points fail, and it respects the same excluded
    // areas.
    return TakeRandomSpawnPoint(lists.civilianSpawnTiles, lists.civilianSpawnUsed, &lists.civilianPredicate,
                                size, tile) ||
           FindFreeMapTile(size, lists.civilianPredicate, tile);
}

bool CAIUnitSetup::PlaceFriendly(int32_t size, tPlacementLists& lists, KW50::TPoint& tile)
{
    // Friendly units have spawn points of their own but share the civilians' exclusion rules.
    return TakeRandomSpawnPoint(lists.friendlyAISpawnTiles, lists.friendlyAISpawnUsed,
                                &lists.civilianPredicate, size, tile) ||
           FindFreeMapTile(size, lists.civilianPredicate, tile);
}

// Chooses a tile by tileset and role. At a player base aliens use the entry tiles; at an alien
// base command units go to the command room and others to spawn points; elsewhere the role decides
// between target tiles, command room and spawn points, with id points taking over in the final
// mission. When the preferred places are exhausted, a free ground tile outside the excluded areas
// is taken. False means that not even that was found.
bool CAIUnitSetup::PlaceAlien(int32_t role, const tAIUnitEntry& entry, bool drone, int32_t size,
                              tPlacementLists& lists, int32_t& level, KW50::TPoint& tile)
{
    level = 0;
    const int32_t tileset = m_window.tilesetIndex;
    const size_t deadIndex = entry.dead ? 1 : 0;
    auto spawnPoints = [&]
    {
        // A drone tries its own points first and falls back to the general ones; other units do
        // not touch the drone list.
        return (drone && TakeRandomSpawnPoint(lists.droneSpawnTiles, lists.droneSpawnUsed,
                                              &lists.alienPredicate, size, tile)) ||
               TakeRandomSpawnPoint(lists.alienSpawnTiles, lists.alienSpawnUsed, &lists.alienPredicate, size,
                                    tile);
    };
    auto entryTiles = [&]
    {
        // Outside a player base the entry tiles are those of the UFO's area, so without a UFO this
        // step is skipped.
        return HasArea(m_window.ufoArea) &&
               TakeRandomFreeTile(lists.alienEntryTiles, lists.alienEntryUsed, size, tile);
    };
    bool placed = false;
    if (tileset == kTilesetPlayerBase)
    {
        // Aliens enter through the breaches; once those are taken they go anywhere free.
        placed = TakeRandomFreeTile(lists.alienEntryTiles, lists.alienEntryUsed, size, tile);
    }
    else if (tileset == kTilesetAlienBase)
    {
        if (role == CAIControl::kRoleCommand)
            placed =
                TakeRandomMarkedPoint(lists.commandRoomTiles[deadIndex], size, level, tile) || entryTiles();
        else
            placed = spawnPoints();
    }
    else
    {
        const bool finalMission = tileset == kTilesetFinalMission;
        auto idPoint = [&]
        {
            // An entry without an id, or with one that has no points left, fails here and goes on
            // to the next choice.
            return entry.alienId >= 0 &&
                   TakeAlienIdPoint(entry.alienId, tile, size, lists.alienIdTiles, lists.alienIdUsed);
        };
        switch (role)
        {
        case CAIControl::kRoleDefensive:
        case CAIControl::kRoleGuard:
            placed = finalMission ? idPoint()
                                  : TakeRandomMarkedPoint(lists.targetTiles[deadIndex], size, level, tile);
            // Defenders whose preferred tiles are gone still start inside the UFO if it has a free
            // tile; the default case has no such step.
            placed = placed || entryTiles();
            break;
        case CAIControl::kRoleCommand:
            placed = finalMission
                         ? idPoint()
                         : TakeRandomMarkedPoint(lists.commandRoomTiles[deadIndex], size, level, tile);
            placed = placed || entryTiles();
            break;
        default:
            placed = finalMission ? idPoint() : spawnPoints();
            break;
        }
    }
    if (placed)
        return true;
    // The fallback looks for tiles on the ground level, so the level handed back must be 0 as
    // well.
    level = 0;
    return FindFreeMapTile(size, lists.alienPredicate, tile);
}

// Makes one unit from a list entry: reads its properties, creates it according to its role, finds
// a tile, arms it if it has one, and then sets it down or drops it. Entries with an unknown race
// and rank are skipped. Role decides the hit point factor, the source of the weapon and the
// placement.
void CAIUnitSetup::CreateListedUnit(const tAIUnitEntry& entry, int32_t role, tPlacementLists& lists,
                                    const tTickerEntry* tickerEntry)
{
    const AIUnitProps* props = m_ai.GetAIUnitProps(entry.race, entry.rank);
    if (!props)
        return;
    // The facing is drawn for each known entry, also for dead units that do not use it. Placement
    // draws from the same generator, so moving this line changes where units end up for a given
    // seed.
    const int32_t facing = RandomIntInRange(m_window.GetRandom(), 0, kFacingCount - 1);
    const int32_t size = props->pathWidth;
    const bool ordinarySite =
        m_window.tilesetIndex != kTilesetPlayerBase && m_window.tilesetIndex != kTilesetAlienBase;
    int32_t level = 0;
    KW50::TPoint tile;
    CAICharacter* unit = nullptr;
    bool placed = false;
    if (role == CAIControl::kRoleCivilian)
    {
        // Civilians take the mirrored factor: where aliens get 1.25 times their resilience,
        // civilians get 0.75 times.
        unit = m_ai.CreateCivilian(entry.name, role, entry.rank, entry.race, KW50::str(),
                                   MakeStats(*props, 2.0f - m_factor));
        placed = PlaceCivilian(size, lists, tile);
    }
    else if (role == CAIControl::kRoleFriendly)
    {
        // The number drawn picks the weapon from the mission type's ticker entry; an empty name
        // leaves the friendly unit unarmed.
        const KW50::str weapon =
            ChooseTickerWeapon(tickerEntry, RandomIntInRange(m_window.GetRandom(), 0, kTickerDrawMax));
        unit = m_ai.CreateFriendlyAIUnit(entry.name, role, entry.rank, entry.race, weapon,
                                         MakeStats(*props, 2.0f - m_factor));
        placed = PlaceFriendly(size, lists, tile);
        if (unit && placed && weapon.IsNotEmpty())
            EquipHand(*unit, kPrimarySlot, weapon, kOriginFriendlyWeapon);
    }
    else
    {
        // Leaving at this point is harmless to the counts, because no unit has been created yet.
        if (role == CAIControl::kRoleOther && ordinarySite)
            return;
        const AIEquipmentSet* set = DrawEquipmentSet(*props);
        // The name given to the AI control is the primary weapon or, if the set has none, the
        // secondary; Equip later fills both hands from the same set.
        const KW50::str weapon = !set                              ? KW50::str()
                                 : set->primaryWeapon.IsNotEmpty() ? set->primaryWeapon
                                                                   : set->secondaryWeapon;
        unit =
            m_ai.CreateAIUnit(entry.name, role, entry.rank, entry.race, weapon, MakeStats(*props, m_factor));
        placed =
            PlaceAlien(role, entry, ContainsNoCase(entry.race, kDroneRacePart), size, lists, level, tile);
        if (unit && placed)
        {
            Equip(*unit, set);
            // Aliens placed at the start begin with half their action points, for example 30 of
            // 60.
            unit->ap /= 2;
        }
    }
    if (!unit)
        return;
    // The count must rise before the placement test, since DropUnplaced lowers it again.
    ++m_madeUnits;
    if (!placed)
    {
        DropUnplaced(unit);
        return;
    }
    PutOnTile(*unit, level, tile, entry.dead, facing);
    LoadPsionicPowersOnce(*props);
}

// Adds the nameless civilians and friendly units of the mission type. They share one race and
// rank, so one look-up of the properties serves them all, and without it none are made.
void CAIUnitSetup::CreateMissionTypeUnits(const tMissionTypeProps& record, tPlacementLists& lists)
{
    const AIUnitProps* props =
        m_ai.GetAIUnitProps(KW50::str(kNonCombatantRace), KW50::str(kNonCombatantRank));
    if (!props)
        return;
    const int32_t size = props->pathWidth;
    // Numbers follow the units already in the AI's list plus those made in this run: with an empty
    // list and 8 made, the next name ends in 8. A dropped unit lowers the count, so its number is
    // used again.
    auto nextNumber = [&]
    { return static_cast<unsigned>(m_ai.units.size()) + static_cast<unsigned>(m_madeUnits); };
    auto finish = [&](CAICharacter* unit, bool placed, const KW50::TPoint& tile)
    {
        ++m_madeUnits;
        if (!placed)
        {
            DropUnplaced(unit);
            return;
        }
        PutOnTile(*unit, 0, tile, false, RandomIntInRange(m_window.GetRandom(), 0, kFacingCount - 1));
        LoadPsionicPowersOnce(*props);
    };

    // A negative count in the window means that the mission type decides; 0 is a real choice and
    // gives none. The friendly units below follow the same rule.
    const int32_t civilians =
        m_window.numberOfCivilians >= 0 ? m_window.numberOfCivilians : record.civilianCount;
    for (int32_t i = 0; i < civilians; ++i)
    {
        CAICharacter* unit =
            m_ai.CreateCivilian(KW50::str::Format(kCivilianName, nextNumber()), CAIControl::kRoleCivilian,
                                KW50::str(kNonCombatantRank), KW50::str(kNonCombatantRace), KW50::str(),
                                MakeStats(*props, 2.0f - m_factor));
        KW50::TPoint tile;
        const bool placed = PlaceCivilian(size, lists, tile);
        if (unit)
            finish(unit, placed, tile);
    }

    const tTickerEntry* tickerEntry = FindTickerEntry(record, m_alienTicker);
    const int32_t friendlies =
        m_window.numberOfFriendlyAI >= 0 ? m_window.numberOfFriendlyAI : record.friendlyAICount;
    for (int32_t i = 0; i < friendlies; ++i)
    {
        const KW50::str name = KW50::str::Format(kFriendlyName, nextNumber());
        const KW50::str weapon =
            ChooseTickerWeapon(tickerEntry, RandomIntInRange(m_window.GetRandom(), 0, kTickerDrawMax));
        CAICharacter* unit =
            m_ai.CreateFriendlyAIUnit(name, CAIControl::kRoleFriendly, KW50::str(kNonCombatantRank),
                                      KW50::str(kNonCombatantRace), weapon, MakeStats(*props, m_factor));
        KW50::TPoint tile;
        const bool placed = PlaceFriendly(size, lists, tile);
        // The weapon is handed over before finish, which may drop the unit; testing placed here
        // keeps that to units that stay.
        if (unit && placed && weapon.IsNotEmpty())
            EquipHand(*unit, kPrimarySlot, weapon, kOriginFriendlyWeapon);
        if (unit)
            finish(unit, placed, tile);
    }
}

// Fills the placement lists, then picks one source of units. A level set-up that names aliens
// replaces both the crew and the mission type's extras; otherwise the crew comes first, if there
// is a mission, and the extras follow.
void CAIUnitSetup::CreateUnits(const GroundMissionInfo* mission, const TMissionTypePropsMap& missionTypes)
{
    tPlacementLists lists;
    const std::array<int8_t, 4>& dropship = m_window.dropshipArea;
    const auto& ufo = m_window.ufoArea;
    if (m_window.tilesetIndex == kTilesetPlayerBase)
    {
        // The right and bottom edges are not part of a rectangle: left 3 and right 6 give the
        // columns 3, 4 and 5. The marked target and command room lists stay empty at a player
        // base, where PlaceAlien does not read them.
        for (const KW50::TRect& rect : m_window.alienSpawnRects)
            for (int32_t y = rect.top; y < rect.bottom; ++y)
                for (int32_t x = rect.left; x < rect.right; ++x)
                    lists.alienEntryTiles.emplace_back(x, y);
    }
    else
    {
        lists.alienPredicate = ExcludeLandingZoneAndUfo(dropship, ufo);
        lists.civilianPredicate =
            CCivilianPosPred(lists.alienPredicate.excluded[0], lists.alienPredicate.excluded[1]);
        for (int32_t y = ufo[1]; y < ufo[1] + ufo[3]; ++y)
            for (int32_t x = ufo[0]; x < ufo[0] + ufo[2]; ++x)
                lists.alienEntryTiles.emplace_back(x, y);
        // Two full copies are made, index 0 for the living and 1 for the dead, so that bodies do
        // not use up the tiles of living units.
        for (auto& copy : lists.targetTiles)
            copy = m_window.targetTiles;
        for (auto& copy : lists.commandRoomTiles)
            copy = m_window.commandRoomTiles;
    }
    // The lists are copied because placement reorders and shortens them, while the window's own
    // must stay whole.
    lists.alienSpawnTiles = m_window.alienSpawnTiles;
    lists.civilianSpawnTiles = m_window.civilianSpawnTiles;
    lists.friendlyAISpawnTiles = m_window.friendlyAISpawnTiles;
    lists.droneSpawnTiles = m_window.droneSpawnTiles;
    lists.alienIdTiles = m_window.alienIdSpawnTiles;

    const tMissionTypeProps* missionType =
        FindMissionTypeProps(missionTypes, CCombatWindow::GetTilesetName(m_window.tilesetIndex));
    const tTickerEntry* tickerEntry = missionType ? FindTickerEntry(*missionType, m_alienTicker) : nullptr;

    const bool fromSetup = m_window.levelSetupPresent && !m_window.levelSetup.aliens.empty();
    if (fromSetup)
    {
        int32_t index = 0;
        for (const tSetupAlien& alien : m_window.levelSetup.aliens)
        {
            tAIUnitEntry entry;
            entry.name = alien.name.IsNotEmpty() ? alien.name : KW50::str::Format(kUnnamedAlien, index);
            entry.race = alien.race;
            entry.rank = alien.rank;
            entry.roleName = alien.script;
            entry.dead = alien.isKilled;
            entry.alienId = alien.id;
            // Dead units and those without a role are placed as defenders, whatever role text a
            // dead one carries. The crew loop below applies the same rule.
            const int32_t role = entry.dead || entry.roleName.IsEmpty()
                                     ? CAIControl::kRoleDefensive
                                     : static_cast<int32_t>(ParseAIRole(entry.roleName));
            CreateListedUnit(entry, role, lists, tickerEntry);
            // The index advances even when no unit results, so a generated name tells the entry's
            // position in the list.
            ++index;
        }
    }
    else if (mission)
    {
        int32_t index = 0;
        for (const GroundMissionInfo::CrewMember& member : mission->targetCrew)
        {
            tAIUnitEntry entry = ParseCrewUnitId(member.race, member.unitId);
            entry.name = KW50::str::Format(kUnnamedAlien, index);
            const int32_t role = entry.dead || entry.roleName.IsEmpty()
                                     ? CAIControl::kRoleDefensive
                                     : static_cast<int32_t>(ParseAIRole(entry.roleName));
            CreateListedUnit(entry, role, lists, tickerEntry);
            ++index;
        }
    }
    if (!fromSetup && missionType)
        CreateMissionTypeUnits(*missionType, lists);
}

// Makes a unit that appears during the battle on a tile chosen by the caller. No spawn lists are
// used and the tile is not tested for being free. Null is returned when the race and rank are
// unknown or the unit cannot be created, so the caller must check.
CAICharacter* CAIUnitSetup::CreateRisingUnit(int32_t level, const KW50::TPoint& tile, const KW50::str& race,
                                             const KW50::str& rank)
{
    const AIUnitProps* props = m_ai.GetAIUnitProps(race, rank);
    if (!props)
        return nullptr;
    const KW50::str name = KW50::str::Format(kRisingUnitName, static_cast<int32_t>(m_ai.units.size()) + 1);
    const AIEquipmentSet* set = DrawEquipmentSet(*props);
    const KW50::str weapon = set ? set->primaryWeapon : KW50::str();
    CAICharacter* unit =
        m_ai.CreateAIUnit(name, kRisingUnitRole, rank, race, weapon, MakeStats(*props, m_factor));
    if (!unit)
        return nullptr;
    Equip(*unit, set);
    // As in PutOnTile, a unit that SetPosition does not move must still be entered as occupying
    // its tile.
    if (!unit->SetPosition(level, tile))
        unit->SetOccupiedTiles(level, tile, true);
    unit->ResetMorale();
    // Vision is refreshed after the unit has its place, since what it sees depends on where it
    // stands.
    unit->RefreshVision();
    unit->ShowToPlayer(true);
    // It rose during the AI's turn or the player's: it acts from the AI's next turn on.
    unit->ap = 0;
    return unit;
}

} // namespace Skarvelans
