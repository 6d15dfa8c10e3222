#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TMersenneTwister;
class TWindow;
} // namespace KW50

namespace Skarvelans
{

class CAICharacter;
class Equipable;
class ICharacter;
class ICombatObject;
class IItem;
class Vehicle;
struct tSetupAlien;

// The bridge between the game shell and a battle. One instance lives for the whole run (the shell makes
// it before start-up and deletes it after shutdown); between battles it only changes state. Besides the
// battle it keeps, per battle tileset, the names of the recently used maps so that the map choice does not
// repeat them; every campaign save carries those lists. Main thread, except that the battle loader reads
// the lists from a restored save while the main thread only polls it.
class CGroundCombat : public GroundCombatInterface
{
public:
    // The battle tilesets, one recently-used list each.
    static constexpr int32_t kTilesetCount = Skarvelans::kTilesetCount;

    using TMapList = std::vector<KW50::str>;

    CGroundCombat();
    ~CGroundCombat() override;

    // The one instance, or null before it is made and after it is gone.
    static CGroundCombat* GetInstance();

    bool Init(const char* commandLine) override;
    bool HandleEvent(const KW50::TPlatformEvent& event) override;
    void OnFrame() override;
    void Update(float seconds) override;
    void Shutdown() override;
    int32_t GetState() const override;
    // Records the mission; with skipBattle the battle is decided at once, won or lost at random, and
    // reported finished. Otherwise the battle's modules are set up when needed, the geoscape's pause menu,
    // message box and management screen are closed, and the battle screen is built on a modal layer of its
    // own from the script for the screen's width. A battle already running ignores the call.
    void Start(GroundMissionInfo* mission, bool skipBattle) override;
    // Ends the battle: the squad's state goes back to the campaign (not while a saved battle is still being
    // restored, and not after a lost base defence), the battle is torn down, its layer popped and the
    // battle's modules deleted.
    void End() override;
    // The in-battle equipment view was left with the soldier shown last: every soldier of the squad whose
    // unit is still standing gives it his hands, armour ("armour.basic" for none), carried weight and action
    // points, unless the unit is stunned; the soldier's own unit is selected with its reserve held back
    // again when it still affords it. Then the view's state ends (CCombatWindow::CloseEquipView).
    void RefreshUnitEquipment(Soldier* soldier) override;
    // The combat window writes the battle in progress; nothing without one.
    void Save(SaveFile* file) override;
    // Records the mission and copies the rest of the open save, then opens the battle as Start does; the
    // battle loader restores it from the copy (RestoreSavedBattle), so the campaign's load may close the
    // file at once. A copy that cannot be made (a file cut short or beyond any battle's size) opens no
    // battle: the state stays inactive and a log line tells.
    void StartFromSave(GroundMissionInfo* mission, SaveFile* file) override;
    // For each tileset in order: a uint32 count, then the names as save strings.
    bool SaveLists(SaveFile* file) override;
    // Empties every list, then reads them back. A count of 0 or below reads nothing for that list. On a
    // damaged or short file every list is left empty, a log line tells, and the answer is false.
    bool LoadLists(SaveFile* file) override;
    void ClearLists() override;

    GroundMissionInfo* GetMission() const { return m_mission; }
    // The one-time set-up of a battle's modules: the renderer's battle options, the battle's window types,
    // CConfig and CGame. Start runs it while no CConfig exists; End deletes both again.
    void InitModule();
    // The debriefing went: the battle is finished, its tileset atlas (the one the combat window holds
    // loaded, else the mission's) released, the outcome recorded
    // (won, else withdrawn when the player ended it, else lost) and the equipment view's soldier
    // forgotten. Nothing after Shutdown, when the window manager destroys its windows at program exit.
    void OnDebriefingClosed(bool won, bool endedByPlayer);
    // A battle that cannot be played (its saved state is damaged) is finished without a result: the
    // shell then ends it and the campaign keeps what it had.
    void AbandonBattle();
    // The battle's end: each soldier of the squad takes his unit's action points, morale (without this
    // battle's modifier), stun flag and, unless the body was destroyed, hand items, and is unbound from
    // it. Nothing without a craft or combat window.
    void WriteBackSoldiers();
    // The in-battle equipment view opens: every soldier of the squad takes his unit's hit points, action
    // points, morale (with this battle's modifier), stun flag and hand items, and the selected unit's
    // soldier becomes the one the view shows.
    void PrepareEquipView();
    // --- Hands between the battle and the campaign ---
    // The soldier's hands take the unit's hand items (slot 1 is the first hand, slot 0 the second): a
    // campaign item of the same name keeps its identity and takes the battle item's state, anything else is
    // made anew; a two-handed weapon, in either slot, fills both hands with one item. A spent throwable or
    // single-use weapon leaves its hand empty.
    virtual void SyncHandsToSoldier(ICharacter& unit);
    // One hand of a soldier from a battle item (null: the hand is emptied).
    void SyncHandSlotToSoldier(std::shared_ptr<Equipable>& hand, IItem* item);
    // The unit's hand slots take the soldier's hands: a two-handed weapon in either hand goes into slot 1
    // and leaves slot 0 empty.
    void SyncHandsToUnit(ICharacter& unit);
    // One slot of the unit from a campaign item (null: the slot is emptied, an item in use by a running
    // attack only once the attack is over). A battle item of the same name keeps its identity and takes the
    // campaign item's state; anything else is made anew.
    void SyncHandSlotToUnit(Equipable* item, ICharacter& unit, int32_t slot);
    // The squad of the battle by index, as the battle save names its soldiers and vehicles: the craft's
    // boarding entries, or in a base defence the base's own lists without those aboard a craft of the base
    // that is flying and without soldiers still in transfer. -1 (null) for a null argument, one not in the
    // squad, a negative or too large index, and without a mission or craft.
    virtual int32_t GetSoldierIndex(const Soldier* soldier) const;
    virtual Soldier* GetSoldierByIndex(int32_t index) const;
    virtual int32_t GetVehicleIndex(const Vehicle* vehicle) const;
    virtual Vehicle* GetVehicleByIndex(int32_t index) const;

    // Chooses among the map names of a tileset one that its recently used list does not hold and
    // appends it there, dropping the oldest names so that about half the candidates stay free. One
    // candidate is always 0 and leaves the list alone. -1, with a log line, without candidates or for a
    // list index outside 0..kTilesetCount - 1.
    int32_t PickMapIndex(int32_t listIndex, const std::vector<KW50::str>& candidates,
                         KW50::TMersenneTwister& random);

    // --- Unit creation ---
    // Creates and places the units of a new battle on the loader thread, once the map is assembled and the
    // combat window's player's side exists: the start areas, the level set-up's soldiers, the craft's or
    // base's squad, the AI side (InitAIUnits), then the finishing calls: the AI's new units join its roster,
    // the player's side resets its morale and applies its rank effects, the AI's units reset theirs. Every
    // draw comes from the combat window's generator. Nothing without a combat window or player's side.
    void InitUnits();
    // The index 0..7 of the highest rank of the game configuration whose threshold the rank points reach;
    // 0 when none does.
    static int32_t GetRankIndex(int32_t rankPoints);
    // The one combat shield of a program run is handed out again, the switch read afresh on its next use.
    // Only for tests, which must leave the run as they found it.
    static void ResetShieldHandOut();

    // --- Questions about the mission (the battle loader asks them on its thread) ---
    // The target's type key; empty without a target and for an alien base.
    KW50::str GetTargetTypeKey() const;
    // The craft's type key; empty without one.
    KW50::str GetCraftTypeKey() const;
    // The crew race name of the target for the site; empty without a target.
    KW50::str GetTargetDisplayName() const;
    KW50::str GetSiteName() const;
    // The craft stands on a city under terror (its map point truncated to whole pixels is the city's):
    // the battle takes the mission's town tileset.
    bool UsesAlternativeTileset() const;
    // The battle tileset: the town tileset when UsesAlternativeTileset holds, else the mission's.
    int32_t GetEffectiveTilesetIndex() const;
    // For an alien-base target: its type key when that names the variant already (two dots), else with
    // one dot the key followed by "." and the first crew member's race in lower case; empty otherwise.
    KW50::str GetAlienBaseVariantKey() const;
    // The attackers still alive: the level set-up's aliens when it lists any, else the target's crew
    // members not marked "_DEAD".
    int32_t CountLivingAttackers(const std::vector<tSetupAlien>& setupAliens) const;
    // Appends to the mission's damaged buildings each base building of the battle that lost a share of
    // its objects, in the order of the combat window's list.
    void RecordDamagedBuildings();
    // The HUD's timer label of a hand: shown only for an explosive charge that still has its charge, with
    // the turns left in red, or "--" in white while it is not armed; hidden for an empty hand.
    static void SetAmmoLabel(ICombatObject* unit, int32_t slot, KW50::TWindow* label);
    // A Ravager (its alpha form when asked) rises on the tile where a unit fell, with no action points
    // until the AI's next turn.
    virtual void SpawnRavager(int32_t level, const KW50::TPoint& tile, bool alpha);
    // A zombie of the variant ("wolf", "buzzard", "basic" or empty: "generic") rises on the tile, with no
    // action points until the AI's next turn.
    virtual void SpawnZombie(int32_t level, const KW50::TPoint& tile, const KW50::str& variant, bool alpha);
    // An AI unit of the race and rank made during the battle on the tile of the level: named after the
    // roster's size, equipped with one of its equipment sets, shown and with no action points. Null, making
    // nothing, when the AI has no properties for the race and rank or there is no battle.
    CAICharacter* CreateAIUnit(int32_t level, const KW50::TPoint& tile, const KW50::str& race,
                               const KW50::str& rank);
    // The AI side of a new battle's units, after the squad: the aliens of the level set-up or of the
    // target's crew, then the civilians and friendly units of the battle's mission type (battles without
    // set-up aliens only). Runs on the battle loader thread; the caller commits the new units to the AI's
    // roster afterwards.
    void InitAIUnits();
    // Refreshes the HUD's action-point reserve panel for the selected unit; nothing without a HUD or a
    // player's side.
    virtual void UpdateReservePanel();
    // Refreshes the HUD's soldier panel from the unit (normally the selected one); nothing without a HUD.
    virtual void UpdateSoldierPanel(ICombatObject* unit);
    // The copy of the save that a battle is being restored from; the battle loader clears it once read.
    SaveFile* GetSaveHandle() const { return m_saveHandle; }
    // Lets go of the copy.
    void ClearSaveHandle();
    // The battle loader's restore (on its thread): the combat window reads the battle, then the recently
    // used map lists are read from the copy, which is then let go. False, with a log line, when there is
    // no copy or window or either part is damaged.
    bool RestoreSavedBattle();
    // The recently used map names of a tileset, oldest first; null for an index outside
    // 0..kTilesetCount - 1.
    TMapList* GetRecentMaps(int32_t tilesetIndex);

private:
    // Start and StartFromSave past the skip: the battle's layer and screen.
    void OpenBattle();

    int32_t m_state = kStateInactive;
    bool m_shutDown = false;
    GroundMissionInfo* m_mission = nullptr;
    SaveFile* m_saveHandle = nullptr;
    std::unique_ptr<SaveFile> m_savedBattle;
    std::array<TMapList, kTilesetCount> m_recentMaps;
};

} // namespace Skarvelans
