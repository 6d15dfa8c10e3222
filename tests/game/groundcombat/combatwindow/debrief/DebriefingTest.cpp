/*
 * Checks what the end of a battle hands to the campaign and what its dialog shows: ratings, lost
 * units, salvage, stores, funds and soldiers' health. Most tests put units and items on the
 * battle, set its outcome and open the debriefing from a layout. Opening does the accounting, so
 * units, ground items and outcome must be in place before it, and results can be read straight
 * after. Loops over cases close the previous dialog before they change the sides. The fixture owns
 * the units and their campaign records, while the battle's lists hold plain pointers to them.
 */
#include "engine/foundation/FileTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "engine/foundation/Log.h"
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Base.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TooltipRect.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace DebriefingTestFile
{
namespace
{

using KW50::str;

// Given to the base and to the craft alike: the shared name makes this base the craft's home, so
// that the salvage ends up in the stores the tests read.
constexpr const char* kDebriefBaseName = "Base.South";
constexpr int32_t kDebriefResilience = 100;
// A dialog with no widgets inside. The accounting must give the same results when there is nothing
// to write them into.
constexpr const char* kBareLayout = "MakeDialog { name = 'debrief', EndCombat { name = 'endcombat' } }\n";
// The weapon names stand in three tables that have to agree: the campaign's weapons, its items and
// debrief_weapons.xml. A name changed in one place must be changed in the others.
constexpr const char* kLaserRifle = "weapon.laser.rifle";
constexpr const char* kLaserAmmo = "ammo.laser";
constexpr const char* kRifle = "weapon.rifle";
constexpr const char* kRifleAmmo = "ammo.rifle";
constexpr const char* kAlienGun = "weapon.alien.gun";

// The turn battle with a squad, aliens, civilians and local forces of the test's making, the squad's craft at
// home in a base, the shipped strings and a landing zone in the map's corner (columns and rows 0 to 2). The
// debriefing opens from the shipped layout or from one without children.
class DebriefingTest : public TurnBattleTest
{
protected:
    // The zone takes in tiles 0 to 2 both ways. As the right or bottom of a rectangle 3 is
    // exclusive, and as a coordinate it is the first tile outside.
    static constexpr int32_t kZoneSize = 3;

    void SetUp() override
    {
        TurnBattleTest::SetUp();
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        // A layout that cannot be read becomes an empty string, which the next assertion turns
        // into a failed set-up instead of a puzzling one later on.
        m_shippedLayout = ReadWholeFile(RepositoryPath("assets/scripts/combatdebrief.lua").string()).value_or("");
        ASSERT_FALSE(m_shippedLayout.empty());
        // The sides start empty, so that the counts in the tests come from their own units alone.
        ClearSides();
        m_base = new Base(KW50::TPoint(0, 0), str(kDebriefBaseName), str());
        m_game.corporation.bases.push_back(m_base);
        m_craft->SetName(str(kDebriefBaseName));
        // A spawn point makes a cell part of the landing zone, and the debriefing finds the zone
        // by these cells.
        for (int32_t y = 0; y < kZoneSize; ++y)
            for (int32_t x = 0; x < kZoneSize; ++x)
                Window()->battleMap->GetCell(0, y, x).spawnPoint = 1;
        AddTables();
        AddFile("debrief_weapons.xml",
                "<Weapons>\n"
                "  <Weapon name=\"weapon.laser.rifle\"><props range=\"10\"/></Weapon>\n"
                "  <Weapon name=\"weapon.rifle\"><props range=\"10\"/></Weapon>\n"
                "  <Weapon name=\"weapon.alien.gun\"><props range=\"10\" isAlien=\"1\"/></Weapon>\n"
                "</Weapons>\n");
        // The manager has a single global instance, so one left over from elsewhere has to show up
        // before another is made.
        ASSERT_FALSE(CWeaponManager::HasInstance());
        m_weapons = std::make_unique<CWeaponManager>(str("debrief_weapons.xml"));
        // The tallies are global and the debriefings overwrite them; this copy is put back in
        // TearDown.
        m_tallies = GetMissionEndTallies();
    }
    void TearDown() override
    {
        // The dialog goes first because its rows show soldiers' records, which the following lines
        // destroy.
        CloseDebrief();
        m_dialog.reset();
        rowsKept.clear();
        ClearSides();
        // The corporation holds a plain pointer to the base, so the entry is taken out before the
        // base is deleted.
        std::erase(m_game.corporation.bases, m_base);
        delete m_base;
        GetMissionEndTallies() = m_tallies;
        TurnBattleTest::TearDown();
        // Weapons on the battle's ground were built from this manager's props, so it goes after
        // the base fixture has taken the battle down.
        m_weapons.reset();
        m_game.ClearTables();
    }
    void ClearSides()
    {
        // The lists of plain pointers are emptied before the vectors that own the units, so no
        // list is left pointing at a destroyed unit.
        m_player.units.clear();
        m_player.characters.clear();
        m_player.vehicles.clear();
        m_ai.units.clear();
        // One test ends its battle early, and TearDown then comes here without a window.
        if (Window())
            Window()->units.clear();
        m_soldiers.clear();
        m_vehicles.clear();
        m_aliens.clear();
    }
    // A laser rifle (30 rounds of laser ammunition, stored as a Capped item that sells for 100), a ballistic
    // rifle, an alien gun worth 5 of the alien element, and their stores items.
    void AddTables()
    {
        // Size and rounds of a clip get the same number, so a weapon that a soldier carries counts
        // as loaded with one full clip.
        auto weapon = [this](const char* name, int32_t damageType, const char* ammo, int32_t clip) {
            auto definition = std::make_shared<Weapon>();
            definition->name = name;
            definition->kind = Equipable::kWeapon;
            definition->damageType = damageType;
            definition->ammo = ammo;
            definition->clipSize = clip;
            definition->clipRounds = clip;
            m_game.weapons.push_back(definition);
        };
        // The order matters: tests reach these by index, with the laser rifle at 0, the ballistic
        // rifle at 1 and the alien gun at 2.
        weapon(kLaserRifle, Weapon::kLaser, kLaserAmmo, 30);
        weapon(kRifle, Weapon::kBallistic, kRifleAmmo, 20);
        weapon(kAlienGun, Weapon::kPlasma, "ammo.none", 1);
        auto item = [this](const char* name, int32_t sell, int32_t aurelite, int32_t type) {
            m_game.items.push_back(new Item(str(name), sell, aurelite, type, str("uitextures/transparent"),
                                            str("Item.Dispose.Destroyed"), 1));
        };
        item(kLaserRifle, 100, 0, Item::kNormal);
        item(kLaserAmmo, 10, 0, Item::kNormal);
        item(kRifle, 50, 0, Item::kNormal);
        item(kRifleAmmo, 5, 0, Item::kNormal);
        // One gun brings either 300 in funds or 5 of the alien element, depending on whether the
        // element has been researched. The tests tell the two outcomes apart by these numbers.
        item(kAlienGun, 300, 5, Item::kCapped);
        item("Items.Aurelite", 300, 1, Item::kNormal);
    }

    CHumanCharacter& AddSoldier(int32_t x, int32_t y)
    {
        // Each member is allocated on its own, so record and unit keep their addresses when the
        // vector grows. The unit points at the record, and the player's lists point at the unit.
        auto& member = m_soldiers.emplace_back(std::make_unique<tSquadMember>());
        member->record.resilience = kDebriefResilience;
        member->record.recoveringHitPoints = kDebriefResilience;
        member->unit = std::make_unique<CHumanCharacter>(Window(), ICombatObject::kSidePlayer);
        CHumanCharacter& unit = *member->unit;
        unit.soldier = &member->record;
        unit.maxHitPoints = kDebriefResilience;
        unit.hitPoints = kDebriefResilience;
        unit.tile = KW50::TPoint(x, y);
        // A soldier has to be in both lists, the one of all units and the one of characters; a
        // vehicle goes into units and vehicles in the same way.
        m_player.units.push_back(&unit);
        m_player.characters.push_back(&unit);
        return unit;
    }
    CVehicle& AddVehicle(int32_t x, int32_t y)
    {
        auto& member = m_vehicles.emplace_back(std::make_unique<tVehicleMember>());
        member->unit = std::make_unique<CVehicle>(Window(), ICombatObject::kSidePlayer);
        CVehicle& unit = *member->unit;
        unit.isVehicle = 1;
        // The debriefing writes losses and missions to this campaign record, which is where the
        // tests read them.
        unit.campaignVehicle = &member->record;
        unit.hitPoints = 50;
        unit.tile = KW50::TPoint(x, y);
        m_player.units.push_back(&unit);
        m_player.vehicles.push_back(&unit);
        return unit;
    }
    // An AI unit of the race ("Human" for civilians and local forces) and role, standing, down or stunned.
    CAICharacter& AddAI(const char* race, int32_t role, char fate)
    {
        auto& unit = *m_aliens.emplace_back(std::make_unique<CAICharacter>(Window()));
        unit.raceName = race;
        unit.role = role;
        unit.hitPoints = 10;
        // Any other letter, such as the tables' 'u', leaves the unit standing. A stunned one is
        // not put into the down state, so it tests stunning by itself.
        if (fate == 'd')
            unit.state = ICombatObject::kStateDown;
        if (fate == 's')
            unit.isStunned = 1;
        m_ai.units.push_back(&unit);
        return unit;
    }
    void Outcome(bool won, bool aborted, int32_t tileset)
    {
        // The cases use tileset 1 for an ordinary battle, 6 for an alien base and 7 for a base
        // defence; the last two change how units are counted or lost.
        Window()->won = won ? 1 : 0;
        Window()->endedByPlayer = aborted ? 1 : 0;
        Window()->tilesetIndex = tileset;
    }
    // Opens the debriefing from the layout as the battle does.
    void OpenDebrief(const std::string& layout)
    {
        // OpenDebriefing runs the layout under this name, so adding the text first decides what
        // the dialog contains.
        AddFile("scripts/combatdebrief.lua", layout);
        Window()->OpenDebriefing();
        // The window can be found on screen after the pump. A failed assertion below leaves just
        // this helper, and the calling test goes on.
        Pump();
        ASSERT_NE(FindOnScreen("endcombat"), nullptr);
    }
    void CloseDebrief()
    {
        // Does nothing when no dialog is open, so a loop can call it before its first case as well
        // as between cases.
        if (FindOnScreen("endcombat"))
            CloseDebriefing();
    }
    std::string Text(const char* name) const
    {
        // A widget that is missing or of another type gives "(none)", so the comparison in the
        // test fails with a readable text and no null pointer is used.
        auto* text = dynamic_cast<KW50::TText*>(FindOnScreen(name));
        return text ? text->GetText().CStr() : "(none)";
    }
    std::string Counts(const char* name) const
    {
        auto* label = dynamic_cast<DottedLabel*>(FindOnScreen(name));
        return label && label->GetRightText() ? label->GetRightText()->GetText().CStr() : "(none)";
    }
    static std::string Localized(const char* label) { return FormatLocalizedText(str(label)).CStr(); }
    // A weapon of the battle lying on the ground with the rounds, brought by the side.
    void DropWeapon(const char* name, int32_t rounds, int32_t side, int32_t x, int32_t y)
    {
        // The cell's item list takes over the weapon. What the debriefing does not collect stays
        // there until ClearGround deletes it.
        auto* weapon = new CWeapon(m_weapons->GetProps(str(name)));
        weapon->ammoCount = rounds;
        // In these tests 0 marks gear the squad brought and 1 gear of the aliens, and the salvage
        // treats the two differently.
        weapon->originMark = side;
        Window()->battleMap->GetCell(0, y, x).items.push_back(weapon);
    }
    void DropClip(const char* ammo, int32_t side, int32_t x, int32_t y)
    {
        auto* clip = new CClipItem(str());
        clip->kind = IItem::kKindClip;
        // The clip is made without a name, so its ammunition is known by this field; the kind is
        // set by hand as well.
        clip->ammoName = ammo;
        clip->originMark = side;
        Window()->battleMap->GetCell(0, y, x).items.push_back(clip);
    }
    static void ClearGround()
    {
        for (int32_t y = 0; y < kMapSize; ++y)
            for (int32_t x = 0; x < kMapSize; ++x)
            {
                // Deletes what a debriefing left lying. Without this a second debriefing on the
                // same map would salvage the leftovers of the first.
                for (IItem* item : Window()->battleMap->GetCell(0, y, x).items)
                    delete item;
                Window()->battleMap->GetCell(0, y, x).items.clear();
            }
    }
    int32_t Stored(const char* name) const
    {
        // Looks the name up with find, since operator[] would add an entry of 0 to the stores that
        // are being examined.
        const auto found = m_base->stores.find(str(name));
        return found == m_base->stores.end() ? 0 : found->second;
    }

    struct tSquadMember
    {
        // Declared before the unit, so that the unit, which points at the record, is destroyed
        // first.
        Soldier record;
        std::unique_ptr<CHumanCharacter> unit;
    };
    struct tVehicleMember
    {
        Vehicle record;
        std::unique_ptr<CVehicle> unit;
    };
    std::vector<std::unique_ptr<tSquadMember>> m_soldiers;
    std::vector<std::unique_ptr<tVehicleMember>> m_vehicles;
    std::vector<std::unique_ptr<CAICharacter>> m_aliens;
    // Used where a test needs the dialog object by itself, without a layout or a place on the
    // screen.
    std::unique_ptr<CEndCombatWindow> m_dialog;
    std::unique_ptr<CWeaponManager> m_weapons;
    // Tile-object definitions of the test's map objects: they outlive the map.
    std::vector<std::unique_ptr<CSpectre>> m_definitions;
    // Soldiers shown in rows of the open dialog: they outlive it.
    std::vector<std::unique_ptr<Soldier>> rowsKept;
    std::string m_shippedLayout;
    Base* m_base = nullptr;
    MissionEndTallies m_tallies;
};

TEST(DebriefingRatings, EachRatingFollowsItsThresholds)
{
    struct Case
    {
        // Takes the share first and the whole second. A whole of 0 is valid input and has a fixed
        // answer: terrible for aliens killed, excellent for units lost and for survivors.
        const char* (*rate)(int32_t, int32_t);
        int32_t share;
        int32_t all;
        const char* rating;
    };
    // For losses a small share is good: 1 of 200 is excellent, 3 of 10 good, 5 of 10 bad and 7 of
    // 10 terrible. For kills and survivors a large share is good: 3 of 4 killed is good, 2 of 5
    // bad and 1 of 3 terrible.
    const Case cases[] = {
        {&RateAliensKilled, 0, 0, kRatingTerrible},  {&RateAliensKilled, 4, 4, kRatingExcellent},
        {&RateAliensKilled, 3, 4, kRatingGood},      {&RateAliensKilled, 2, 5, kRatingBad},
        {&RateAliensKilled, 1, 3, kRatingTerrible},  {&RateUnitsLost, 0, 0, kRatingExcellent},
        {&RateUnitsLost, 1, 200, kRatingExcellent},  {&RateUnitsLost, 3, 10, kRatingGood},
        {&RateUnitsLost, 7, 10, kRatingTerrible},    {&RateUnitsLost, 5, 10, kRatingBad},
        {&RateSurvivors, 0, 0, kRatingExcellent},    {&RateSurvivors, 4, 5, kRatingExcellent},
        {&RateSurvivors, 1, 2, kRatingGood},         {&RateSurvivors, 1, 3, kRatingBad},
        {&RateSurvivors, 0, 3, kRatingTerrible},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.rate(c.share, c.all), c.rating) << c.share << " of " << c.all;
}

TEST_F(DebriefingTest, UnitsOutsideTheLandingZoneAreLostUnlessTheMissionWasWonCleanly)
{
    struct Case
    {
        const char* battle;
        bool won;
        bool aborted;
        int32_t tileset;
        int32_t x;
        bool leftMap;
        bool down;
        bool lost;
    };
    // The number 5 or 2 serves as column and row alike, so 5 is outside the zone and 2 is its last
    // tile. A clean win loses nobody, and a unit that left the map is not lost either. A lost base
    // defence takes even those inside the zone, but a unit already down is not lost a second time.
    const Case cases[] = {
        {"won cleanly, outside", true, false, 1, 5, false, false, false},
        {"won but abandoned, outside", true, true, 1, 5, false, false, true},
        {"won but abandoned, inside", true, true, 1, 2, false, false, false},
        {"lost, left the map", false, false, 1, 5, true, false, false},
        {"lost base defence, inside", false, false, 7, 1, false, false, true},
        {"lost base defence, already down", false, false, 7, 5, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.battle);
        CloseDebrief();
        ClearSides();
        // Soldier and vehicle share place and fate, so a case checks the rule for both kinds at
        // once.
        CHumanCharacter& soldier = AddSoldier(c.x, c.x);
        soldier.leftBattlefield = c.leftMap ? 1 : 0;
        if (c.down)
            soldier.state = ICombatObject::kStateDown;
        CVehicle& vehicle = AddVehicle(c.x, c.x);
        vehicle.leftBattlefield = c.leftMap ? 1 : 0;
        if (c.down)
            vehicle.state = ICombatObject::kStateDown;
        Outcome(c.won, c.aborted, c.tileset);

        OpenDebrief(m_shippedLayout);

        EXPECT_EQ(soldier.killedAtDebriefing != 0, c.lost);
        EXPECT_EQ(soldier.soldier->missingInAction, c.lost);
        // A lost vehicle gets the fixed value -20 in its campaign record, whatever hit points it
        // had, and its unit goes to the destroyed state.
        EXPECT_EQ(vehicle.campaignVehicle->hitPoints == -20, c.lost);
        EXPECT_EQ(vehicle.state == ICombatObject::kStateBodyDestroyed, c.lost);
        // Winning decides first: a battle that was won and then abandoned still reads as a
        // success, although units outside the zone are lost.
        const char* status = c.won       ? "GC.MissionEnd.Result.Success"
                             : c.aborted ? "GC.MissionEnd.Result.Aborted"
                                         : "GC.MissionEnd.Result.Failure";
        EXPECT_EQ(Text("missionStatus"), Localized(status));
        // The mission is counted once for lost and surviving vehicles alike; the record is new in
        // each case, so it starts from nothing.
        EXPECT_EQ(vehicle.campaignVehicle->missions, 1);
    }
}

TEST_F(DebriefingTest, TheResultBoxCountsEverySideAndRatesIt)
{
    struct Case
    {
        const char* battle;
        bool aborted;
        int32_t tileset;
        std::string aliens;  // fates: 'u' standing, 'd' down, 's' stunned standing
        std::string locals;
        std::string civilians;
        int32_t soldiersDown;
        const char* aliensKilled;
        const char* aliensRating;
        const char* unitsRating;
        const char* survivorsRating;
    };
    // A stunned alien counts as beaten, which makes "dds" 3 / 3. In an aborted alien base the
    // aliens still standing are left out of the total, so "duu" gives 1 / 1, while "duuu" in an
    // ordinary battle gives 1 / 4. One soldier down of four rates good and three of four terrible.
    const Case cases[] = {
        {"no aliens, nobody else", false, 1, "", "", "", 0, "0 / 0", kRatingTerrible, kRatingExcellent,
         kRatingExcellent},
        {"every alien killed or stunned", false, 1, "dds", "ud", "uuud", 0, "3 / 3", kRatingExcellent,
         kRatingExcellent, kRatingGood},
        {"aborted alien base counts the beaten only", true, 6, "duu", "", "", 1, "1 / 1", kRatingExcellent,
         kRatingGood, kRatingExcellent},
        {"one of four beaten, most of the squad down", false, 1, "duuu", "", "dd", 3, "1 / 4", kRatingTerrible,
         kRatingTerrible, kRatingTerrible},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.battle);
        CloseDebrief();
        ClearSides();
        for (char fate : c.aliens)
            AddAI("Grey", CAIControl::kRoleAggressive, fate);
        for (char fate : c.locals)
            AddAI(CAICharacter::kRaceHuman, CAIControl::kRoleFriendly, fate);
        for (char fate : c.civilians)
            AddAI(CAICharacter::kRaceHuman, CAIControl::kRoleCivilian, fate);
        for (int32_t i = 0; i < 4; ++i)
        {
            // The squad has four soldiers in each case, and the first soldiersDown of them are
            // down, so the lost count reads as that number over 4.
            CHumanCharacter& soldier = AddSoldier(1, 1);
            if (i < c.soldiersDown)
                soldier.state = ICombatObject::kStateDown;
        }
        Outcome(false, c.aborted, c.tileset);

        OpenDebrief(m_shippedLayout);

        EXPECT_EQ(Counts("aliensKilled"), c.aliensKilled);
        EXPECT_EQ(Text("aliensKilledRating"), Localized((std::string("GC.MissionEnd.Rating.") + c.aliensRating).c_str()));
        EXPECT_EQ(Counts("skarvelansLost"), std::to_string(c.soldiersDown) + " / 4");
        EXPECT_EQ(Counts("vehiclesLost"), "0 / 0");
        EXPECT_EQ(Text("unitsLostRating"), Localized((std::string("GC.MissionEnd.Rating.") + c.unitsRating).c_str()));
        EXPECT_EQ(Text("survivorsRating"),
                  Localized((std::string("GC.MissionEnd.Rating.") + c.survivorsRating).c_str()));
        // Counts the standing ones and takes the rest as lost. That fits because the locals and
        // civilians of the table are either 'u' or 'd', with no stunned ones among them.
        const auto alive = [](const std::string& fates) {
            return static_cast<int32_t>(std::count(fates.begin(), fates.end(), 'u'));
        };
        const MissionEndTallies& tallies = GetMissionEndTallies();
        EXPECT_EQ(tallies.survivingLocalForces, alive(c.locals));
        EXPECT_EQ(tallies.localForcesLost, static_cast<int32_t>(c.locals.size()) - alive(c.locals));
        EXPECT_EQ(tallies.survivingCivilians, alive(c.civilians));
        EXPECT_EQ(tallies.civiliansLost, static_cast<int32_t>(c.civilians.size()) - alive(c.civilians));
        EXPECT_EQ(Counts("survivingCivilians"),
                  std::to_string(alive(c.civilians)) + " / " + std::to_string(c.civilians.size()));
    }
}

// What the campaign takes from one battle: the tallies, the base's stores and funds, the soldiers' health,
// missing flags and medals.
struct tCampaignOutcome
{
    // In the order in which the test fills it: surviving civilians, lost civilians, surviving
    // local forces, lost local forces.
    std::vector<int32_t> tallies;
    std::map<std::string, int32_t> stores;
    int64_t funds = 0;
    // One text for each soldier in squad order: recovering hit points, the missing flag and the
    // number of medals, separated by slashes.
    std::vector<std::string> soldiers;

    // Compares member by member, so a field added to the struct takes part in the comparison
    // without further work.
    bool operator==(const tCampaignOutcome&) const = default;
};

TEST_F(DebriefingTest, TheCampaignTakesTheSameOutcomeWhateverTheLayoutShows)
{
    auto play = [&](const std::string& layout) {
        CloseDebrief();
        ClearSides();
        m_base->stores.clear();
        m_game.corporation.funds = 0;
        // The battle is played twice on the same campaign, so what the first run left is wiped. No
        // real count is -1, so a tally that the debriefing fails to write stands out.
        GetMissionEndTallies() = MissionEndTallies{-1, -1, -1, -1};
        CHumanCharacter& wounded = AddSoldier(1, 1);
        // His hit points stay at 100, above this lowered maximum. The record must end at 40, which
        // is the "40" in the expected text.
        wounded.maxHitPoints = 40;
        AddSoldier(6, 6);
        AddAI(CAICharacter::kRaceHuman, CAIControl::kRoleCivilian, 'u');
        AddAI(CAICharacter::kRaceHuman, CAIControl::kRoleFriendly, 'd');
        AddAI("Grey", CAIControl::kRoleAggressive, 'd');
        // The last tile of the zone, and a full magazine: the 30 rounds become exactly one clip of
        // laser ammunition.
        DropWeapon(kLaserRifle, 30, 0, 2, 2);
        DropWeapon(kAlienGun, 1, 1, 0, 0);
        // Aborted, so only the landing zone is salvaged, and the soldier at 6, 6 goes missing with
        // no hit points and no medal.
        Outcome(false, true, 1);
        OpenDebrief(layout);
        tCampaignOutcome outcome;
        const MissionEndTallies& t = GetMissionEndTallies();
        outcome.tallies = {t.survivingCivilians, t.civiliansLost, t.survivingLocalForces, t.localForcesLost};
        for (const auto& [name, count] : m_base->stores)
            outcome.stores[name.CStr()] = count;
        outcome.funds = m_game.corporation.funds;
        for (const auto& member : m_soldiers)
            outcome.soldiers.push_back(std::to_string(member->record.recoveringHitPoints) + "/" +
                                       std::to_string(member->record.missingInAction) + "/" +
                                       std::to_string(member->record.medals.size()));
        // The outcome has been copied by now, so the ground can be emptied for the next run.
        ClearGround();
        return outcome;
    };
    const tCampaignOutcome shown = play(m_shippedLayout);
    const tCampaignOutcome bare = play(kBareLayout);

    // One civilian stands and one local fighter is down, which gives 1, 0, 0, 1 in the order of
    // the tallies.
    EXPECT_EQ(shown.tallies, (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(shown.stores.at(kLaserRifle), 1);
    EXPECT_EQ(shown.stores.at(kLaserAmmo), 1);
    EXPECT_EQ(shown.funds, 300) << "the alien gun is sold";
    EXPECT_EQ(shown.soldiers, (std::vector<std::string>{"40/0/1", "0/1/0"}));
    // A plain truth check, because the struct has no printed form; the expectations above show
    // which part of the first run went wrong.
    EXPECT_TRUE(shown == bare);
}

TEST_F(DebriefingTest, TheSalvagedRegionIsTheWholeMapOrTheWholeLandingZone)
{
    struct Case
    {
        const char* battle;
        bool won;
        bool aborted;
        bool zone;
        KW50::TRect region;
    };
    // Right and bottom are exclusive. Only a win that was not abandoned opens the whole map, and
    // otherwise the zone is the limit. Where no cell belongs to a zone the region is again the
    // whole map and not an empty rectangle.
    const Case cases[] = {
        {"won", true, false, true, KW50::TRect(0, 0, kMapSize, kMapSize)},
        {"won but abandoned", true, true, true, KW50::TRect(0, 0, kZoneSize, kZoneSize)},
        {"lost", false, false, true, KW50::TRect(0, 0, kZoneSize, kZoneSize)},
        {"lost on a map without a zone", false, false, false, KW50::TRect(0, 0, kMapSize, kMapSize)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.battle);
        for (int32_t y = 0; y < kZoneSize; ++y)
            for (int32_t x = 0; x < kZoneSize; ++x)
                Window()->battleMap->GetCell(0, y, x).spawnPoint = c.zone ? 1 : 0;
        Outcome(c.won, c.aborted, 1);
        m_dialog = std::make_unique<CEndCombatWindow>();
        const KW50::TRect region = m_dialog->GetSalvageRegion();
        // Compared side by side, so that a failure names the edge that is off.
        EXPECT_EQ(region.left, c.region.left);
        EXPECT_EQ(region.top, c.region.top);
        EXPECT_EQ(region.right, c.region.right);
        EXPECT_EQ(region.bottom, c.region.bottom);
    }
}

TEST_F(DebriefingTest, RoundsBecomeWholeClipsAndOnlyNonBallisticAmmunitionIsSalvaged)
{
    // On the zone's last column and row: a lost battle salvages them too.
    for (int32_t i = 0; i < 3; ++i)
        DropClip(kLaserAmmo, 0, kZoneSize - 1, kZoneSize - 1);
    // These 10 rounds join the 90 of the three loose clips. 100 / 30 gives 3 whole clips, and the
    // 10 rounds left over are dropped.
    DropWeapon(kLaserRifle, 10, 0, kZoneSize - 1, 0);
    // Loaded with a full clip of 20, yet the stores must get the rifle without any ballistic
    // ammunition.
    DropWeapon(kRifle, 20, 0, 0, kZoneSize - 1);
    DropClip(kRifleAmmo, 0, 0, 0);
    auto* other = new COtherItem(str(), str());
    other->kind = IItem::kKindOther;
    Window()->battleMap->GetCell(0, 0, 0).items.push_back(other);
    // Outside the zone: left behind.
    DropClip(kLaserAmmo, 0, kZoneSize, kZoneSize);
    Outcome(false, false, 1);

    OpenDebrief(kBareLayout);

    EXPECT_EQ(Stored(kLaserAmmo), 3) << "100 rounds of 30 make 3 clips";
    EXPECT_EQ(Stored(kLaserRifle), 1);
    EXPECT_EQ(Stored(kRifle), 1) << "ballistic weapons are salvaged";
    EXPECT_EQ(Stored(kRifleAmmo), 0) << "ballistic ammunition is not";
    EXPECT_EQ(Window()->battleMap->GetCell(0, 0, 0).items.size(), 2u)
        << "the other item and the ballistic clip stay on the ground";
}

TEST_F(DebriefingTest, TheAlienElementTakesTheAlienWeaponsItsValueCounts)
{
    DropWeapon(kAlienGun, 1, 1, 4, 4);
    DropWeapon(kAlienGun, 1, 1, 5, 5);
    // With the element researched, two guns worth 5 each give 10 of it. They are then neither
    // stored nor sold, so the funds stay at 0. The guns lie outside the zone, but a clean win
    // salvages the whole map.
    m_game.corporation.aureliteResearched = true;
    Outcome(true, false, 1);

    OpenDebrief(m_shippedLayout);

    EXPECT_EQ(Stored("Items.Aurelite"), 10);
    EXPECT_EQ(Stored(kAlienGun), 0);
    EXPECT_EQ(m_game.corporation.funds, 0);
}

TEST_F(DebriefingTest, TheMissingKeepNothingAndPickedUpAlienGearIsTakenOff)
{
    auto laser = m_game.weapons[0];
    auto alienGun = m_game.weapons[2];
    // Outside the zone in a lost battle, so this soldier goes missing and his carried gear is
    // cleared without reaching the stores.
    CHumanCharacter& missing = AddSoldier(6, 6);
    missing.soldier->carried.hand1 = laser;
    missing.soldier->carried.belt.push_back(SlotItem{0, 0, m_game.weapons[1], SlotItem::kNoUnit});
    CHumanCharacter& finder = AddSoldier(1, 1);
    finder.soldier->carried.hand1 = laser;
    finder.soldier->carried.hand2 = alienGun;
    // The same kind of gun is in his campaign equipment and in his hands on the battlefield; the
    // debriefing has to clear both places and count one gun.
    finder.handItems[0] = new CWeapon(m_weapons->GetProps(str(kAlienGun)));
    Outcome(false, false, 1);

    OpenDebrief(kBareLayout);

    EXPECT_EQ(missing.soldier->carried.hand1, nullptr);
    EXPECT_TRUE(missing.soldier->carried.belt.empty());
    EXPECT_EQ(finder.soldier->carried.hand1, laser) << "his own weapon stays";
    EXPECT_EQ(finder.soldier->carried.hand2, nullptr);
    EXPECT_EQ(finder.handItems[0], nullptr);
    EXPECT_EQ(m_game.corporation.funds, 300) << "the alien gun is tallied and sold";
    // The carried laser rifle stands for one full clip of 30 rounds. Counting the missing
    // soldier's rifle too would give 2.
    EXPECT_EQ(Stored(kLaserAmmo), 1) << "the finder's loaded clip; nothing of the missing soldier's";
}

TEST_F(DebriefingTest, AWreckGivesItsAlloysAndAPartTheItemsTableLacksIsLoggedByName)
{
    m_game.items.push_back(new Item(str("item.alloys"), 10, 0, Item::kNormal, str("uitextures/transparent"),
                                    str("Item.Dispose.Destroyed"), 1));
    tSpectreState state;
    state.isRecoverable = true;
    // This name is left out of the items table on purpose, while the alloys' item is added above,
    // so one part fails the lookup and the other passes.
    state.recoverItemString = "item.navigationcore";
    state.recoverAlienAlloys = 4;
    // Kept by the fixture because the sprite on the map points at the definition until the map is
    // gone.
    m_definitions.push_back(std::make_unique<CSpectre>(str("wreck"), str("wreck"), 1, 1));
    m_definitions.back()->AddState(str("default"), state);
    CBattleMap& map = *Window()->battleMap;
    map.PlaceSprite(true, true,
                    CreateTileSprite(nullptr, nullptr, m_definitions.back().get(), CTileSprite::kKindMapTile,
                                     map.maxBaseLayer + 1, 0, KW50::TPoint(1, 1), false));
    Outcome(true, false, 1);
    // The log already holds earlier text, so its length before the debriefing marks where the new
    // part starts.
    const std::string logBefore = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");

    OpenDebrief(kBareLayout);

    EXPECT_EQ(Stored("item.alloys"), 4) << "the alloys reach the stores under the items table's name";
    const std::string logAfter = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    // A log that did not grow gives an empty text, and the search for the missing part's name then
    // fails as it should.
    const std::string added = logAfter.size() > logBefore.size() ? logAfter.substr(logBefore.size()) : "";
    EXPECT_NE(added.find("item.navigationcore"), std::string::npos) << added;
    EXPECT_EQ(added.find("item.alloys"), std::string::npos) << added;
}

TEST_F(DebriefingTest, ItemRowsCountSpacersAndLineTheirCountsUpBehindTheResearchLeader)
{
    Outcome(true, false, 1);
    OpenDebrief(m_shippedLayout);
    auto* dialog = static_cast<CEndCombatWindow*>(FindOnScreen("endcombat"));
    ASSERT_NE(dialog->itemsList, nullptr);
    EXPECT_EQ(dialog->itemRowCount, 1) << "nothing salvaged: the leading spacer alone";
    // The count column is shared between rows, and -1 means that no row has set it yet.
    EXPECT_EQ(GetSharedCountColumn(), -1);

    // A row with an empty name is a spacer. It counts like a row with an item, which keeps the row
    // count in step with the list.
    dialog->AddItemRow(str(), str(), 0, false, false);
    EXPECT_EQ(dialog->itemRowCount, 2) << "a spacer counts";
    dialog->AddItemRow(str("Plain"), str("$10"), 1, true, false);
    EXPECT_EQ(GetSharedCountColumn(), -1) << "no research row and no count above 1";
    const int32_t valueX = dialog->itemsList->GetColumns()[1].x;
    dialog->AddItemRow(str("Studied"), FormatLocalizedText(str("GC.MissionEnd.SentToResearchDivision")), 2, false,
                       true);
    // Read after the research row was added, since that row's text and leader decide where the
    // counts go. The next row, with a count of 3, must take the column over and not move it.
    const int32_t column = GetSharedCountColumn();
    EXPECT_GT(column, valueX) << "the research row's leader sets the count column";
    dialog->AddItemRow(str("Sold"), str("$30"), 3, true, false);
    EXPECT_EQ(GetSharedCountColumn(), column);
    const KW50::TWindow* sold = dialog->itemsList->FindChild(str("Sold"), 1);
    ASSERT_NE(sold, nullptr);
    // Stays false when no text with "x3" is found, so a missing count fails the test just like a
    // misplaced one.
    bool countAtColumn = false;
    for (const KW50::TWindow* child : sold->GetChildren())
    {
        const auto* text = dynamic_cast<const KW50::TText*>(child);
        if (text && std::string(text->GetText().CStr()).find("x3") != std::string::npos)
            countAtColumn = child->GetRect().left == column;
    }
    EXPECT_TRUE(countAtColumn) << "the later count stands in the research row's column";
    // The leading spacer, the added spacer and the three named rows.
    EXPECT_EQ(dialog->itemRowCount, 5);
    EXPECT_NE(dialog->itemsList->FindChild(str("spacer"), 1), nullptr);
}

TEST_F(DebriefingTest, SoldierRowsShowTheNewestThreeMedalsAndALostSoldierGreyedWithoutPromotion)
{
    Outcome(true, false, 1);
    OpenDebrief(m_shippedLayout);
    auto* dialog = static_cast<CEndCombatWindow*>(FindOnScreen("endcombat"));
    ASSERT_NE(dialog->soldiersList, nullptr);
    struct Case
    {
        const char* soldier;
        int32_t health;
        int32_t newMedals;
        size_t tooltips;
        size_t texts;
    };
    // Texts: the name line, the health line, the third line when it has text, the promotion when shown.
    const Case cases[] = {
        {"Ada", 100, 5, 3, 4},
        {"Bo", 100, 0, 0, 4},
        {"Cy", 0, 1, 1, 3},
    };
    int32_t index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.soldier);
        auto record = std::make_unique<Soldier>();
        record->name = c.soldier;
        record->resilience = kDebriefResilience;
        record->recoveringHitPoints = c.health;
        for (int32_t medal = 0; medal < 5; ++medal)
            record->medals.push_back(MedalRecord{medal, str("today")});
        const size_t rowsBefore = dialog->soldiersList->GetChildren().size();
        // The promotion is asked for in the last argument for each soldier, including Cy. Leaving
        // it out for the dead is the row's own work.
        dialog->AddSoldierRow(index++, record.get(), str(" 2 kills"), str("Killed in action"), str("Strength 42"),
                              c.newMedals, true);
        ASSERT_EQ(dialog->soldiersList->GetChildren().size(), rowsBefore + 1);
        // The row is found by the ranked name, not by the bare name that was put into the record.
        const KW50::TWindow* row = dialog->soldiersList->FindChild(record->GetRankedName(), 1);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->IsKindOf(SoldierItem::GetCreateFn()));
        size_t tooltips = 0;
        std::vector<const ScalingText*> texts;
        for (const KW50::TWindow* child : row->GetChildren())
        {
            tooltips += child->IsKindOf(TooltipRect::GetCreateFn()) ? 1 : 0;
            if (child->IsKindOf(ScalingText::GetCreateFn()))
                texts.push_back(static_cast<const ScalingText*>(child));
        }
        EXPECT_EQ(tooltips, c.tooltips);
        EXPECT_EQ(texts.size(), c.texts);
        if (c.health <= 0)
        {
            // Grey is 140 of 255 as a fraction, so it is compared with a small tolerance; only the
            // red part is looked at.
            for (const ScalingText* text : texts)
                EXPECT_NEAR(text->GetNormalColour().r, 140.0f / 255.0f, 1e-4f) << text->GetText().CStr();
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const ScalingText* text) {
                return std::string(text->GetText().CStr()).find("Killed in action") != std::string::npos;
            })) << "the loss stands on the third line";
        }
        // Moving the pointer leaves the soldier at his address, so the row can go on showing him
        // after the loop has moved on.
        rowsKept.push_back(std::move(record));
    }
}

// A text window draws a line only when the line's bottom lies inside the window's height: a squad row whose
// lines are lower than the list's font shows no name at all.
TEST_F(DebriefingTest, EverySquadRowShowsItsSoldiersNameOnALineItsTextWindowDraws)
{
    // Registers the shipped fonts, since the measurements below mean something only with the real
    // glyph sizes.
    KW50::ScanFolder(RepositoryPath("assets/fonts").c_str(), "fonts/");
    const char* names[] = {"Ada", "Bo", "Cy"};
    for (int32_t x = 0; x < 3; ++x)
    {
        CHumanCharacter& soldier = AddSoldier(x, 0);
        soldier.soldier->name = names[x];
    }
    // The third soldier comes back wounded: his lines turn red but still show.
    m_soldiers.back()->unit->hitPoints = kDebriefResilience / 2;
    Outcome(true, false, 1);
    struct Size
    {
        int32_t width;
        int32_t height;
    };
    for (const Size size : {Size{1024, 768}, Size{1280, 800}, Size{1920, 1080}})
    {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        CloseDebrief();
        // The layout reads the screen size from these script variables, so they are set while no
        // dialog is open and before the layout runs again. DoLuaString returns 0 on success.
        ASSERT_EQ(m_manager->GetScript()->DoLuaString(
                      KW50::str::Format("screenResolutionW = %d; screenResolutionH = %d", size.width, size.height)),
                  0);
        OpenDebrief(m_shippedLayout);
        auto* dialog = static_cast<CEndCombatWindow*>(FindOnScreen("endcombat"));
        ASSERT_NE(dialog->soldiersList, nullptr);
        // A copy of the list's place on the screen, to hold the rows against: a row may touch the
        // list's edges but not pass them.
        const KW50::TRect list = dialog->soldiersList->GetScreenRectCopy();
        for (const tSquadMember* member : {m_soldiers[0].get(), m_soldiers[1].get(), m_soldiers[2].get()})
        {
            const str name = member->record.GetRankedName();
            SCOPED_TRACE(name.CStr());
            const KW50::TWindow* row = dialog->soldiersList->FindChild(name, 1);
            ASSERT_NE(row, nullptr);
            const KW50::TRect rowRect = row->GetScreenRectCopy();
            EXPECT_TRUE(rowRect.top >= list.top && rowRect.bottom <= list.bottom) << "the row lies in the list";
            // Found by its text, because the lines of a row are told apart by what they say. If
            // several texts held the name, the last would be taken.
            const ScalingText* nameLine = nullptr;
            for (const KW50::TWindow* child : row->GetChildren())
                if (child->IsKindOf(ScalingText::GetCreateFn()) &&
                    std::string(static_cast<const ScalingText*>(child)->GetText().CStr()).find(name.CStr()) !=
                        std::string::npos)
                    nameLine = static_cast<const ScalingText*>(child);
            ASSERT_NE(nameLine, nullptr) << "a text of the row holds the name";
            const KW50::TTextGraphic* graphic = nameLine->GetGraphic();
            ASSERT_NE(graphic, nullptr);
            ASSERT_GE(graphic->GetLineCount(), 1);
            KW50::TRect laidOut;
            // Measured at the scale the window draws with, as the text may be shrunk to fit.
            graphic->MeasureText(laidOut, nameLine->GetDrawScale());
            // What the window draws: the first line's bottom (its top plus the font size) within its height.
            EXPECT_LE(laidOut.top + graphic->GetSize(), nameLine->GetHeight())
                << "font " << graphic->GetSize() << " in a line of " << nameLine->GetHeight() << " pixels";
            // The line must not lie wholly above its window either, a place that the upper bound
            // alone would accept.
            EXPECT_GE(laidOut.top + graphic->GetSize(), 0);
            EXPECT_LE(laidOut.bottom, nameLine->GetHeight() + 2) << "the whole line fits its window";
            const KW50::TRect window = nameLine->GetScreenRectCopy();
            EXPECT_LE(window.left + laidOut.right, rowRect.right) << "the name ends inside its row";
            // A text of no width would pass the bounds above while showing nothing.
            EXPECT_GT(laidOut.right - laidOut.left, 0);
        }
    }
}

TEST_F(DebriefingTest, AnItemBothStudiedAndStoredIsListedTwiceAndALongListEndsInASpacer)
{
    // Two alien laser rifles: the first opens a research topic, the second goes into the stores.
    m_game.researches.push_back(new Research(str("Researches.Laser"), 5, str("Rese.Materials"), str(kLaserRifle),
                                             str(), str(), str()));
    // With no rounds in the two rifles, no ammunition row joins the list, and the mark 1 makes
    // them alien gear.
    DropWeapon(kLaserRifle, 0, 1, 4, 4);
    DropWeapon(kLaserRifle, 0, 1, 5, 5);
    Outcome(true, false, 1);
    OpenDebrief(m_shippedLayout);
    auto* dialog = static_cast<CEndCombatWindow*>(FindOnScreen("endcombat"));
    ASSERT_NE(dialog->itemsList, nullptr);
    int32_t rows = 0;
    // Both rows carry the item's name, so they are counted by name; FindChild would stop at one of
    // them.
    for (const KW50::TWindow* row : dialog->itemsList->GetChildren())
        rows += row->GetName() == str(kLaserRifle) ? 1 : 0;
    EXPECT_EQ(rows, 2) << "sent to research and kept";
    EXPECT_EQ(Stored(kLaserRifle), 1);
    // Spacer, research row, spacer, kept row, spacer.
    EXPECT_EQ(dialog->itemRowCount, 5);

    // Every kind of alien gear kept has a row: past 17 rows a spacer closes the list.
    struct Case
    {
        int32_t kinds;
        int32_t rows;
    };
    // Lives outside the loop because the trinkets point at their props and the second case uses
    // the first 15 again.
    std::vector<std::unique_ptr<tWeaponProps>> props;
    // 15 kinds make a leading spacer, 15 rows and a spacer after them: 17, and the list is left at
    // that. 16 kinds make 18, which is past the limit, so a closing spacer brings it to 19.
    for (const Case& c : {Case{15, 17}, Case{16, 19}})
    {
        SCOPED_TRACE(c.kinds);
        CloseDebrief();
        ClearGround();
        // Starts at the number of props made so far. The second case adds kind 15 alone, so no
        // item gets into the table twice.
        for (int32_t kind = static_cast<int32_t>(props.size()); kind < c.kinds; ++kind)
        {
            const std::string name = "alien.trinket." + std::to_string(kind);
            m_game.items.push_back(new Item(str(name.c_str()), 1, 0, Item::kNormal, str("uitextures/transparent"),
                                            str("Item.Dispose.Destroyed"), 1));
            props.push_back(std::make_unique<tWeaponProps>());
            props.back()->name = name.c_str();
        }
        for (int32_t kind = 0; kind < c.kinds; ++kind)
        {
            auto* trinket = new CWeapon(props[static_cast<size_t>(kind)].get());
            trinket->originMark = 1;
            Window()->battleMap->GetCell(0, 7, 7).items.push_back(trinket);
        }
        OpenDebrief(m_shippedLayout);
        // Fetched again, since the earlier dialog was closed at the top of the loop and the old
        // pointer is stale.
        dialog = static_cast<CEndCombatWindow*>(FindOnScreen("endcombat"));
        EXPECT_EQ(dialog->itemRowCount, c.rows);
    }
}

TEST_F(DebriefingTest, ADebriefingThatOutlivesItsBattleReportsNothing)
{
    // The units were made for this battle, so they go before it ends.
    ClearSides();
    m_combat.End();
    // Ending leaves the windows waiting to be destroyed; once this has run, no battle instance
    // exists, as the next line confirms.
    m_manager->DestroyPending();
    ASSERT_EQ(CCombatWindow::GetInstance(), nullptr);
    m_mission.result = GroundMissionInfo::kResultNone;
    const int32_t state = m_combat.GetState();

    // Makes and destroys a dialog at once. Neither step may rely on a battle, and the destruction
    // must not report an end: state and result have to stay as they were.
    std::make_unique<CEndCombatWindow>().reset();

    EXPECT_EQ(m_combat.GetState(), state);
    EXPECT_EQ(m_mission.result, GroundMissionInfo::kResultNone);
}

} // namespace
} // namespace DebriefingTestFile
} // namespace Skarvelans
