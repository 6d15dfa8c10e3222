/*
 * Checks on the bundled campaign data that single aircraft and a whole base survive a trip through
 * an in-memory save. The first test writes one craft at a time, reads it back and compares the
 * window messages that follow with a table of expected ones. The second builds a starting base,
 * writes it, clears the live objects and registries, reads the bytes into a new base and writes
 * that again. Both raise game.justLoaded before reading and lower it afterwards, so that the code
 * under test can tell a load from play.
 */
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/model/Airplane.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/model/BundledCampaignFixture.h"
#include "tests/game/model/MessageTypeRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Skarvelans
{
namespace BundledSaveTestFile
{
namespace
{

using KW50::str;

class BundledSaveTest : public BundledCampaignTest
{
};

TEST_F(BundledSaveTest, AReloadedCraftAsksForItsMarkerWhenItWasShownUnlessItMarksACrashSiteOrIsHidden)
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    ASSERT_NE(manager, nullptr);
    MessageTypeRecorder recorder;
    manager->AddMessageListener(&recorder);
    struct Case
    {
        const char* type;
        bool own;
        const char* callsign;
        const char* markerName;
        std::vector<int32_t> expected;
        bool detectable = true;
    };
    // The saved marker name names a window of the campaign that saved: a craft shown then asks for a
    // marker of its own, and an alien craft the radars had not found stays unfound.
    const Case cases[] = {
        {"airplane.human.carrack", true, "", "", {AddInterceptorUI::kType}},
        {"airplane.human.carrack", true, "", "marker3", {AddInterceptorUI::kType}},
        {"airplane.alien.fighter", false, "", "", {}},
        {"airplane.alien.fighter", false, "", "ufo5", {AddUFOUI::kType}},
        {"airplane.alien.fighter", false, "UFO-4 Crash Site", "cs:UFO-4 Crash Site", {}},
        {"airplane.alien.fighter", false, "Aerial Terror 2", "at:Aerial Terror 2", {}},
        {"airplane.alien.fighter", false, "UFO-5 crash site", "ufo:UFO-5 crash site", {AddUFOUI::kType}},
        // Hidden from the radars by its mission, as a terror's lead in its city.
        {"airplane.alien.fighter", false, "UFO-6", "ufo:UFO-6", {}, false},
    };
    for (const Case& c : cases)
    {
        Airplane* craft = game.CreateAirplane(c.type, nullptr, 0.0f, 1.0f);
        ASSERT_NE(craft, nullptr) << c.type;
        craft->homeBase = c.own ? str("Base.North") : str();
        craft->callsign = c.callsign;
        craft->markerName = c.markerName;
        craft->detectable = c.detectable;
        // The craft is written while it still has its marker name, so the record carries a name
        // such as "ufo5" for which the reload finds no window.
        SaveFile out;
        out.OpenMemoryForWriting();
        SaveAirplane(out, *craft);
        craft->markerName = str();
        delete craft;

        game.justLoaded = true;
        SaveFile in;
        in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
        Airplane* loaded = nullptr;
        ASSERT_TRUE(LoadAirplane(in, loaded));
        ASSERT_NE(loaded, nullptr);
        // Messages reach the recorder when the manager processes its queue, so the comparison has
        // to come after this call.
        manager->ProcessMessages();
        EXPECT_EQ(recorder.types, c.expected) << c.type << " " << c.callsign << " " << c.markerName;
        EXPECT_EQ(loaded->markerName, str()) << "no view named a marker";
        // Without this the next case would be compared with this one's messages as well.
        recorder.types.clear();
        loaded->markerName = str();
        delete loaded;
        game.justLoaded = false;
        // The registry starts empty for the next case, with no entry left from the craft just
        // deleted.
        AirplaneRegistry().Clear();
    }
    // The recorder is a local object, so it must leave the manager's listeners before the test
    // returns.
    manager->RemoveMessageListener(&recorder);
}

TEST_F(BundledSaveTest, TheFirstBaseIsWrittenReadIntoAnEmptiedCampaignAndWrittenToTheSameBytes)
{
    // Fixed seeds for the general generator and both name generators make the squad the same on
    // every run.
    KW50::PlatformSrand(41);
    SoldierNameGenerator::Get(true).random.Seed(41);
    SoldierNameGenerator::Get(false).random.Seed(42);
    config.startingSoldiers = 6;
    auto* base = new Base(KW50::TPoint(180, 90), "Base.North", "Europe");
    game.corporation.bases.push_back(base);
    base->SetupStartingBase();
    base->CreateStartingSquad();
    // Three of each normal item give the stores something to save besides what the starting base
    // brings.
    for (const Item* item : game.items)
        if (item->type == Item::kNormal)
            base->AddItems(item, 3);
    // These lists must hold something: an empty one would make the round trip prove nothing, and
    // front() and back() below need an element.
    ASSERT_FALSE(base->soldiers.empty());
    ASSERT_FALSE(base->airplanes.empty());
    ASSERT_FALSE(base->airplanes.front()->bay.empty());
    ASSERT_FALSE(base->stores.empty());
    // A soldier who wears no armour (one whose role's armour no store held) comes back so.
    base->soldiers.back()->carried.armour.reset();
    // A missing armour is listed as "none", so one comparison covers the names, the gaps and the
    // order of the soldiers.
    std::vector<str> armours;
    for (const Soldier* soldier : base->soldiers)
        armours.push_back(soldier->carried.armour ? soldier->carried.armour->name : str("none"));
    ASSERT_NE(std::find(armours.begin(), armours.end(), str("none")), armours.end());
    // The counts are copied now because the base they come from is deleted before the comparison.
    const size_t soldiers = base->soldiers.size();
    const size_t buildings = base->buildings.size();
    const std::vector<uint8_t> bytes = WriteBodyRecords({base});

    // The campaign is emptied as a load empties it: the registries are rebuilt from the file.
    game.corporation.bases.clear();
    delete base;
    SoldierRegistry().Clear();
    VehicleRegistry().Clear();
    AirplaneRegistry().Clear();
    game.justLoaded = true;
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    auto* loaded = new Base();
    game.corporation.bases.push_back(loaded);
    ASSERT_TRUE(ReadBodyRecords(in, *loaded));
    game.justLoaded = false;
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(loaded->soldiers.size(), soldiers);
    EXPECT_EQ(loaded->buildings.size(), buildings);
    // The whole squad is aboard the first aircraft, so its bay must hold as many entries as the
    // base has soldiers.
    EXPECT_EQ(loaded->airplanes.front()->bay.size(), soldiers);
    std::vector<str> loadedArmours;
    for (const Soldier* soldier : loaded->soldiers)
        loadedArmours.push_back(soldier->carried.armour ? soldier->carried.armour->name : str("none"));
    EXPECT_EQ(loadedArmours, armours);
    // Equal bytes also cover the saved fields that have no expectation of their own here.
    EXPECT_EQ(WriteBodyRecords({loaded}), bytes);
}

} // namespace
} // namespace BundledSaveTestFile
} // namespace Skarvelans
