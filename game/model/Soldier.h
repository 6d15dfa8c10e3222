#pragma once

#include "engine/foundation/str.h"
#include "game/campaign/GameConfig.h"
#include "game/model/EquipmentSet.h"
#include "game/model/IdRegistry.h"
#include "game/widgets/Draggable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class Base;
class ICombatObject;
class SaveFile;

// The medals a soldier can hold; each one's key is its string-table label and the base of its picture
// name. 8..10 are three grades of one order and 11..13 three grades of the service medal.
enum MedalId : int32_t
{
    kCrimsonHeart = 0,
    kMilitaryCross = 1,
    kSurvivalMedal = 2,
    kCruxSolaris = 3,
    kSaviorMedal = 4,
    kCitationForValor = 5,
    kCitationForCurage = 6,
    kCitationForBravery = 7,
    kOrderOfGallantry = 8,
    kOrderOfMerit = 9,
    kOrderOfTerra = 10,
    kServiceMedal = 11,
    kLongServiceMedal = 12,
    kDistinguisedServiceMedal = 13,
};
inline constexpr int32_t kMedalCount = 14;

// A medal held, with the campaign date of its award.
struct MedalRecord
{
    int32_t medal = kCrimsonHeart;
    KW50::str awardText;
};

// A battle record entry that refers to a battlefield unit: its two values and the unit's index among the
// battle's units (the player's first, then the AI's).
struct SoldierUnitEvent
{
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t unitIndex = -1;
};

// The four texts of a held medal that the screens show.
struct MedalImage
{
    KW50::str name;
    KW50::str description;
    KW50::str awardText;
    KW50::str pictureName;
};

// One member of the organisation's fighting personnel: a generated person with six stats, a rank that
// follows from the stat points earned in battle, medals, and the equipment he carries and should carry.
// Made soldiers take their id from the organisation and enter the soldier registry; the destructor leaves
// a null entry behind, except while a save is being restored. He can be dragged into an aircraft's seats.
class Soldier : public Draggable
{
public:
    // An empty soldier for loading: no id, nothing registered.
    Soldier();
    // A new soldier from generated values, equipped with the organisation's first loadout (from the base's
    // stores when a base is given).
    Soldier(bool male, const KW50::str& nation, const KW50::str& name, bool startingBonus,
            const KW50::str& regiment, const KW50::str& experience, const KW50::str& ethnicity, int32_t face,
            const KW50::str& flag, int32_t age, Base* base);
    ~Soldier() override;

    // An empty soldier; its address is the Soldier type tag.
    static Draggable* Create();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool IsSoldier() const override;
    // The size of the crew-slot picture; (0, 0) without one.
    KW50::TPoint GetSize() const override;
    std::shared_ptr<KW50::TTexture> GetTexture() const override;

    // Effective stats: the base stat with the rank bonus and the worn armour's boost; strength takes the
    // armour's strength boost as a floor, bravery adds the medal bonus.
    int32_t GetActionPoints() const;
    int32_t GetResilience() const;
    int32_t GetStrength() const;
    int32_t GetAccuracy() const;
    int32_t GetReflexes() const;
    int32_t GetBravery() const;

    // Points earned in battle: every full step raises the stat by one (up to its cap) with a rank point and
    // a resilience step; points past the cap are used up all the same.
    void AddActionPointProgress(int32_t points);
    void AddStrengthProgress(int32_t points);
    void AddAccuracyProgress(int32_t points);
    void AddReflexesProgress(int32_t points);
    void AddBraveryProgress(int32_t points);

    // The key of the highest rank whose threshold rankPoints reaches, ".short" appended when asked; empty
    // when none does.
    KW50::str GetRankKey(bool shortKey) const;
    KW50::str GetRankName(bool shortKey) const;
    // The short rank name, a space, then the callsign when set, else the name.
    KW50::str GetRankedName() const;

    bool HasMedal(int32_t medal) const;
    // False, changing nothing, for a held medal; else a grade replaces the one below it and the medal is
    // added with today's date.
    bool AwardMedal(int32_t medal);
    void RemoveMedal(int32_t medal);
    // The texts of the medal record at the index; empty texts past the list.
    MedalImage GetMedalImage(int32_t index, bool large) const;

    // Picture names (empty, with a log line, when a value built into them is not a plain name) and the
    // pictures themselves through the mods.
    KW50::str GetPortraitImageName() const;
    KW50::str GetHandsImageName() const;
    KW50::str GetBodyImageName() const;
    KW50::str GetArmourImageName() const;
    KW50::str GetArmourBackImageName() const;
    KW50::str GetSlotImageName(int32_t squad) const;
    KW50::str GetFlagImageName() const;
    KW50::str GetRankImageName(bool small) const;
    KW50::str GetLargeRankImageName() const;
    std::shared_ptr<KW50::TTexture> GetPortraitImage() const;
    std::shared_ptr<KW50::TTexture> GetHandsImage() const;
    std::shared_ptr<KW50::TTexture> GetBodyImage() const;
    std::shared_ptr<KW50::TTexture> GetArmourImage() const;
    std::shared_ptr<KW50::TTexture> GetArmourBackImage() const;
    std::shared_ptr<KW50::TTexture> GetFlagImage() const;
    std::shared_ptr<KW50::TTexture> GetRankImage(bool small) const;
    std::shared_ptr<KW50::TTexture> GetLargeRankImage() const;
    // Sets the position in an aircraft's crew (-1 for none) and looks up its slot picture.
    void SetSquadNumber(int32_t squad);
    // Lets go of the slot picture while the renderer and the asset manager still exist.
    void ReleasePictures();

    KW50::str GetName() const { return name; }
    KW50::str GetCallsign() const { return callsign; }
    // The string-table text of the regiment when the table has it, else the regiment itself.
    KW50::str GetRegimentText() const;
    KW50::str GetExperienceText() const;

    // --- Equipment ---
    void SetLoadoutName(const KW50::str& loadoutName);
    // Fills the template from the loadout named loadoutName, after the carried items went back to the
    // base (dropped without one). False, changing nothing, when the organisation has no such loadout.
    bool ApplyLoadout(Base* base);
    // An empty template wearing the campaign's basic armour.
    void ClearTemplateEquipment();
    // Every carried item goes back to the base's stores, once each (dropped without a base).
    void ReturnEquipmentToBase(Base* base);
    // The template becomes copies of what the soldier carries.
    void RefreshEquipmentLinks();
    // A rifle in the right hand of the template and two clips in its backpack.
    void GiveDefaultKit();
    float GetCarriedWeight() const;
    int32_t GetCarryCapacity() const;
    // The action points that the carried weight leaves: all up to the capacity, none at the weight limit.
    int32_t GetActionPointsAfterWeight() const;

    // --- Save record ---
    void Save(SaveFile& file) const;
    // Reads one record into an empty soldier and registers him under the saved id. False, with a log line
    // and nothing registered, for a damaged record, an id another soldier already holds, or an equipment
    // entry of an item the campaign does not know (the rest of the file can no longer be read in step).
    // The caller then deletes the soldier and abandons the load.
    bool Load(SaveFile& file);
    // An empty armour name reads as the basic armour; a two-handed weapon comes back as one copy in both
    // hands; corpses on the belt are not written. False on a damaged set or an unknown belt or backpack
    // item, and the set is then left as it was.
    static void SaveEquipmentSet(const EquipmentSet& set, SaveFile& file);
    static bool LoadEquipmentSet(EquipmentSet& set, SaveFile& file);

    // The organisation's running number, shared with vehicles and aircraft; -1 until it gives one.
    int32_t id = -1;
    KW50::str nation;
    KW50::str name;
    // The face set of the portraits; "cust" for a pre-named soldier's own face.
    KW50::str ethnicity;
    int32_t face = 0;
    KW50::str flag;
    int32_t actionPoints = 0;
    // The soldier's hit points.
    int32_t resilience = 0;
    int32_t strength = 0;
    int32_t accuracy = 0;
    int32_t reflexes = 0;
    int32_t bravery = 0;
    int32_t initialActionPoints = 0;
    int32_t initialResilience = 0;
    int32_t initialStrength = 0;
    int32_t initialAccuracy = 0;
    int32_t initialReflexes = 0;
    int32_t initialBravery = 0;
    // Stat points gained in battle; decide the rank.
    int32_t rankPoints = 0;
    int32_t battles = 0;
    int32_t activeBattles = 0;
    int32_t kills = 0;
    int32_t actionPointProgress = 0;
    int32_t resilienceProgress = 0;
    int32_t strengthProgress = 0;
    int32_t accuracyProgress = 0;
    int32_t reflexesProgress = 0;
    int32_t braveryProgress = 0;
    float age = 0.0f;
    // Former unit: a string-table label or plain text.
    KW50::str regiment;
    // A background text label, or "None".
    KW50::str experience;
    // The name the player gives the soldier; shown in place of name when set.
    KW50::str callsign;
    // What the soldier should carry.
    EquipmentSet equipmentTemplate;
    // What the soldier carries, taken from a base's stores.
    EquipmentSet carried;
    // Own name of the aircraft the soldier is assigned to; empty when none.
    KW50::str aircraftName;
    // Position in an aircraft's crew, -1 when none.
    int32_t squadNumber = -1;
    // The crew-slot picture for squadNumber.
    std::shared_ptr<KW50::TTexture> slotImage;
    // Current hit points, at most GetResilience; 0 or less after a battle means fallen.
    int32_t recoveringHitPoints = 0;
    // Carried between the soldier and his battle unit; not saved.
    int32_t battleActionPoints = 0;
    int32_t battleBravery = 0;
    bool battleFlag = false;
    bool male = true;
    bool missingInAction = false;
    ICombatObject* battleUnit = nullptr;
    // In the order won.
    std::vector<MedalRecord> medals;
    // The battle record entries that name a unit of the battle in progress; the battle's save keeps them.
    std::vector<SoldierUnitEvent> unitEvents;
    KW50::str deathLocation;
    KW50::str deathMission;
    bool missionSucceeded = false;
    // The loadout that ApplyLoadout uses.
    KW50::str loadoutName;

private:
    // The record after the id.
    bool LoadFields(SaveFile& file);
    // 2 from the second rank's threshold on.
    int32_t GetRankBonus() const;
    // The carried armour when it is armour (kind 1), else null.
    const Armour* GetWornArmour() const;
    // One resilience step of stat development.
    void AddResilienceStep();
    // Points for a stat whose every raise also earns a rank point and a resilience step.
    void DevelopStat(int32_t& progress, int32_t& stat, const GameConfig::Progress& rule, int32_t points);
};

// Every soldier by id.
IdRegistry<Soldier>& SoldierRegistry();

// Seeds the generator of new soldiers' stats; it seeds itself from the tick count on first use otherwise.
void SeedSoldierStats(uint32_t seed);

} // namespace Skarvelans
