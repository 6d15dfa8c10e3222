/*
 * Keeps the computer side's roster for one battle and steps it through frames, turns and saved
 * games. Requests to join or leave gather in two pending lists, and Update moves them into or out
 * of the roster between the turn driver's step and the units' own updates, so nothing that walks
 * the roster sees it shift. The units vector owns its objects, while the characters and vehicles
 * lists are views that must change along with it. The turn driver and the save record both refer
 * to units by roster position, so any change of order or membership has to respect those indices.
 * Loading takes two passes: Load rebuilds the units, and AfterLoad then links them.
 */
#include "game/groundcombat/ai/CAIControl.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/ai/AIUnitRecord.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIMindCtrledCharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{
// The alien side's sight marks: battle-map cell flags 4 to 9 and the same seen flags of the vision grid's
// sub-tiles.
constexpr size_t kFirstAlienSightFlag = 4;

// Saved unit indices fit in 16 bits with one value spare, so no battle has more units than this; a unit's
// record is at least its class tag.
constexpr int32_t kMaxSavedAIUnits = 65535;
constexpr size_t kAIUnitRecordMinBytes = sizeof(uint32_t);

// The reason completes a sentence whose subject is the AI side, so it has to start with a verb:
// "has a damaged unit" gives "The AI side of the saved battle has a damaged unit; the battle
// cannot be loaded." The constant false lets Load log and fail in one return statement.
bool AISideLoadFailed(const char* reason)
{
    KW50::LogWrite(
        KW50::str::Format("The AI side of the saved battle %s; the battle cannot be loaded.", reason));
    return false;
}

// Compares addresses only and never looks inside the unit. The template lets the same test serve
// lists of the base type and lists of a derived type.
template <class T>
bool ContainsUnit(const std::vector<T*>& list, const ICombatObject* unit)
{
    return std::find(list.begin(), list.end(), unit) != list.end();
}

// Takes a unit that waits to join the side's roster, and is not in it, off the waiting list and deletes it;
// false for any other unit.
bool CancelPendingAddition(CAIControl& side, ICombatObject* unit)
{
    auto waiting = std::find(side.pendingAdditions.begin(), side.pendingAdditions.end(), unit);
    if (waiting == side.pendingAdditions.end() || ContainsUnit(side.units, unit))
        return false;
    side.pendingAdditions.erase(waiting);
    delete unit;
    return true;
}

// Drops the first match and keeps the order of the rest. The unit itself is not deleted, because
// the lists this is used on do not own it.
template <class T>
void EraseUnit(std::vector<T*>& list, const ICombatObject* unit)
{
    auto found = std::find(list.begin(), list.end(), unit);
    if (found != list.end())
        list.erase(found);
}
} // namespace

// The driver receives the side while it is still being built: the roster vectors are declared
// after turn, so they do not exist yet when AITurn's constructor runs, and it may not use them.
CAIControl::CAIControl() : turn(std::make_unique<AITurn>(*this)) {}

// The member order matters here: combatWindow is declared before turn, so it is already set when
// the driver is made.
CAIControl::CAIControl(CCombatWindow* window) : combatWindow(window), turn(std::make_unique<AITurn>(*this))
{
    tables.LoadAIProps();
}

// Deletes through the two lists that hold owned units. The characters, vehicles and
// pendingRemovals lists are only cleared, since deleting through them as well would free a unit
// twice. The turn driver goes last, so it still exists while the units' destructors run.
CAIControl::~CAIControl()
{
    for (ICombatObject* unit : units)
        delete unit;
    // Units that never joined the roster are still the side's.
    for (ICombatObject* unit : pendingAdditions)
        delete unit;
    units.clear();
    characters.clear();
    vehicles.clear();
    pendingAdditions.clear();
    pendingRemovals.clear();
    activeUnit = nullptr;
    turn.reset();
}

// --- Roster changes ---

void CAIControl::AddAICharacter(ICombatObject* unit)
{
    if (!unit)
        return;
    // Each trace is a line of its own on standard error.
    KW50::LogTrace(KW50::str::Format("CAIControl::AddAICharacter(), name = \"%s\"\n", unit->name.CStr()));
    if (!ContainsUnit(pendingAdditions, unit))
        pendingAdditions.push_back(unit);
}

void CAIControl::RemoveAICharacter(ICombatObject* unit)
{
    if (!unit)
        return;
    KW50::LogTrace("CAIControl::RemoveAICharacter\n");
    // A unit that has not joined yet would otherwise join after its removal and stay for good.
    if (CancelPendingAddition(*this, unit))
        return;
    // A request for a unit that is in neither list is also kept here; RemoveAICharacterInternal
    // later finds no such address in the roster and drops it.
    if (!ContainsUnit(pendingRemovals, unit))
        pendingRemovals.push_back(unit);
}

// The unit goes to the end of the roster; nothing here sorts it into acting order. A unit that is
// neither a vehicle nor an ICharacter joins units alone, so the two smaller lists together may
// hold fewer entries than the roster.
void CAIControl::AddAICharacterInternal(ICombatObject* unit)
{
    if (!unit)
        return;
    KW50::LogTrace(
        KW50::str::Format("CAIControl::AddAICharacterInternal(), name = \"%s\"\n", unit->name.CStr()));
    if (ContainsUnit(units, unit))
        return;
    if (unit->isVehicle)
    {
        if (!ContainsUnit(vehicles, unit))
            vehicles.push_back(unit);
    }
    else if (auto* character = dynamic_cast<ICharacter*>(unit); character && !ContainsUnit(characters, unit))
    {
        characters.push_back(character);
    }
    units.push_back(unit);
}

void CAIControl::RemoveAICharacterInternal(ICombatObject* unit)
{
    KW50::LogTrace("CAIControl::RemoveAICharacterInternal\n");
    // The search by address comes before the first use of the unit, so a null or unknown pointer
    // ends here without being dereferenced.
    auto found = std::find(units.begin(), units.end(), unit);
    if (found == units.end())
        return;
    const int32_t position = static_cast<int32_t>(found - units.begin());
    if (unit->isVehicle)
        EraseUnit(vehicles, unit);
    else
        EraseUnit(characters, unit);
    // The driver steps to the unit after its index next: it must not pass over the one moving up.
    if (turn)
    {
        // With units A, B, C, D and currentIndex 2 (C), removing B at position 1 lowers the index
        // to 1, where C now stands, and the next step reaches D at 2. Removing C itself also gives
        // 1, and D is again next. Removing D at position 3 leaves the index at 2.
        turn->ForgetUnit(unit);
        if (turn->currentIndex >= position)
            --turn->currentIndex;
    }
    // The knowledge store and the pointers below must let go of the unit before the delete, or
    // they would keep the address of a destroyed object.
    if (combatWindow && combatWindow->aiBlackboard && combatWindow->aiBlackboard->knowledge)
        combatWindow->aiBlackboard->knowledge->ForgetUnit(unit);
    if (activeUnit == unit)
        activeUnit = nullptr;
    // A sweep whose attacker leaves has nobody to measure the player's units against.
    if (psiMessageAttacker == unit)
        psiMessageAttacker = nullptr;
    delete unit;
    units.erase(units.begin() + position);
}

// Null entries go to the end, and two nulls count as equal, which keeps the comparison a valid
// ordering for std::sort. The sort is not stable, so units that CompareAITurnOrder ranks equal may
// change places. Units move without any change to turn->currentIndex, so a position taken before
// the sort may mean another unit after it.
void CAIControl::SortRoster()
{
    std::sort(units.begin(), units.end(), [](const ICombatObject* a, const ICombatObject* b)
              { return a && b ? CompareAITurnOrder(a, b) : a && !b; });
}

void CAIControl::ProcessPendingAdditions()
{
    // A unit added while the list is walked waits for the next call.
    std::vector<ICombatObject*> joining;
    joining.swap(pendingAdditions);
    for (ICombatObject* unit : joining)
        AddAICharacterInternal(unit);
}

void CAIControl::RemovePendingUnit(CAICharacter* unit)
{
    CancelPendingAddition(*this, unit);
}

// --- Each frame and the turns ---

bool CAIControl::IsReactionFireInProgress() const
{
    return combatWindow && combatWindow->reactionFireWnd != nullptr;
}

void CAIControl::Update(float dt)
{
    // Only the turn step and the roster changes wait for reaction fire. The units' own updates
    // further down still run, so animation and the like do not stop with the turn.
    if (!IsReactionFireInProgress())
    {
        if (turn)
            turn->Update(dt);
        // Swapped into a local list so that requests made during the removals land in the emptied
        // member list and wait for the next frame. The driver runs first, so units it asks to
        // remove leave within this same frame.
        std::vector<ICombatObject*> leaving;
        leaving.swap(pendingRemovals);
        for (ICombatObject* unit : leaving)
            RemoveAICharacterInternal(unit);
        if (!pendingAdditions.empty())
            ProcessPendingAdditions();
    }
    // By index: a unit's update may ask for roster changes, which wait for the next frame.
    for (size_t index = 0; index < units.size(); ++index)
    {
        if (units[index])
            units[index]->Update(dt);
    }
    UpdatePsionicMessage(dt);
}

void CAIControl::OnAlienTurnStart()
{
    // Without a configuration the sight memory is cleared, the same as when originalMode is off.
    const CConfig* config = CConfig::GetInstance();
    if (!config || !config->originalMode)
        ClearSightMemory();
    // The check stands after the clearing, so a battle loading in the background still forgets old
    // sight and only skips the units' turn starts.
    if (combatWindow && combatWindow->loadingInBackground.load())
        return;
    // The size is read again on each pass, so a roster that grows during a unit's turn start is
    // walked to its new end.
    for (size_t index = 0; index < units.size(); ++index)
    {
        if (units[index])
            units[index]->OnTurnStart();
    }
}

void CAIControl::ClearSightMemory()
{
    if (!combatWindow)
        return;
    if (CBattleMap* map = combatWindow->battleMap.get())
    {
        // Row by row rather than through the cell setters: the whole map is cleared at every turn start,
        // and a call per flag and cell made a notable share of the turn's first frame.
        for (int32_t level = 0; level < map->GetLevelCount(); ++level)
        {
            for (tMapRow& row : map->GetLevelRows(level))
            {
                for (tMapCell& cell : row)
                    std::fill(cell.flags.begin() + kFirstAlienSightFlag, cell.flags.end(), uint8_t{0});
            }
        }
    }
    if (CVisionGrid* vision = combatWindow->visionGrid.get())
    {
        for (uint32_t level = 0; level < vision->GetLevelCount(); ++level)
        {
            for (int32_t y = 0; y < vision->GetHeight(); ++y)
            {
                for (int32_t x = 0; x < vision->GetWidth(); ++x)
                {
                    // Flags 0 to 3 in front of the starting offset keep their values; from 4 to
                    // the end of the array they become 0.
                    auto& flags = vision->CellMarks(level, x, y).seenFlags;
                    std::fill(flags.begin() + kFirstAlienSightFlag, flags.end(), uint8_t{0});
                }
            }
        }
    }
}

void CAIControl::ResetUnitsMorale()
{
    for (ICombatObject* unit : units)
    {
        if (unit)
            unit->ResetMorale();
    }
}

void CAIControl::DrawCharacterSprites(const KW50::TDrawSpec& /*spec*/) const
{
    for (const ICharacter* character : characters)
        character->DrawFloatingTexts();
}

// --- Queries ---

ICombatObject* CAIControl::FindUnitAtTile(int32_t level, const KW50::TPoint& tile) const
{
    // When several sprites share the tile, the one earliest in roster order wins, so the answer
    // can change after a sort.
    for (ICombatObject* unit : units)
    {
        if (unit && unit->sprite && unit->sprite->level == level && unit->sprite->tile == tile)
            return unit;
    }
    return nullptr;
}

tAIMovementProperties CAIControl::GetMovementProperties(const ICombatObject& unit) const
{
    // A unit without properties keeps the struct's default of 0 for hovering.
    tAIMovementProperties properties;
    if (const AIUnitProps* props = GetAIUnitProps(unit))
        properties.hovering = props->hovering ? 1 : 0;
    return properties;
}

int32_t CAIControl::GetAIRole(const ICombatObject& unit) const
{
    const auto* character = dynamic_cast<const CAICharacter*>(&unit);
    return character ? character->role : kRoleOther;
}

const AIRaceProps* CAIControl::GetAIRaceProps(const KW50::str& race) const
{
    return tables.GetAIRaceProps(race);
}

void CAIControl::RecordUnitFall(ICombatObject* unit)
{
    // Takes the unit by reference into the knowledge store, so this must be called before the unit
    // is removed and deleted.
    if (unit && combatWindow && combatWindow->aiBlackboard && combatWindow->aiBlackboard->knowledge)
        combatWindow->aiBlackboard->knowledge->RecordUnitFall(*unit);
}

const AIUnitProps* CAIControl::GetAIUnitProps(const ICombatObject& unit) const
{
    const auto* character = dynamic_cast<const CAICharacter*>(&unit);
    return character ? GetAIUnitProps(character->raceName, character->rankName) : nullptr;
}

const AIUnitProps* CAIControl::GetAIUnitProps(const KW50::str& race, const KW50::str& rank) const
{
    return tables.GetAIUnitProps(race, rank);
}

const AIDreadPower& CAIControl::GetDreadPower() const
{
    return tables.GetPsionicPowers().dread;
}

void CAIControl::HighlightSpotted(ICombatObject& unit, const KW50::TColor& /*colour*/, float /*seconds*/)
{
    // The unit takes the tint and its time from the configuration, as the caller does.
    if (auto* character = dynamic_cast<CAICharacter*>(&unit))
        character->HighlightAsSpotted();
}

// CAICharacter::Load also calls this when a restored unit has psionic power above zero, so the
// table may be read in the middle of loading a saved side.
void CAIControl::LoadPsionicPowers()
{
    tables.LoadPsionicPowers();
}

CAICharacter* CAIControl::CreateAIUnit(const KW50::str& name, int32_t role, const KW50::str& rank,
                                       const KW50::str& race, const KW50::str& weaponName,
                                       const tCharacterStats& stats)
{
    // The weapon name only helps to choose the spectre; it is not passed on to the new unit, which
    // therefore gets no weapon here.
    return JoinNewUnit(CAICharacter::FindSpectrePath(race, rank, weaponName), name, role, rank, race, stats);
}

CAICharacter* CAIControl::CreateCivilian(const KW50::str& name, int32_t role, const KW50::str& rank,
                                         const KW50::str& race, const KW50::str& /*typeName*/,
                                         const tCharacterStats& stats)
{
    const KW50::str spectre =
        combatWindow ? CAICharacter::FindCivilianSpectrePath(*combatWindow) : KW50::str();
    return JoinNewUnit(spectre, name, role, rank, race, stats);
}

CAICharacter* CAIControl::CreateFriendlyAIUnit(const KW50::str& name, int32_t role, const KW50::str& rank,
                                               const KW50::str& race, const KW50::str& typeName,
                                               const tCharacterStats& stats)
{
    const KW50::str tileset = combatWindow ? combatWindow->tilesetName : KW50::str();
    return JoinNewUnit(CAICharacter::FindFriendlySpectrePath(tileset, typeName), name, role, rank, race,
                       stats);
}

CAICharacter* CAIControl::CreateMindControlledUnit(ICharacter& soldier, int32_t role, const tCharacterStats& stats,
                                                   CAICharacter& controller)
{
    // The proxy enters by the same waiting list as other new units, so until the next Update or
    // ProcessPendingAdditions it is not in the roster and queries such as FindUnitAtTile do not
    // find it.
    auto* proxy = new CAIMindCtrledCharacter(soldier, combatWindow, CAIMindCtrledCharacter::SoldierSpectre(soldier),
                                             role, stats, controller);
    AddAICharacter(proxy);
    return proxy;
}

CAICharacter* CAIControl::JoinNewUnit(const KW50::str& spectre, const KW50::str& name, int32_t role,
                                      const KW50::str& rank, const KW50::str& race,
                                      const tCharacterStats& stats)
{
    // Ownership passes to the side through the waiting list, and the returned pointer is only for
    // use. A caller that gives the unit up must go through RemovePendingUnit or RemoveAICharacter
    // instead of deleting it.
    auto* unit = new CAICharacter(combatWindow, spectre, name, role, rank, race, stats);
    AddAICharacter(unit);
    return unit;
}

// --- Saved battles ---

void CAIControl::Save(SaveFile& file) const
{
    // Only the roster is written. Units still waiting in pendingAdditions are not part of the
    // record, so they have to be processed before saving if they are to be kept.
    file.WriteUInt32(static_cast<uint32_t>(units.size()));
    for (const ICombatObject* unit : units)
        unit->Save(file);
    // This index counts positions in units, unlike the partner and proxy indices inside a
    // character's record, which come from the combat window's own numbering. An active unit that
    // is no longer in the roster is saved as -1.
    int32_t activeIndex = -1;
    auto active = std::find(units.begin(), units.end(), activeUnit);
    if (activeUnit && active != units.end())
        activeIndex = static_cast<int32_t>(active - units.begin());
    file.WriteInt32(activeIndex);
}

// Needs an empty roster, because the active index is looked up from the start of units. On failure
// the units read so far stay in the roster, and the destructor deletes them.
bool CAIControl::Load(SaveFile& file)
{
    int32_t unitCount = 0;
    if (!file.ReadCount(unitCount, kMaxSavedAIUnits, kAIUnitRecordMinBytes))
        return AISideLoadFailed("counts more units than its bytes hold");
    for (int32_t index = 0; index < unitCount; ++index)
    {
        ICombatObject* unit = ReadAIUnitRecord(file, combatWindow).release();
        if (!unit)
            return AISideLoadFailed("has a damaged unit");
        // Units go straight into the lists, without the waiting list or a sort, because the saved
        // active index relies on the order in which they were written.
        units.push_back(unit);
        if (unit->isVehicle)
            vehicles.push_back(unit);
        else if (auto* character = dynamic_cast<ICharacter*>(unit))
            characters.push_back(character);
    }
    int32_t activeIndex = -1;
    if (!file.ReadInt32(activeIndex))
        return AISideLoadFailed("ends before its active unit");
    // An index outside the roster is not an error: with 5 units, both -1 and 7 give no active
    // unit, while 4 gives the last one.
    activeUnit =
        activeIndex >= 0 && activeIndex < unitCount ? units[static_cast<size_t>(activeIndex)] : nullptr;
    return true;
}

// A separate pass, because a unit may be linked to one whose record comes later, which does not
// exist yet while Load is reading.
void CAIControl::AfterLoad()
{
    for (ICombatObject* unit : units)
    {
        if (unit)
            unit->AfterLoad();
    }
}

} // namespace Skarvelans
