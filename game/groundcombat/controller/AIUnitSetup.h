#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/controller/MissionTypeProps.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Skarvelans
{

class CAICharacter;
class CAIControl;
struct AIEquipmentSet;
struct AIUnitProps;
struct tCharacterStats;

// Whether a unit being placed may stand on a tile, besides the tile being free.
class IFreeCharacterPosPred
{
public:
    virtual ~IFreeCharacterPosPred() = default;
    virtual bool Accepts(int32_t x, int32_t y) const = 0;
};

// Keeps aliens out of two rectangles (right and bottom excluded): around the squad's landing zone and
// the UFO. Rectangles left all 0 keep nobody out.
class CAlienPosPred : public IFreeCharacterPosPred
{
public:
    CAlienPosPred() = default;
    CAlienPosPred(const KW50::TRect& first, const KW50::TRect& second) : excluded{first, second} {}
    bool Accepts(int32_t x, int32_t y) const override;

    KW50::TRect excluded[2];
};

// The same rule for civilians and friendly units.
class CCivilianPosPred : public CAlienPosPred
{
public:
    using CAlienPosPred::CAlienPosPred;
};

// An alien, civilian or friendly unit to make, as the level set-up or the target's crew describes it.
struct tAIUnitEntry
{
    KW50::str name;
    KW50::str race;
    KW50::str rank;
    KW50::str roleName;
    bool dead = false;
    int32_t alienId = -1;
};

// Reads a crew member's unit id of the form race_rank_role with an optional "_DEAD" at the end (shorter
// forms: rank_DEAD, rank; race_rank); the crew pair's race stands in where the id names none. Never reads
// past the text.
tAIUnitEntry ParseCrewUnitId(const KW50::str& crewRace, const KW50::str& unitId);

// Makes and places the AI side's units of a battle on the battle loader thread, and AI units that rise
// during a battle. Every draw comes from the combat window's generator, in the order the rules make them.
// A tile is free when a unit of the size may stand there and nobody stands there yet.
class CAIUnitSetup
{
public:
    // factor is the alien attribute factor of the difficulty; alienTicker the campaign's ticker value.
    CAIUnitSetup(CCombatWindow& window, CAIControl& ai, float factor, float alienTicker);

    // The aliens of the level set-up (or else of the crew), then, for battles without set-up aliens, the
    // civilians and friendly units of the tileset's mission type.
    void CreateUnits(const GroundMissionInfo* mission, const TMissionTypePropsMap& missionTypes);
    // An AI unit rising during the battle on the tile: "AI n", equipped, shown, no action points. Null when
    // the race and rank have no properties.
    CAICharacter* CreateRisingUnit(int32_t level, const KW50::TPoint& tile, const KW50::str& race,
                                   const KW50::str& rank);

    // --- Placement ---
    // The free neighbours of the tile that the predicate (or none) accepts, in a fixed order, on the map.
    void CollectFreeNeighbours(int32_t level, const KW50::TPoint& tile,
                               const IFreeCharacterPosPred* predicate, int32_t size,
                               std::vector<KW50::TPoint>& neighbours);
    // Replaces the tile by one of its free neighbours; false, leaving it, when there is none.
    bool PickFreeNeighbour(KW50::TPoint& tile, int32_t level, const IFreeCharacterPosPred* predicate,
                           int32_t size);
    // A free neighbour of a spawn point not used yet; the point moves into the used part of the list. A point
    // without free neighbours leaves the list. False when none is left.
    bool TakeRandomSpawnPoint(std::vector<KW50::TPoint>& points, size_t& used,
                              const IFreeCharacterPosPred* predicate, int32_t size, KW50::TPoint& tile);
    // The same over the spawn points of the alien id; false for an id without points.
    bool TakeAlienIdPoint(int32_t alienId, KW50::TPoint& tile, int32_t size,
                          std::map<int32_t, std::vector<KW50::TPoint>>& groups,
                          std::map<int32_t, size_t>& usedCounts);
    // A marked cell drawn from the list (and taken off it) when it is free, else a free neighbour of it on
    // its level; false when the list runs out.
    bool TakeRandomMarkedPoint(std::vector<CCombatWindow::tLevelTile>& points, int32_t size, int32_t& level,
                               KW50::TPoint& tile);
    // A free tile of level 0 among the tiles not used yet, each drawn tile moving into the used part;
    // false when all are used.
    bool TakeRandomFreeTile(std::vector<KW50::TPoint>& tiles, size_t& used, int32_t size, KW50::TPoint& tile);
    // A free tile of level 0 anywhere on the map that the predicate accepts.
    bool FindFreeMapTile(int32_t size, const IFreeCharacterPosPred& predicate, KW50::TPoint& tile);

    // Outside battles in the player's base, AI units keep off the squad's landing zone and the margin
    // around it, and off the UFO (areas as x, y, width, height).
    static CAlienPosPred ExcludeLandingZoneAndUfo(const std::array<int8_t, 4>& dropshipArea,
                                                  const std::array<int8_t, 4>& ufoArea);
    // The alien attribute factor of the difficulty; 1 outside the known difficulties.
    static float DifficultyFactor(int32_t difficulty);

private:
    struct tPlacementLists;

    bool IsFree(int32_t level, int32_t x, int32_t y, int32_t size);
    // The record of a new unit from its properties, hit points scaled by the factor.
    static tCharacterStats MakeStats(const AIUnitProps& props, float hitPointFactor);
    // One equipment set drawn among the properties' sets; null without sets.
    const AIEquipmentSet* DrawEquipmentSet(const AIUnitProps& props);
    // Hands, belt and backpack from the set, every item marked as the AI's.
    void Equip(CAICharacter& unit, const AIEquipmentSet* set);
    // The weapon of the name into the hand slot, marked with the origin; an AI unit's weapon gets the clip
    // its definition has.
    void EquipHand(CAICharacter& unit, int32_t slot, const KW50::str& weaponName, int32_t origin);
    // A battle item of a weapon, weapon-like equipment or ammunition name; null for other names.
    IItem* MakeCarriedItem(const KW50::str& name);
    // Puts the unit on the tile; a dead one is laid down there, a living one turned to the facing.
    void PutOnTile(CAICharacter& unit, int32_t level, const KW50::TPoint& tile, bool dead, int32_t facing);
    // A unit the battle has no tile for leaves again at once.
    void DropUnplaced(CAICharacter* unit);
    void LoadPsionicPowersOnce(const AIUnitProps& props);

    void CreateListedUnit(const tAIUnitEntry& entry, int32_t role, tPlacementLists& lists,
                          const tTickerEntry* tickerEntry);
    bool PlaceAlien(int32_t role, const tAIUnitEntry& entry, bool drone, int32_t size, tPlacementLists& lists,
                    int32_t& level, KW50::TPoint& tile);
    bool PlaceCivilian(int32_t size, tPlacementLists& lists, KW50::TPoint& tile);
    bool PlaceFriendly(int32_t size, tPlacementLists& lists, KW50::TPoint& tile);
    void CreateMissionTypeUnits(const tMissionTypeProps& record, tPlacementLists& lists);

    CCombatWindow& m_window;
    CAIControl& m_ai;
    float m_factor;
    float m_alienTicker;
    bool m_psionicPowersLoaded = false;
    // AI units made by this set-up: they join the roster only when the set-up is committed.
    int32_t m_madeUnits = 0;
};

} // namespace Skarvelans
