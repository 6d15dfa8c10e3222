/*
 * Writes soldier, craft and base records to memory, reads them back and checks both the objects
 * and how many bytes were consumed. The strongest check writes the loaded object again and
 * compares the bytes, which covers fields that no line names. Tests often change the game's tables
 * between writing and reading, to tell what comes from the file from what comes from the tables.
 * Loaded objects enter global registries by id, and an id that is still registered fails a load,
 * so the original must leave its registry before its record is read. A base lists soldiers,
 * vehicles and craft by pointer, so tests empty those lists before two owners could free the same
 * object.
 */
#include "game/campaign/SaveFile.h"
#include "game/model/Ammo.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Manufacture.h"
#include "tests/game/campaign/SaveTestSupport.h"
#include "tests/game/model/BaseStepFixture.h"
#include "tests/game/model/SaveBodySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using KW50::str;

namespace Skarvelans
{
namespace SaveRecordsTestFile
{

namespace
{

using Bytes = std::vector<uint8_t>;

// Gives a test the exact bytes of whatever the callback writes, so that two records can be
// compared or one can be cut or edited before it is read.
Bytes Written(const std::function<void(SaveFile&)>& write)
{
    SaveFile out;
    out.OpenMemoryForWriting();
    write(out);
    return out.GetMemoryBytes();
}

// The soldier, vehicle, craft and base records of a campaign save, with tables that the test fills.
class SaveRecordsTest : public BaseStepTest
{
protected:
    void SetUp() override
    {
        BaseStepTest::SetUp();
        // The registries are global, so entries left by another test could clash with the ids used
        // here.
        ClearRegistries();
        GetGameConfig().saveCompatibility = false;
        AddArmour("armour.basic");
        AddArmour("armour.plate", 4.0f);
        AddWeapon("weapon.rifle", 3.0f);
        // Must stay the second weapon: a later test erases it from game.weapons by its index, to
        // make the item in both hands unknown.
        AddWeapon("weapon.cannon", 9.0f, true);
        auto clip = std::make_shared<Ammo>();
        clip->name = "ammo.clip";
        clip->kind = Equipable::kAmmo;
        game.ammos.push_back(clip);
        auto corpse = std::make_shared<Weapon>();
        corpse->name = "corpse.alien";
        corpse->kind = Equipable::kCorpse;
        game.equipment.push_back(corpse);
        // Stores and relocations look items up in this table, while kits are cloned from the
        // weapon, ammo and equipment lists. An item that the tests both carry and store therefore
        // needs an entry in each.
        AddItem("weapon.rifle", Item::kNormal);
        AddItem("ammo.clip", Item::kNormal);
        // The order of the two types matters. Tests take the hangar as availableBuildingTypes[1]
        // and drop the workshop by erasing the first entry.
        workshop = AddBuildingType("Workshop", 1, 1);
        workshop->workshopSpace = 10;
        workshop->storageSpace = 5;
        AddBuildingType("Hangar", 2, 2)->hangarSpace = 1;
        definitions.push_back(
            std::make_unique<Manufacture>("manu.rifle", "Manu.SoldierWeapons", 100, 2, "", "", "", ""));
        game.corporation.availableManufactures.push_back(definitions.back().get());
    }
    void TearDown() override
    {
        // The configuration is global, and the old-format tests leave this flag set when they end.
        GetGameConfig().saveCompatibility = false;
        game.justLoaded = false;
        BaseStepTest::TearDown();
        // Cleared after the base class has torn down, so that no pointer to an object freed there
        // stays registered for the next test.
        ClearRegistries();
    }

    // Empties the registries without freeing what they list. Objects stay alive with their owners,
    // and a test may go on using them after this call.
    static void ClearRegistries()
    {
        SoldierRegistry().Clear();
        VehicleRegistry().Clear();
        AirplaneRegistry().Clear();
    }

    // The returned pointer and the table share one object, so a capacity set through it later
    // changes the type that loading sees.
    std::shared_ptr<BuildingTech> AddBuildingType(const char* name, int32_t width, int32_t height)
    {
        auto type = std::make_shared<BuildingTech>();
        type->name = name;
        type->width = width;
        type->height = height;
        game.corporation.availableBuildingTypes.push_back(type);
        return type;
    }
    static std::shared_ptr<Equipable> Copy(const char* name) { return CloneEquipableByName(name); }
    // Amounts are set per copy, so the different fractions in the kits show that the amount comes
    // from the record and not from the ammo table.
    static std::shared_ptr<Equipable> Clip(float amount)
    {
        std::shared_ptr<Equipable> clip = Copy("ammo.clip");
        clip->SetAmount(amount);
        return clip;
    }

    // A soldier with a value in every saved field and a kit of every kind of entry.
    Soldier* AddFullSoldier(Base& base, int32_t seed)
    {
        Soldier* soldier = AddSoldier(base, 50 + seed, 30 + seed, seed);
        // Takes the id from the campaign's counter, so that two soldiers made in one test do not
        // share one.
        soldier->id = game.corporation.nextId++;
        SoldierRegistry().Register(soldier->id, soldier);
        soldier->nation = "Nation.Norway";
        soldier->name = str::Format("Soldier %d", seed);
        soldier->ethnicity = "nord";
        soldier->face = 3;
        soldier->flag = "flag.no";
        // Gives twenty fields consecutive, different values: seed 1 yields 2 to 21. With equal
        // values, two fields swapped by the load would still write the same bytes and go
        // unnoticed.
        int32_t value = seed;
        for (int32_t* stat : {&soldier->actionPoints,
                              &soldier->strength,
                              &soldier->accuracy,
                              &soldier->reflexes,
                              &soldier->bravery,
                              &soldier->initialActionPoints,
                              &soldier->initialResilience,
                              &soldier->initialStrength,
                              &soldier->initialAccuracy,
                              &soldier->initialReflexes,
                              &soldier->initialBravery,
                              &soldier->battles,
                              &soldier->activeBattles,
                              &soldier->kills,
                              &soldier->actionPointProgress,
                              &soldier->resilienceProgress,
                              &soldier->strengthProgress,
                              &soldier->accuracyProgress,
                              &soldier->reflexesProgress,
                              &soldier->braveryProgress})
            *stat = ++value;
        soldier->age = 27.5f;
        soldier->regiment = "Regiment.Guards";
        soldier->experience = "None";
        soldier->callsign = "Hawk";
        soldier->aircraftName = "Carrack-1";
        soldier->squadNumber = 2;
        soldier->male = false;
        soldier->loadoutName = "Assault";
        soldier->missingInAction = true;
        soldier->deathMission = "Mission.Terror";
        soldier->deathLocation = "Oslo";
        soldier->missionSucceeded = true;
        // Leaves the second hand empty and puts a corpse in the backpack. There it is saved like
        // any other item, unlike on the belt.
        EquipmentSet& planned = soldier->equipmentTemplate;
        planned.armour = std::static_pointer_cast<Armour>(game.GetArmour("armour.basic"));
        planned.hand1 = Copy("weapon.rifle");
        planned.belt.push_back({0, 0, Clip(0.5f)});
        planned.backpack.push_back({1, 2, Copy("weapon.rifle")});
        planned.backpack.push_back({0, 1, Copy("corpse.alien")});
        EquipmentSet& worn = soldier->carried;
        worn.armour = std::static_pointer_cast<Armour>(game.GetArmour("armour.plate"));
        worn.hand1 = Copy("weapon.cannon");
        // The same pointer, not a second copy: a two-handed weapon is one object held by both
        // hands, and the load has to restore that sharing.
        worn.hand2 = worn.hand1;
        worn.belt.push_back({1, 0, Clip(0.25f)});
        soldier->medals.push_back({kMilitaryCross, "12 Oct 1979"});
        soldier->medals.push_back({kServiceMedal, "01 Jan 1980"});
        return soldier;
    }

    // Owns the definitions. The corporation's list and the projects hold raw pointers into it, so
    // an entry must not be removed while they are in use.
    std::vector<std::unique_ptr<Manufacture>> definitions;
    std::shared_ptr<BuildingTech> workshop;
};

TEST_F(SaveRecordsTest, ASoldierComesBackWithEveryFieldAndHisKit)
{
    Base& base = AddBase("Base.North");
    Soldier* soldier = AddFullSoldier(base, 1);
    const int32_t id = soldier->id;
    const Bytes bytes = Written([&](SaveFile& file) { soldier->Save(file); });
    // The base must forget the soldier before he is deleted, or its list would keep a dangling
    // pointer. He has to go before the load, which refuses an id that is still registered.
    base.soldiers.clear();
    delete soldier;

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Soldier loaded;
    ASSERT_TRUE(loaded.Load(in));
    // Nothing left over means that the load read exactly as much as the save wrote.
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(SoldierRegistry().Find(id), &loaded);
    // Every field: the loaded soldier writes the same record.
    EXPECT_EQ(Written([&](SaveFile& file) { loaded.Save(file); }), bytes);
    EXPECT_EQ(loaded.flag, str("flag.no"));
    EXPECT_EQ(loaded.deathLocation, str("Oslo"));
    EXPECT_TRUE(loaded.missingInAction);
    EXPECT_EQ(loaded.squadNumber, 2);
    ASSERT_EQ(loaded.medals.size(), 2u);
    EXPECT_EQ(loaded.medals[1].awardText, str("01 Jan 1980"));

    const EquipmentSet& planned = loaded.equipmentTemplate;
    EXPECT_EQ(planned.hand2, nullptr);
    ASSERT_EQ(planned.belt.size(), 1u);
    EXPECT_FLOAT_EQ(planned.belt[0].item->GetAmount(), 0.5f);
    ASSERT_EQ(planned.backpack.size(), 2u) << "every backpack entry counts";
    EXPECT_EQ(planned.backpack[1].item->kind, Equipable::kCorpse);
    const EquipmentSet& worn = loaded.carried;
    ASSERT_NE(worn.hand1, nullptr);
    EXPECT_EQ(worn.hand1->name, str("weapon.cannon"));
    // Compares pointers: two equal copies would fail here.
    EXPECT_EQ(worn.hand2, worn.hand1) << "one copy held by both hands";
    EXPECT_FLOAT_EQ(worn.belt.at(0).item->GetAmount(), 0.25f);
}

TEST_F(SaveRecordsTest, ACorpseOnTheBeltIsNotWrittenAndATwoHandedWeaponIsNamedTwice)
{
    EquipmentSet with;
    with.hand1 = Copy("weapon.cannon");
    with.hand2 = with.hand1;
    with.belt.push_back({0, 0, Copy("corpse.alien")});
    with.belt.push_back({1, 0, Clip(0.5f)});
    // Holds the same objects as the first set except for the corpse, so equal bytes can only mean
    // that the corpse left no trace, not even in the belt's count.
    EquipmentSet without;
    without.hand1 = with.hand1;
    without.hand2 = with.hand1;
    without.belt.push_back({1, 0, with.belt[1].item});
    const Bytes bytes = Written([&](SaveFile& file) { Soldier::SaveEquipmentSet(with, file); });
    EXPECT_EQ(bytes, Written([&](SaveFile& file) { Soldier::SaveEquipmentSet(without, file); }));
    // No armour is written under a name no armour has, and reads back as none.
    const std::string start = StringBytes("armour.none") + StringBytes("weapon.cannon") +
                              StringBytes("weapon.cannon") + Int32Bytes(1);
    // The integer after the two hands is the belt's count: 1, although the belt holds two entries.
    EXPECT_EQ(ToString(bytes).substr(0, start.size()), start);

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    EquipmentSet loaded;
    ASSERT_TRUE(Soldier::LoadEquipmentSet(loaded, in));
    EXPECT_EQ(loaded.armour, nullptr);
    ASSERT_EQ(loaded.belt.size(), 1u);
    EXPECT_EQ(loaded.belt[0].item->name, str("ammo.clip"));

    // An empty armour name reads as the basic armour.
    std::string older = ToString(bytes);
    // A string is stored as a 4-byte length and its characters, so the 15 bytes of armour.none
    // shrink to the 4 bytes of an empty string. The rest moves up, which does no harm because
    // records are read in sequence.
    older.replace(0, StringBytes("armour.none").size(), StringBytes(""));
    SaveFile olderIn;
    olderIn.OpenMemoryForReading(Bytes(older.begin(), older.end()), SAVE_FILE_VERSION);
    ASSERT_TRUE(Soldier::LoadEquipmentSet(loaded, olderIn));
    ASSERT_NE(loaded.armour, nullptr);
    EXPECT_EQ(loaded.armour->name, str("armour.basic"));
}

TEST_F(SaveRecordsTest, AnOldFormatSoldierHasNoFlagAndTheDefaultDeathRecord)
{
    Base& base = AddBase("Base.North");
    Soldier* soldier = AddFullSoldier(base, 4);
    // Set after the soldier has been given a flag and a death record, so the defaults checked
    // below cannot be what he had. The older layout leaves those fields out.
    GetGameConfig().saveCompatibility = true;
    const Bytes bytes = Written([&](SaveFile& file) { soldier->Save(file); });
    base.soldiers.clear();
    delete soldier;

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Soldier loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(loaded.flag, str());
    EXPECT_EQ(loaded.deathMission, str("DeadSoldier.UnknownMission"));
    EXPECT_EQ(loaded.deathLocation, str("DeadSoldier.UnknownLoc"));
    EXPECT_FALSE(loaded.missingInAction);
    EXPECT_FALSE(loaded.missionSucceeded);
    // The loadout name and the medals are in both layouts. Their right values, with no bytes left,
    // show that the reader skipped just the missing fields.
    EXPECT_EQ(loaded.loadoutName, str("Assault"));
    EXPECT_EQ(loaded.medals.size(), 2u);
}

TEST_F(SaveRecordsTest, AnUnknownKitItemEndsTheLoadWhileAnUnknownHandStaysEmpty)
{
    Base& base = AddBase("Base.North");
    Soldier* soldier = AddFullSoldier(base, 2);
    const int32_t id = soldier->id;
    const Bytes bytes = Written([&](SaveFile& file) { soldier->Save(file); });
    base.soldiers.clear();
    delete soldier;

    // A hand of an unknown item is read on: no amount follows it.
    game.weapons.erase(game.weapons.begin() + 1);
    {
        SaveFile in;
        in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        // Lives in an inner scope so that it is destroyed before the same id is loaded a second
        // time below.
        Soldier loaded;
        ASSERT_TRUE(loaded.Load(in));
        EXPECT_EQ(loaded.carried.hand1, nullptr);
        EXPECT_EQ(loaded.carried.hand2, nullptr);
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
    // A belt entry of an unknown item cannot be: whether an amount follows depends on the item.
    game.ammos.clear();
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Soldier loaded;
    EXPECT_FALSE(loaded.Load(in));
    // A load that fails part of the way must not leave the soldier registered, or the id would
    // point to a half-read object.
    EXPECT_EQ(SoldierRegistry().Find(id), nullptr);
    EXPECT_NE(LogText().find("carries the item \"ammo.clip\", which the campaign does not have"),
              std::string::npos)
        << LogText();
}

TEST_F(SaveRecordsTest, ACraftComesBackWithItsFieldsAndTakesItsCapacitiesFromTheTypeTable)
{
    Base& base = AddBase("Base.North");
    Airplane* craft = AddAirplane(base);
    Soldier* first = AddFullSoldier(base, 1);
    Soldier* second = AddFullSoldier(base, 2);
    ASSERT_TRUE(craft->AddSoldier(first));
    ASSERT_TRUE(craft->AddSoldier(second));
    // Moves the second soldier to a chosen place, so that the position checked after the load is
    // not simply the one he was first given.
    craft->MoveSoldier(second, 3, 1, true);
    craft->callsign = "Petrel";
    craft->displayName = "UFO-7";
    craft->status = Airplane::kRearming;
    craft->hull = 61.5f;
    craft->fuel = 1234.0f;
    craft->position = KW50::TVec2(410.0f, 220.5f);
    craft->slotEnabled[1] = false;
    craft->slotAmmo[2] = 17;
    // The empty name in the middle has to survive, as the position in the list is the weapon slot.
    craft->weaponNames = {"AV.cannon", "", "AV.missile"};
    craft->crew.push_back({"race.grey", "Grey_Soldier"});
    craft->crew.push_back({"race.grey", "Grey_Leader_DEAD"});
    craft->crashTerrain = 3;
    craft->powerCoresExploded = true;
    const int32_t id = craft->id;
    const Bytes bytes = Written([&](SaveFile& file) { SaveAirplane(file, *craft); });
    // The base and the bay let go first, so that deleting the craft leaves the base's list valid
    // and the soldiers alive. They must stay registered, because the load finds a craft's
    // occupants by their ids.
    base.airplanes.clear();
    craft->bay.clear();
    delete craft;
    AirplaneRegistry().Clear();
    // Changed after the record was written, so twelve seats on the loaded craft can only come from
    // the type table.
    game.aircraftTypes.front().soldiers = 12;

    game.justLoaded = true;
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Airplane* loaded = nullptr;
    ASSERT_TRUE(LoadAirplane(in, loaded));
    ASSERT_NE(loaded, nullptr);
    std::unique_ptr<Airplane> owned(loaded);
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(loaded->id, id);
    EXPECT_EQ(AirplaneRegistry().Find(id), loaded);
    EXPECT_EQ(Written([&](SaveFile& file) { SaveAirplane(file, *loaded); }), bytes);
    EXPECT_EQ(loaded->soldierSeats, 12) << "from the current type";
    EXPECT_EQ(loaded->seatsUsed, 2);
    ASSERT_EQ(loaded->bay.size(), 2u);
    // The same object as before the save: the bay stores ids, and the load turns them back into
    // pointers through the soldier registry.
    EXPECT_EQ(loaded->bay[1].soldier, second);
    EXPECT_EQ(loaded->bay[1].x, 3);
    EXPECT_FLOAT_EQ(loaded->constructionLeft, 0.0f);
    // Taken off the base's hands before the craft goes, so that nothing else changes.
    owned->bay.clear();
    owned->homeBase = str();
    owned->markerName = str();
}

TEST_F(SaveRecordsTest, AnEscortComesBackAsAnEscortAndACraftOfAnOlderSaveAsNone)
{
    Base& base = AddBase("Base.North");
    // In the third case a craft that is an escort is written in the older layout, so the fact is
    // lost and it comes back as none.
    const struct
    {
        bool escort;
        // The older format, which has no escort flag.
        bool compatible;
        bool expected;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.escort << c.compatible);
        Airplane* craft = AddAirplane(base);
        craft->homeBase = str();
        craft->escort = c.escort;
        GetGameConfig().saveCompatibility = c.compatible;
        // The next record follows, as in a save: the flag's absence must leave it in step.
        const Bytes bytes = Written(
            [&](SaveFile& file)
            {
                SaveAirplane(file, *craft);
                SaveAirplane(file, *craft);
            });
        // Reset before reading, so the loader has to tell the layout from the bytes and cannot
        // lean on the setting used to write them.
        GetGameConfig().saveCompatibility = false;
        base.airplanes.clear();
        delete craft;
        AirplaneRegistry().Clear();

        game.justLoaded = true;
        SaveFile in;
        in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        Airplane* loaded = nullptr;
        ASSERT_TRUE(LoadAirplane(in, loaded));
        std::unique_ptr<Airplane> owned(loaded);
        EXPECT_EQ(loaded->escort, c.expected);
        // Both records carry the same id, so the first craft must leave the registry before the
        // second can load.
        AirplaneRegistry().Clear();
        Airplane* next = nullptr;
        ASSERT_TRUE(LoadAirplane(in, next));
        std::unique_ptr<Airplane> ownedNext(next);
        EXPECT_EQ(next->escort, c.expected);
        EXPECT_EQ(in.BytesLeft(), 0u);
        game.justLoaded = false;
        // Emptied while the two loaded craft are still alive, ready for the next case; their
        // owners free them at the end of the loop body.
        AirplaneRegistry().Clear();
    }
}

TEST_F(SaveRecordsTest, CraftRecordsOfUnknownTypesExtraWeaponsAndMissingOccupantsKeepTheFileInStep)
{
    Base& base = AddBase("Base.North");
    Airplane* crowded = AddAirplane(base);
    Airplane* scrapped = AddAirplane(base);
    Airplane* last = AddAirplane(base);
    Soldier* gone = AddFullSoldier(base, 1);
    Soldier* kept = AddFullSoldier(base, 2);
    ASSERT_TRUE(crowded->AddSoldier(gone));
    ASSERT_TRUE(crowded->AddSoldier(kept));
    // Two more than a craft keeps. The two extra names must still be read, or the next record
    // would start in the wrong place.
    crowded->weaponNames = {"AV.a", "AV.b", "AV.c", "AV.d", "AV.e", "AV.f"};
    scrapped->typeName = "airplane.scrapped";
    last->callsign = "Last";
    const Bytes bytes = Written(
        [&](SaveFile& file)
        {
            for (const Airplane* craft : base.airplanes)
                SaveAirplane(file, *craft);
        });
    // Unregistered but not freed: his id remains in the written bay and can no longer be resolved,
    // while the base still owns him.
    SoldierRegistry().Unregister(gone->id, gone);
    AirplaneRegistry().Clear();

    game.justLoaded = true;
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    // An unknown type is no failure: the load returns true and leaves the pointer null, so the
    // craft behind it can still be read.
    Airplane* loaded[3] = {};
    for (Airplane*& craft : loaded)
        ASSERT_TRUE(LoadAirplane(in, craft));
    EXPECT_EQ(in.BytesLeft(), 0u);
    ASSERT_NE(loaded[0], nullptr);
    EXPECT_EQ(loaded[1], nullptr);
    ASSERT_NE(loaded[2], nullptr);
    EXPECT_EQ(loaded[2]->callsign, str("Last"));
    EXPECT_EQ(loaded[0]->weaponNames, (std::vector<str>{"AV.a", "AV.b", "AV.c", "AV.d"}));
    ASSERT_EQ(loaded[0]->bay.size(), 1u);
    EXPECT_EQ(loaded[0]->bay[0].soldier, kept);
    // One of the two written occupants is missing, so the used seats must match the soldiers found
    // and not the number in the file.
    EXPECT_EQ(loaded[0]->seatsUsed, 1);
    EXPECT_EQ(AirplaneRegistry().Find(scrapped->id), nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("lists 6 weapons; the first 4 are kept"), std::string::npos) << log;
    EXPECT_NE(log.find("of the type airplane.scrapped, which the campaign does not have"), std::string::npos);
    // The originals still belong to the base, so only the loaded craft are freed here. They drop
    // their soldiers and their home first, so that deleting them affects neither.
    for (Airplane* craft : {loaded[0], loaded[2]})
    {
        craft->bay.clear();
        craft->homeBase = str();
        delete craft;
    }
}

TEST_F(SaveRecordsTest, ASoldierOrCraftIdSavedTwiceFailsTheLoadAndKeepsTheFirst)
{
    Base& base = AddBase("Base.North");
    Soldier* soldier = AddFullSoldier(base, 1);
    Airplane* craft = AddAirplane(base);
    const Bytes soldierBytes = Written(
        [&](SaveFile& file)
        {
            soldier->Save(file);
            soldier->Save(file);
        });
    const Bytes craftBytes = Written(
        [&](SaveFile& file)
        {
            SaveAirplane(file, *craft);
            SaveAirplane(file, *craft);
        });
    // The originals stay alive, since their ids are compared below, but they must be forgotten or
    // even the first copy would count as a duplicate.
    ClearRegistries();
    game.justLoaded = true;

    SaveFile soldiers;
    soldiers.OpenMemoryForReading(soldierBytes, SAVE_FILE_VERSION);
    Soldier first;
    Soldier second;
    ASSERT_TRUE(first.Load(soldiers));
    // The second record is intact; it is the id that makes it fail. The registry must keep
    // pointing to the first soldier and not be overwritten.
    EXPECT_FALSE(second.Load(soldiers));
    EXPECT_EQ(SoldierRegistry().Find(soldier->id), &first);

    SaveFile crafts;
    crafts.OpenMemoryForReading(craftBytes, SAVE_FILE_VERSION);
    Airplane* loaded = nullptr;
    Airplane* again = nullptr;
    ASSERT_TRUE(LoadAirplane(crafts, loaded));
    EXPECT_FALSE(LoadAirplane(crafts, again));
    // A refused craft is not handed out, so the caller has nothing to free.
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(AirplaneRegistry().Find(craft->id), loaded);
    const std::string log = LogText();
    EXPECT_NE(log.find(str::Format("Two saved soldiers have the id %d", soldier->id).CStr()),
              std::string::npos);
    EXPECT_NE(log.find(str::Format("Two saved craft have the id %d", craft->id).CStr()), std::string::npos);
    loaded->homeBase = str();
    delete loaded;
    game.justLoaded = false;
}

// A base with something in every list.
class BaseSaveTest : public SaveRecordsTest
{
protected:
    Base& AddFullBase(const char* name)
    {
        Base& base = AddBase(name, 300, 140);
        base.regionName = "Europe";
        base.age = 4000.0f;
        base.scientists = 10;
        base.scientistsBusy = 4;
        base.technicians = 12;
        // Includes the five engineers of the project below. When a load drops that project, 9 - 5
        // = 4 remain busy.
        base.techniciansBusy = 9;
        base.livingSpace = 30;
        base.workshopSpace = 20;
        base.storageSpace = 250;
        base.reservedCapacity = 7;
        base.radarStrength = 2;
        base.incomingSoldiers = 1;
        base.quantumDecryptors = 1;
        base.manufactureEfficiency = 1.5f;
        base.researchEfficiency = 0.75f;
        Soldier* soldier = AddFullSoldier(base, 1);
        Soldier* hurt = AddFullSoldier(base, 2);
        // The same soldier is in the base's list, among the wounded and in the transfer further
        // down. After a load the three must again be one pointer.
        base.wounded.push_back({hurt, 45.0f});
        base.vehicles.push_back(game.CreateVehicle(AddVehicleType("vehicle.tank").name, &base, 0, 1));
        Airplane* craft = AddAirplane(base);
        craft->AddSoldier(soldier);
        Building* shop = workshop->CreateBuilding(1, 2, 90);
        shop->minutesLeft = 0.0f;
        // Differs from the type's 10, so a test can tell a stored capacity from one taken from the
        // type.
        shop->workshopSpace = 20;
        base.buildings.push_back(shop);
        base.buildings.push_back(game.corporation.availableBuildingTypes[1]->CreateBuilding(3, 3, 0));
        ManufactureProject& project = base.projects.emplace_back();
        project.definition = definitions.front().get();
        project.quantity = 3;
        project.engineers = 5;
        project.work = 1.25f;
        base.stores["weapon.rifle"] = 4;
        base.stores["ammo.clip"] = 0;
        Transfer& delivery = base.GetOpenTransfer();
        delivery.soldiers.push_back(hurt);
        delivery.vehicleTypes.push_back("vehicle.tank");
        delivery.airplaneTypes.push_back("airplane.human.carrack");
        delivery.scientists = 2;
        delivery.minutesLeft = 100.0f;
        Relocation& move = base.GetRelocationFrom("Base.South");
        // A relocation holds plain ids and not pointers, and they must come back as the same
        // numbers.
        move.soldierIds = {77};
        move.vehicleIds = {78, 79};
        move.items.emplace_back(game.FindItem("ammo.clip"), 6);
        move.minutesLeft = 12.0f;
        return base;
    }
    // The base gives up its lists to the loaded one: they own the same objects.
    void Release(Base& base)
    {
        // The base must be in the corporation's list, because the result of the search is erased
        // without a check.
        auto& bases = game.corporation.bases;
        bases.erase(std::find(bases.begin(), bases.end(), &base));
        base.soldiers.clear();
        base.vehicles.clear();
        base.airplanes.clear();
        // Keeps the emptied base alive until the fixture goes. The soldiers, vehicles and craft
        // stay registered, which the load needs in order to find them by id.
        released.emplace_back(&base);
    }
    // The base and everything it holds go.
    void Discard(Base& base)
    {
        auto& bases = game.corporation.bases;
        bases.erase(std::find(bases.begin(), bases.end(), &base));
        // Frees the base's objects as well, which leaves their registry entries dangling. The
        // caller has to clear the registries afterwards.
        delete &base;
    }
    Bytes WrittenBase(const Base& base)
    {
        return Written([&](SaveFile& file) { base.Save(file); });
    }

    std::vector<std::unique_ptr<Base>> released;
};

TEST_F(BaseSaveTest, ABaseComesBackWithEveryFieldAndItsBuildingsKeepTheirStoredCapacities)
{
    Base& base = AddFullBase("Base.North");
    const Bytes bytes = WrittenBase(base);
    Release(base);
    // Changed after the write. The loaded workshop must still have 20 and 5, the values in its
    // record, and not 99 and 1.
    workshop->workshopSpace = 99;
    workshop->storageSpace = 1;

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Base loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(WrittenBase(loaded), bytes);
    EXPECT_EQ(loaded.position, KW50::TPoint(300, 140));
    EXPECT_EQ(loaded.storageSpace, 250);
    EXPECT_FLOAT_EQ(loaded.researchEfficiency, 0.75f);
    ASSERT_EQ(loaded.buildings.size(), 2u);
    const Building& shop = *loaded.buildings[0];
    EXPECT_EQ(shop.workshopSpace, 20);
    EXPECT_EQ(shop.storageSpace, 5) << "stored, not the changed type's";
    EXPECT_EQ(shop.width, 1);
    EXPECT_EQ(shop.rotation, 90);
    ASSERT_EQ(loaded.wounded.size(), 1u);
    // Compares pointers, as the wounded entry has to refer to the soldier in the loaded base's own
    // list.
    EXPECT_EQ(loaded.wounded[0].soldier, loaded.soldiers[1]);
    EXPECT_FLOAT_EQ(loaded.transfers.at(0).minutesLeft, 100.0f);
    EXPECT_EQ(loaded.transfers[0].soldiers, std::vector<Soldier*>{loaded.soldiers[1]});
    EXPECT_EQ(loaded.relocations.at(0).vehicleIds, (std::vector<int32_t>{78, 79}));
    EXPECT_EQ(loaded.projects.at(0).definition, definitions.front().get());
}

TEST_F(BaseSaveTest, AnEmptyBaseWritesItsFixedFieldsTheTagAndNineEmptyLists)
{
    Base empty("B");
    // A string takes a 4-byte length and its characters without a terminator, so the name "B"
    // needs 5 bytes and the empty region 4.
    const size_t name = 4 + 1;
    const size_t region = 4;
    const size_t positionAndAge = 8 + 4;
    const size_t tag = 4 + 17 + 1;
    // The sum is 5 + 4 + 12 + 44 + 22 + 36 + 8 + 36 = 167 bytes. An empty list still costs its
    // 4-byte count, so adding or dropping a field or a list changes the size and fails this test.
    EXPECT_EQ(WrittenBase(empty).size(),
              name + region + positionAndAge + 11 * 4 + tag + 9 * 4 + 2 * 4 + 9 * 4);
}

TEST_F(BaseSaveTest, ABaseWrittenWithoutTagsReadsBackAsAFileFromBeforeThem)
{
    Base& base = AddFullBase("Base.North");
    GetGameConfig().saveCompatibility = true;
    const Bytes bytes = WrittenBase(base);
    Release(base);
    workshop->workshopSpace = 99;

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Base loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(in.BytesLeft(), 0u);
    // A default, as this layout has no value for it; the base had 250. The reserved capacity and
    // both efficiencies fall back in the same way from 7, 1.5 and 0.75, while the radar strength
    // is still stored.
    EXPECT_EQ(loaded.storageSpace, 100000);
    EXPECT_EQ(loaded.reservedCapacity, 0);
    EXPECT_FLOAT_EQ(loaded.manufactureEfficiency, 1.0f);
    EXPECT_FLOAT_EQ(loaded.researchEfficiency, 1.0f);
    EXPECT_EQ(loaded.radarStrength, 2);
    ASSERT_EQ(loaded.buildings.size(), 2u);
    // The building itself had 20 when it was written. Without a stored capacity the load takes the
    // type's current value.
    EXPECT_EQ(loaded.buildings[0]->workshopSpace, 99) << "from the type";
    EXPECT_EQ(loaded.soldiers.size(), 2u);
    EXPECT_EQ(loaded.relocations.size(), 1u);
}

TEST_F(BaseSaveTest, UnknownBuildingTypesOffGridBuildingsProjectsAndItemsAreLeftOutWithTheFileInStep)
{
    Base& base = AddFullBase("Base.North");
    // No item table entry has this name, so the count of 3 must be read and then dropped.
    base.stores["item.gone"] = 3;
    base.buildings.push_back(game.corporation.availableBuildingTypes[1]->CreateBuilding(40, 1, 0));
    const Bytes bytes = WrittenBase(base);
    Release(base);
    // Removes the workshop, the first type added. Clearing the manufactures then leaves the
    // project's definition unknown too.
    game.corporation.availableBuildingTypes.erase(game.corporation.availableBuildingTypes.begin());
    game.corporation.availableManufactures.clear();

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Base loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(in.BytesLeft(), 0u);
    // Three were written: the workshop has lost its type and the hangar at column 40 is off the
    // grid, so the hangar at 3, 3 remains.
    ASSERT_EQ(loaded.buildings.size(), 1u);
    EXPECT_EQ(loaded.buildings[0]->techName, str("Hangar"));
    EXPECT_TRUE(loaded.projects.empty());
    // Nine were busy when the base was written.
    EXPECT_EQ(loaded.techniciansBusy, 4) << "the dropped project's five engineers are free";
    EXPECT_EQ(loaded.stores.count("item.gone"), 0u);
    EXPECT_EQ(loaded.stores.at("weapon.rifle"), 4);
    EXPECT_EQ(loaded.relocations.size(), 1u);
}

TEST_F(BaseSaveTest, ASoldierListedByTwoBasesEndsInTheFirst)
{
    Base& north = AddFullBase("Base.North");
    Base& south = AddBase("Base.South");
    Soldier* shared = north.soldiers[0];
    // Listed twice on purpose: both entries have to be refused, since the first base already has
    // him.
    south.soldiers.push_back(shared);
    south.soldiers.push_back(shared);
    const Bytes bytes = Written(
        [&](SaveFile& file)
        {
            north.Save(file);
            south.Save(file);
        });
    south.soldiers.clear();
    Release(north);
    Release(south);

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    // Allocated and put in the corporation's list before loading, as in a campaign, so the first
    // base is already listed there when the second one is read.
    auto* first = new Base();
    game.corporation.bases.push_back(first);
    ASSERT_TRUE(first->Load(in));
    auto* second = new Base();
    game.corporation.bases.push_back(second);
    ASSERT_TRUE(second->Load(in));
    EXPECT_EQ(first->soldiers.size(), 2u);
    // The load still succeeds: an entry that is already placed is logged and skipped, not treated
    // as a damaged file.
    EXPECT_TRUE(second->soldiers.empty());
    EXPECT_NE(LogText().find(
                  str::Format("Base Base.South lists the soldier id %d, which is placed already", shared->id)
                      .CStr()),
              std::string::npos)
        << LogText();
}

TEST_F(BaseSaveTest, ASaveCutAtEveryByteEndsEachLoadCleanly)
{
    Base& base = AddFullBase("Base.North");
    // Holds the registered soldiers, vehicles and craft first and the base after them, so a cut
    // can fall in any kind of record.
    const Bytes bytes = WriteBodyRecords({&base});
    // From here on the bytes are the sole copy. The registries are cleared next because they still
    // point to the objects freed here.
    Discard(base);
    ClearRegistries();

    game.justLoaded = true;
    // Runs from an empty file up to and including the full length, the one length at which the
    // load may succeed.
    for (size_t length = 0; length <= bytes.size(); ++length)
    {
        SaveFile in;
        in.OpenMemoryForReading(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                                SAVE_FILE_VERSION);
        auto loaded = std::make_unique<Base>();
        const bool good = ReadBodyRecords(in, *loaded);
        EXPECT_EQ(good, length == bytes.size()) << length;
        if (!good)
        {
            // Whatever a failed load had already read must not stay in the base; objects from the
            // earlier lists may still be in the registries.
            EXPECT_TRUE(loaded->soldiers.empty() && loaded->buildings.empty()) << length;
        }
        // The base lets go before the registered objects are freed, or its destructor would reach
        // them a second time. This is needed at each length, because a cut file can leave some
        // objects registered, and their ids would make the next round fail.
        loaded->soldiers.clear();
        loaded->vehicles.clear();
        loaded->airplanes.clear();
        FreeRegisteredRecords();
    }
}

} // namespace

} // namespace SaveRecordsTestFile
} // namespace Skarvelans
