/*
 * Checks that the organisation's save record restores what was written, in the current and the old
 * format, and that damaged or unknown content is handled. The fixture fills the saved lists, and
 * its Save and Load helpers pass the record through memory. Most tests change the organisation or
 * the bytes between the two and then compare fields, notices or the bytes of a second save. The
 * last test also follows the soldiers and vehicles in the global registries, because a failed load
 * must free those that no base took over.
 */
#include "game/model/Corporation.h"

#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Loadout.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "tests/game/campaign/GameTestSupport.h"
#include "tests/game/model/ModelTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CorporationSaveTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// An organisation with something in every saved list: a bare base with buildings, topics, manufactures,
// an encyclopedia entry, loadouts and a memorial record.
class CorporationSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each type takes one cell, so the two buildings placed below cannot overlap. Their order
        // counts, as the base picks them by index.
        for (const char* typeName : {"CommandCenter", "PlasmaTurret", "QuantumLaboratory"})
        {
            auto type = std::make_shared<BuildingTech>();
            type->name = typeName;
            type->width = 1;
            type->height = 1;
            game.buildingTechs.push_back(type);
        }
        game.researches.push_back(new Research("Researches.Open", 10, "Rese.UFOs", "", "", "", ""));
        game.researches.push_back(
            new Research("Researches.Later", 5, "Rese.UFOs", "Researches.Open(OR)item.x", "", "", ""));
        game.manufactures.push_back(new Manufacture("Manu.Old", "Weapons", 10, 1, "", "", "", ""));
        game.manufactures.push_back(new Manufacture("Manu.New", "Weapons", 10, 1, "", "", "", ""));
        Corporation::Knowledge entry;
        entry.name = "vaskpedia.entry";
        game.vaskpedia.push_back(entry);

        game.UnlockBuilding("CommandCenter");
        game.UnlockBuilding("PlasmaTurret");
        game.UnlockBuilding("QuantumLaboratory");
        game.UnlockResearch("Researches.Open");
        game.UnlockManufacture("Manu.Old");
        game.UnlockManufacture("Manu.New");
        std::vector<str> taken;
        // The notices of the unlocked building types are taken out here, so any still pending
        // after a load would have been raised by the load itself.
        corporation.TakeBuildingNotices(taken);
        // One manufacture is marked as seen and the other stays new, so the test can tell whether
        // the mark is saved for each.
        corporation.FindManufacture("Manu.Old")->isNew = false;
        game.UnlockKnowledge("vaskpedia.entry");
        corporation.UnlockItem("item.x");
        corporation.DisableItem("item.y");
        corporation.LockResearch("Researches.Later");
        corporation.upgradedBuildings.insert("LaserTurret");
        // A debt with two months of deficit shows that a negative sum survives the round trip too.
        corporation.funds = -5;
        corporation.deficitMonths = 2;
        // A quarter has an exact binary form, so no rounding can disturb the comparison of bytes.
        corporation.minuteFraction = 0.25f;
        corporation.objective = "Objectives.Objective1";
        corporation.nextId = 40;
        DeadSoldierInfo fallen;
        fallen.name = "Sgt. Vale";
        fallen.kills = 3;
        corporation.fallenSoldiers.push_back(fallen);
        Loadout loadout;
        loadout.name = "Sniper";
        loadout.rightHand = "weapon.rifle";
        loadout.belt.push_back({"ammo.rifle", 1, 0});
        corporation.loadouts = {loadout};

        Base* base = new Base("North");
        base->position = TPoint(12, 34);
        // Indices 1 and 2 are the turret and the laboratory; the old-format test depends on these
        // two types being in play.
        base->PlaceBuilding(*game.buildingTechs[1], 1, 1, 0, true);
        base->PlaceBuilding(*game.buildingTechs[2], 3, 3, 0, true);
        corporation.bases.push_back(base);
        // The scientist is booked under the base's name, which ties the research record to the
        // base "North".
        game.FindResearch("Researches.Open")->AddScientist("North");
    }
    void TearDown() override
    {
        GetGameConfig().saveCompatibility = false;
        for (Base* base : corporation.bases)
            delete base;
        corporation.bases.clear();
        game.ClearTables();
    }

    std::vector<uint8_t> Save(bool oldFormat)
    {
        // The switch is on only while writing. Every load here runs with it off, so the reader
        // gets no hint of the old format from the setting.
        GetGameConfig().saveCompatibility = oldFormat;
        SaveFile file;
        file.OpenMemoryForWriting();
        corporation.Save(file);
        GetGameConfig().saveCompatibility = false;
        return file.GetMemoryBytes();
    }
    bool Load(std::vector<uint8_t> bytes)
    {
        SaveFile file;
        file.OpenMemoryForReading(std::move(bytes), SAVE_FILE_VERSION);
        const bool loaded = corporation.Load(file);
        // A good record must be read to its last byte. The tests of cut records open the file
        // themselves, because this would not hold for them.
        EXPECT_EQ(file.BytesLeft(), 0u);
        return loaded;
    }

    // Declared first, the world exists before the game is built and is destroyed after it.
    StringWorld world{{}};
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    Corporation& corporation = game.corporation;
};

TEST_F(CorporationSaveTest, ARecordReadsBackToTheSameBytes)
{
    const std::vector<uint8_t> saved = Save(false);
    const int32_t savedId = corporation.listenerId;
    // These three fields are spoiled on purpose, so that equal bytes afterwards prove the load
    // restored them and did not just leave the old values in place.
    corporation.bankrupt = true;
    corporation.knowledge.clear();
    corporation.availableResearches.clear();
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(Save(false), saved);

    EXPECT_FALSE(corporation.bankrupt);
    EXPECT_EQ(corporation.listenerId, savedId);
    EXPECT_EQ(corporation.fallenSoldiers.size(), 1u);
    EXPECT_EQ(corporation.lockedResearches, std::set<str>{"Researches.Later"});
    EXPECT_EQ(corporation.upgradedBuildings, std::set<str>{"LaserTurret"});
    EXPECT_FALSE(corporation.HasPendingBuildingNotices()) << "loaded building types are not told as new";
    std::vector<str> notices;
    corporation.TakeUnlockNotices(notices);
    EXPECT_EQ(notices, std::vector<str>{"Manu.New"}) << "only the manufacture saved as new";
    // The saved base takes the place of the one already in the list; appending it would give two.
    ASSERT_EQ(corporation.bases.size(), 1u);
    // Still 1: loading the base and the research does not book the same scientist twice.
    EXPECT_EQ(corporation.FindResearch("Researches.Open")->GetScientists("North"), 1);
}

TEST_F(CorporationSaveTest, AnOldFormatRecordRebuildsTheUpgrades)
{
    const std::vector<uint8_t> saved = Save(true);
    ASSERT_TRUE(Load(saved));
    EXPECT_TRUE(corporation.fallenSoldiers.empty()) << "the old format kept only the count";
    EXPECT_TRUE(corporation.lockedResearches.empty());
    // Only "LaserTurret" was in the set when the record was written, so the other two names have
    // to come from the load.
    EXPECT_EQ(corporation.upgradedBuildings, (std::set<str>{"MissileTurret", "LaserTurret", "Laboratory"}));
    EXPECT_EQ(corporation.bases[0]->researchEfficiency, 1.5f);
    EXPECT_EQ(corporation.objective, str("Objectives.Objective1"));
    EXPECT_EQ(corporation.nextId, 40);
}

TEST_F(CorporationSaveTest, TheListenerIdStaysAboveTheCounterAndSavedFlightsFindTheOrganisation)
{
    std::vector<uint8_t> saved = Save(false);
    const int32_t id = 1000000;
    // The record begins with the listener id, so overwriting its first four bytes gives the
    // organisation a high id without touching anything else.
    std::memcpy(saved.data(), &id, sizeof(id));
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(FlightListenerRegistry().Find(id), &corporation);
    // The counter has to catch up with the loaded id. If it stayed low, an organisation created
    // later could be given 1000000 again and displace this one in the registry.
    EXPECT_GE(FlightListenerCounter(), id);
    Corporation later;
    EXPECT_GT(later.listenerId, id);
}

TEST_F(CorporationSaveTest, UnknownNamesAndAForeignPictureAreSkipped)
{
    corporation.loadouts[0].image = "../x";
    // This type is in the organisation's list but not in the game's tables, so its name cannot be
    // resolved on loading. Of the four saved types three come back, and the load still succeeds.
    corporation.availableBuildingTypes.push_back(std::make_shared<BuildingTech>());
    corporation.availableBuildingTypes.back()->name = "Gone";
    Corporation::Knowledge gone;
    gone.name = "vaskpedia.gone";
    corporation.knowledge.push_back(gone);
    ASSERT_TRUE(Load(Save(false)));
    EXPECT_EQ(corporation.loadouts[0].image, str(Loadout::kDefaultImage));
    EXPECT_EQ(corporation.availableBuildingTypes.size(), 3u);
    EXPECT_EQ(corporation.knowledge.size(), 1u);
    const std::string log = world.LogText();
    EXPECT_NE(log.find("Gone"), std::string::npos);
    EXPECT_NE(log.find("vaskpedia.gone"), std::string::npos);

    // Dots, dashes and underscores inside a name are accepted, and so is a single dot as a path
    // step; such names come back unchanged.
    for (const char* image : {"uitextures/roles/a-b_c.1", "a/./b"})
    {
        corporation.loadouts[0].image = image;
        ASSERT_TRUE(Load(Save(false)));
        EXPECT_EQ(corporation.loadouts[0].image, str(image));
    }
    // Refused forms include a leading slash, a backslash, a colon, a doubled slash and a step up
    // to the parent folder. A refused picture only falls back to the default one and does not fail
    // the load.
    for (const char* image : {"/abs", "a\\b", "c:x", "a//b", "a/../b", ""})
    {
        corporation.loadouts[0].image = image;
        ASSERT_TRUE(Load(Save(false)));
        EXPECT_EQ(corporation.loadouts[0].image, str(Loadout::kDefaultImage)) << image;
    }
}

TEST_F(CorporationSaveTest, EncyclopediaEntriesAreUnlockedOnceInTheOrderOfFirstUnlockingAndLoadInThatOrder)
{
    for (const char* name : {"vaskpedia.a", "vaskpedia.b"})
    {
        Corporation::Knowledge entry;
        entry.name = name;
        game.vaskpedia.push_back(entry);
    }
    // The second "vaskpedia.b" and the repeated "vaskpedia.entry" add nothing and move nothing.
    for (const char* name : {"vaskpedia.b", "vaskpedia.a", "vaskpedia.b", "vaskpedia.entry"})
        game.UnlockKnowledge(name);
    const auto names = [this]
    {
        std::vector<std::string> list;
        for (const Corporation::Knowledge& entry : corporation.knowledge)
            list.push_back(entry.name.CStr());
        return list;
    };
    // "vaskpedia.entry" leads because SetUp unlocked it before this test added the other two.
    const std::vector<std::string> expected{"vaskpedia.entry", "vaskpedia.b", "vaskpedia.a"};
    EXPECT_EQ(names(), expected);
    ASSERT_TRUE(Load(Save(false)));
    EXPECT_EQ(names(), expected);
}

TEST_F(CorporationSaveTest, ATruncatedRecordFails)
{
    std::vector<uint8_t> saved = Save(false);
    // Three bytes are missing at the very end, so nearly all of the record reads well and the
    // failure must still be noticed.
    saved.resize(saved.size() - 3);
    SaveFile file;
    file.OpenMemoryForReading(std::move(saved), SAVE_FILE_VERSION);
    EXPECT_FALSE(corporation.Load(file));
}

} // namespace
} // namespace CorporationSaveTestFile
} // namespace Skarvelans

namespace Skarvelans
{
namespace CorporationSaveTestFile
{
namespace
{

// A soldier as the campaign body leaves him before the organisation loads: registered under his id and
// held by nobody yet.
Soldier* RegisteredSoldier(int32_t id)
{
    auto* soldier = new Soldier();
    soldier->id = id;
    // The record refers to a soldier by id, so a load can find him only if he is registered first.
    SoldierRegistry().Register(id, soldier);
    return soldier;
}

TEST_F(CorporationSaveTest, ADamagedRecordFreesTheSavedRecordsNoBaseTook)
{
    Base* south = new Base("South");
    corporation.bases.push_back(south);
    // The recruit belongs to the hire pool through soldierIds and to no base, so the clean-up
    // after a failed load must spare him.
    Soldier* recruit = RegisteredSoldier(504);
    game.soldierIds = {504};
    // Cut inside the second base, then inside the first fields: the first base that loaded keeps its
    // soldier, the hire pool its recruit; the rest goes.
    for (const bool inSecondBase : {true, false})
    {
        // Soldiers 501 and 502 go into the bases only so that their ids are written. Vehicle 503
        // is registered but put in no base, so no record claims it.
        corporation.bases[0]->soldiers.push_back(RegisteredSoldier(501));
        corporation.bases[1]->soldiers.push_back(RegisteredSoldier(502));
        auto* vehicle = new Vehicle();
        vehicle->id = 503;
        VehicleRegistry().Register(vehicle->id, vehicle);
        std::vector<uint8_t> saved = Save(false);
        // The bases' lists let go, as a load finds them: the registered records stand for the body's.
        for (Base* base : corporation.bases)
            base->soldiers.clear();
        // The array ends in a zero byte, so the search below uses just the five letters.
        const char kSouth[] = "South";
        // The first round keeps 20 bytes counted from the start of the name "South", which leaves
        // "North" complete and the second base broken. The other keeps 10 bytes in all, so no base
        // is reached.
        const auto cut = inSecondBase ? std::search(saved.begin(), saved.end(), kSouth, kSouth + 5) + 20
                                      : saved.begin() + 10;
        saved.erase(cut, saved.end());

        game.justLoaded = true;
        SaveFile file;
        file.OpenMemoryForReading(std::move(saved), SAVE_FILE_VERSION);
        EXPECT_FALSE(corporation.Load(file));
        game.justLoaded = false;

        EXPECT_EQ(SoldierRegistry().Find(504), recruit) << inSecondBase;
        // Soldier 502 goes in both rounds, because his base never loads completely.
        EXPECT_EQ(SoldierRegistry().GetEntries().count(502), 0u) << inSecondBase;
        EXPECT_EQ(VehicleRegistry().GetEntries().count(503), 0u) << inSecondBase;
        if (inSecondBase)
        {
            ASSERT_EQ(corporation.bases.size(), 1u);
            ASSERT_EQ(corporation.bases[0]->soldiers.size(), 1u);
            EXPECT_EQ(SoldierRegistry().Find(501), corporation.bases[0]->soldiers[0]);
            // The first round left one base holding soldier 501. It is emptied and a new "South"
            // is added, so the next round can register the same ids and again find two bases.
            corporation.bases[0]->Empty();
            corporation.bases.push_back(new Base("South"));
        }
        else
        {
            // With no base loaded there is nobody to take soldier 501 either, so he is freed like
            // the others.
            EXPECT_EQ(SoldierRegistry().GetEntries().count(501), 0u);
        }
    }
    EXPECT_NE(world.LogText().find("no base took"), std::string::npos);

    // The recruit outlived both failed loads and still belongs to the test, which takes him out of
    // the registry before deleting him.
    SoldierRegistry().Erase(504);
    delete recruit;
    game.soldierIds.clear();
}

} // namespace
} // namespace CorporationSaveTestFile
} // namespace Skarvelans
