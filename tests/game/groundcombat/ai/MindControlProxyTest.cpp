/*
 * Plays through the life of a mind-control proxy, the AI unit that stands in for a player's
 * soldier while an alien controls it. A takeover moves the soldier's place, weapon and condition
 * to the proxy; a release on a later turn moves them back, and a death of the proxy is passed on
 * to the soldier. Three links tie the units together: proxy to soldier, proxy to controller and
 * controller to proxy. The tests check that these are cleared or restored at each ending,
 * including after saving and loading. A finished proxy is only marked as down at first and leaves
 * the roster in the next Update of the AI side. The last test covers the morale changes when an
 * alien vehicle is lost.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/AIUnitRecord.h"
#include "game/groundcombat/ai/CAIMindCtrledCharacter.h"
#include "game/groundcombat/ai/CAIVehicle.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace MindControlProxyTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// A soldier of the player's side whose deaths (kind and killer) and morale changes are noted; it dies by
// the real character code.
class WatchedSoldier : public CHumanCharacter
{
public:
    WatchedSoldier(CCombatWindow* window, const char* unitName, TPoint at) : CHumanCharacter(window, kSidePlayer)
    {
        name = unitName;
        tile = at;
        hitPoints = maxHitPoints = 50;
        // The full 60 points matter later: a proxy starts with these and not with what the soldier
        // has left.
        maxAP = ap = 60;
    }
    void KilledByCharacter(ICombatObject* killer) override
    {
        // The call is noted before the real code runs, so the list shows how often and by which
        // route the soldier was killed, while the soldier still goes down as in a battle.
        deaths.emplace_back("character", killer);
        CHumanCharacter::KilledByCharacter(killer);
    }
    void KilledByVehicle(ICombatObject* killer) override
    {
        deaths.emplace_back("vehicle", killer);
        CHumanCharacter::KilledByVehicle(killer);
    }
    // The change is noted and not passed on, so the morale value itself stays as the test set it,
    // and the order of several changes can be compared.
    void ChangeMorale(int32_t delta) override { moraleChanges.push_back(delta); }

    std::vector<std::pair<std::string, ICombatObject*>> deaths;
    std::vector<int32_t> moraleChanges;
};

// An alien of the AI side whose morale changes are noted.
class WatchedAlien : public CAICharacter
{
public:
    WatchedAlien(CCombatWindow* window, const char* unitName, TPoint at)
        : CAICharacter(window, str(), str(unitName), CAIControl::kRoleAggressive, str("soldier"), str("Korrath"),
                       tCharacterStats())
    {
        tile = at;
    }
    void ChangeMorale(int32_t delta) override { moraleChanges.push_back(delta); }
    std::vector<int32_t> moraleChanges;
};

// A battle of 8 x 6 tiles with the item tests' weapons (the rifle needs both hands), the real AI side with
// two aliens, the player's side with two soldiers, and a morale table.
class MindControlProxyTest : public BattleItemsTest
{
protected:
    void SetUp() override
    {
        // The order matters: the AI side and the units are built with a pointer to the battle, so
        // the battle and its grids come first. With turnNumber 5, a proxy made in a test is due
        // for release in turn 6.
        BattleItemsTest::SetUp();
        config = std::make_unique<CConfig>("assets/noconfig.xml", "assets/nosounds.xml", "assets/nopsi.xml");
        morale = std::make_unique<CMoraleManager>("missing_morale.xml");
        // In each pair the first value goes to the side in general and the second to the one who
        // fired. No case expects the -99 of alienVehicleLoss, so it would stand out if it were
        // ever handed out.
        morale->alienVehicleDestroyed = {4, 8};
        morale->alienVehicleDestroyedByTeamMate = {-6, -15};
        morale->alienVehicleLoss = {-10, -99};
        battle = std::make_unique<SavingCombatWindow>();
        battle->MakeGrids(8, 6, 1);
        battle->turnNumber = 5;
        player = std::make_unique<RecordingPlayerControl>();
        side = std::make_unique<CAIControl>(battle.get());
        AddSoldier("Ana Reyes", TPoint(2, 2));
        AddSoldier("Bo Lind", TPoint(4, 1));
        // The aliens are created with new and given to the AI side; the fixture keeps plain
        // pointers for the tests and never deletes them itself.
        controller = new WatchedAlien(battle.get(), "Controller", TPoint(6, 4));
        other = new WatchedAlien(battle.get(), "Other", TPoint(7, 5));
        side->AddAICharacterInternal(controller);
        side->AddAICharacterInternal(other);
    }
    void TearDown() override
    {
        // The two sides go first, since the player's side lists the soldiers by plain pointer and
        // must not outlive them. Config and morale table, which were built first, go last.
        side.reset();
        player.reset();
        battle.reset();
        soldiers.clear();
        morale.reset();
        config.reset();
        BattleItemsTest::TearDown();
    }

    WatchedSoldier& Soldier(size_t i) { return *soldiers[i]; }
    // A soldier of the player's side standing on the tile.
    WatchedSoldier& AddSoldier(const char* unitName, TPoint at)
    {
        soldiers.push_back(std::make_unique<WatchedSoldier>(battle.get(), unitName, at));
        // The reference stays good when more soldiers are added, because the vector holds pointers
        // and only those move when it grows.
        WatchedSoldier& soldier = *soldiers.back();
        player->units.push_back(&soldier);
        player->characters.push_back(&soldier);
        soldier.SetOccupiedTiles(soldier.level, soldier.tile, true);
        return soldier;
    }
    // What the psionic attack does before the proxy comes: the soldier leaves its tiles and is held.
    CAIMindCtrledCharacter* TakeOver(WatchedSoldier& soldier)
    {
        // The soldier gives up its tile before the proxy is created, as the proxy is to stand on
        // that same tile.
        soldier.replacedByTwin = 1;
        soldier.SetOccupiedTiles(soldier.level, soldier.tile, false);
        soldier.placedOnMap = 0;
        auto* proxy = dynamic_cast<CAIMindCtrledCharacter*>(
            side->CreateMindControlledUnit(soldier, CAIControl::kRoleAggressive, soldier.stats, *controller));
        // The controller's link is set by hand here, as creating the proxy is only one part of the
        // attack. ProcessPendingAdditions then brings the new unit into the roster, which would
        // otherwise not list it yet. The result is null if no proxy was made, so callers check it
        // before use.
        controller->mindControlProxy = proxy;
        side->ProcessPendingAdditions();
        return proxy;
    }
    bool InRoster(const ICombatObject* unit) const
    {
        return std::find(side->units.begin(), side->units.end(), unit) != side->units.end();
    }
    // Looks at level 0 only, the single level that SetUp builds.
    ICombatObject* OccupantAt(const TPoint& at) const { return battle->movementGrid->GetOccupant(0, at); }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CMoraleManager> morale;
    std::unique_ptr<SavingCombatWindow> battle;
    std::unique_ptr<RecordingPlayerControl> player;
    std::unique_ptr<CAIControl> side;
    std::vector<std::unique_ptr<WatchedSoldier>> soldiers;
    WatchedAlien* controller = nullptr;
    WatchedAlien* other = nullptr;
};

TEST_F(MindControlProxyTest, TheProxyTakesTheSoldiersPlaceHandsAndConditionAndGivesThemBackAtTheNextTurn)
{
    WatchedSoldier& soldier = Soldier(0);
    // The rifle lies in hand 1 while hand 0 is empty. A transfer that treated a two-handed weapon
    // as belonging to hand 0 would be noticed.
    auto* rifle = new CWeapon(str("weapon.rifle"));
    soldier.handItems[1] = rifle;
    soldier.facing = 2;
    soldier.isKneeling = 1;
    // The values differ from one another and from the full 50 and 60, so a field that was mixed up
    // or left at its default shows in the checks.
    soldier.hitPoints = 31;
    soldier.stunPoints = 4;
    soldier.ap = 12;
    soldier.morale = 40;
    soldier.moraleBonus = 5;
    soldier.bleedingWounds = 2;

    CAIMindCtrledCharacter* proxy = TakeOver(soldier);
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(InRoster(proxy));
    EXPECT_TRUE(proxy->IsMindControlProxy());
    EXPECT_EQ(proxy->name, str("Ana Reyes"));
    EXPECT_EQ(proxy->raceName, str(CAIMindCtrledCharacter::kProxyRace));
    EXPECT_EQ(proxy->role, CAIControl::kRoleAggressive);
    EXPECT_EQ(proxy->handItems[1], rifle) << "the two-handed weapon keeps its hand";
    EXPECT_EQ(proxy->handItems[0], nullptr);
    EXPECT_EQ(soldier.handItems[1], nullptr);
    EXPECT_EQ(soldier.handItems[0], nullptr);
    EXPECT_EQ(proxy->tile, TPoint(2, 2));
    EXPECT_EQ(proxy->facing, 2);
    EXPECT_EQ(proxy->isKneeling, 1);
    EXPECT_EQ(proxy->hitPoints, 31);
    EXPECT_EQ(proxy->stunPoints, 4);
    EXPECT_EQ(proxy->ap, 60) << "the proxy starts with the soldier's full points";
    // The soldier's morale and its bonus are added into one value: 40 + 5 = 45.
    EXPECT_EQ(proxy->morale, 45);
    EXPECT_EQ(proxy->bleedingWounds, 2);
    // The release is due one turn after the takeover: 5 + 1 = 6.
    EXPECT_EQ(proxy->releaseTurn, 6);
    EXPECT_EQ(OccupantAt(TPoint(2, 2)), proxy);

    // The proxy walks and is hurt; the turn it was made in does not end the control.
    proxy->SetPosition(0, TPoint(3, 3));
    proxy->hitPoints = 20;
    proxy->ap = 7;
    // The turn number is still 5 and the release is due in 6, so this turn start must leave both
    // the link and the rifle alone.
    proxy->OnTurnStart();
    EXPECT_EQ(proxy->controlledSoldier, &soldier);
    EXPECT_EQ(proxy->handItems[1], rifle);

    battle->turnNumber = 6;
    // Now the release comes through the AI side, as in play. The soldier returns where the proxy
    // stands, on (3, 3), with the proxy's 20 hit points and 7 action points, not with the 31 and
    // 12 it had when it was taken.
    side->OnAlienTurnStart();
    EXPECT_EQ(soldier.handItems[1], rifle);
    EXPECT_EQ(soldier.handItems[0], nullptr);
    EXPECT_EQ(proxy->handItems[1], nullptr);
    EXPECT_EQ(soldier.replacedByTwin, 0);
    EXPECT_EQ(soldier.tile, TPoint(3, 3));
    EXPECT_EQ(soldier.hitPoints, 20);
    EXPECT_EQ(soldier.ap, 7);
    EXPECT_EQ(OccupantAt(TPoint(3, 3)), &soldier);
    EXPECT_EQ(controller->mindControlProxy, nullptr);
    // The proxy is down but still an object in the roster, so it may be examined until Update
    // runs. Afterwards the pointer serves only for comparison.
    EXPECT_TRUE(proxy->IsDown());
    side->Update(0.0f);
    EXPECT_FALSE(InRoster(proxy)) << "the released proxy leaves the roster before the turn goes on";
}

TEST_F(MindControlProxyTest, KillingTheProxyKillsTheSoldierByTheSameKillerAndFreesTheController)
{
    CVehicle vehicle(nullptr, ICombatObject::kSidePlayer);
    // The flag is set by hand. Kill is given just the killer and has to find the right kind of
    // death from it, so the vehicle must be recognisable as one.
    vehicle.isVehicle = 1;
    const struct
    {
        const char* how;
        ICombatObject* killer;
        TPoint at;
    } cases[] = {{"character", &Soldier(1), TPoint(1, 4)}, {"vehicle", &vehicle, TPoint(3, 4)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        // Each round takes a fresh soldier on a tile of its own, since the one before is dead by
        // then.
        WatchedSoldier& held = AddSoldier("Held", c.at);
        CAIMindCtrledCharacter* proxy = TakeOver(held);
        ASSERT_NE(proxy, nullptr);

        proxy->Kill(c.killer);
        // Exactly one entry is allowed: the soldier dies once, by the same kind of death and with
        // the killer of the proxy, not with the proxy or the controller as the cause.
        EXPECT_EQ(held.deaths, (std::vector<std::pair<std::string, ICombatObject*>>{{c.how, c.killer}}));
        EXPECT_TRUE(held.IsDown());
        EXPECT_EQ(held.replacedByTwin, 0);
        EXPECT_EQ(controller->mindControlProxy, nullptr) << "the controller may take a soldier again";
        side->Update(0.0f);
        EXPECT_FALSE(InRoster(proxy));
    }
}

TEST_F(MindControlProxyTest, OnlyTheKillerOfTheAlienThatHoldsASoldierEarnsTheMindControllerMark)
{
    WatchedSoldier& held = AddSoldier("Held", TPoint(1, 4));
    ASSERT_NE(TakeOver(held), nullptr);

    // The alien without a soldier dies first, while the other still holds one. The kill counts,
    // but a mark given merely because some soldier is held would show here.
    other->KilledByCharacter(&Soldier(0));
    EXPECT_EQ(Soldier(0).killCount, 1);
    EXPECT_EQ(Soldier(0).killedMindController, 0) << "the other alien held nobody";

    // The mark depends on the controller's link to its proxy, and the same death clears that link.
    // Whether the mark is earned therefore has to be settled before the soldier is freed.
    controller->KilledByCharacter(&Soldier(1));
    EXPECT_EQ(Soldier(1).killCount, 1);
    EXPECT_EQ(Soldier(1).killedMindController, 1);
    EXPECT_EQ(controller->mindControlProxy, nullptr) << "its fall still frees the soldier";
}

TEST_F(MindControlProxyTest, AReleasedProxyLeavesNoReactionTargetListBehind)
{
    WatchedSoldier& watcher = Soldier(1);
    const struct
    {
        const char* how;
        bool killed;
    } cases[] = {{"released at the next turn", false}, {"killed", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        WatchedSoldier& held = AddSoldier("Held", c.killed ? TPoint(1, 4) : TPoint(3, 4));
        CAIMindCtrledCharacter* proxy = TakeOver(held);
        ASSERT_NE(proxy, nullptr);
        // The watcher has one entry that must stay and one that must go, and its current target is
        // the proxy too. The other alien watches nothing but the proxy, so its list must end up
        // empty. Both sides are thus checked for pointers to a unit that is about to disappear.
        watcher.reactionTargets = {{other, 4, 30}, {proxy, 5, 40}};
        watcher.reactionTarget = proxy;
        other->reactionTargets = {{proxy, 6, 50}};
        if (c.killed)
            proxy->Kill(&Soldier(0));
        else
            proxy->Release();
        // This has to be an ASSERT, because the next line reads entry 0.
        ASSERT_EQ(watcher.reactionTargets.size(), 1u) << "the proxy's entry goes, the alien's stays";
        EXPECT_EQ(watcher.reactionTargets[0].unit, other);
        EXPECT_EQ(watcher.reactionTarget, nullptr);
        EXPECT_TRUE(other->reactionTargets.empty());
        side->Update(0.0f);
        EXPECT_FALSE(InRoster(proxy));
        watcher.reactionTargets.clear();
    }
}

TEST_F(MindControlProxyTest, ABattleWithAProxyAndAnAIVehicleComesBackAndLinksThatNameNoUnitReleaseQuietly)
{
    CAIMindCtrledCharacter* proxy = TakeOver(Soldier(0));
    ASSERT_NE(proxy, nullptr);
    auto* vehicle = new CAIVehicle(battle.get());
    vehicle->isVehicle = 1;
    vehicle->tile = TPoint(5, 1);
    side->AddAICharacterInternal(vehicle);

    // The side is written to memory and read back into a second control, so the original units
    // stay available for comparison.
    SaveFile file;
    file.OpenMemoryForWriting();
    side->Save(file);
    SaveFile reading;
    reading.OpenMemoryForReading(file.GetMemoryBytes(), SAVE_FILE_VERSION);
    {
        CAIControl loaded(battle.get());
        ASSERT_TRUE(loaded.Load(reading));
        // Nothing may be left over: a record that reads fewer bytes than it wrote would shift
        // whatever follows it.
        EXPECT_EQ(reading.BytesLeft(), 0u);
        loaded.AfterLoad();
        // The units come back in the order they joined: controller, other alien, proxy, vehicle.
        // Characters counts the first two and the proxy, while the vehicle is listed apart.
        ASSERT_EQ(loaded.units.size(), 4u);
        auto* loadedController = dynamic_cast<CAICharacter*>(loaded.units[0]);
        auto* loadedProxy = dynamic_cast<CAIMindCtrledCharacter*>(loaded.units[2]);
        auto* loadedVehicle = dynamic_cast<CAIVehicle*>(loaded.units[3]);
        ASSERT_NE(loadedProxy, nullptr);
        ASSERT_NE(loadedVehicle, nullptr);
        // The player's side was not reloaded, so the proxy must find the very same soldier again.
        // Its controller, in contrast, has to be the newly loaded alien and not the one in the old
        // roster.
        EXPECT_EQ(loadedProxy->controlledSoldier, &Soldier(0));
        EXPECT_EQ(loadedProxy->controller, loadedController);
        EXPECT_EQ(loadedController->mindControlProxy, loadedProxy);
        EXPECT_EQ(loadedProxy->releaseTurn, 6);
        EXPECT_EQ(loadedProxy->name, str("Ana Reyes"));
        EXPECT_EQ(loaded.characters.size(), 3u);
        EXPECT_EQ(loaded.vehicles, (std::vector<ICombatObject*>{loadedVehicle}));
        EXPECT_EQ(loadedVehicle->tile, TPoint(5, 1));
        // The vehicle's record holds no race or rank: a loaded one is no human and sees the default range.
        EXPECT_FALSE(loadedVehicle->IsHuman());
        EXPECT_EQ(loadedVehicle->GetSightRange(), config->defaultViewRange);
    }

    // The proxy's record alone, its two links pointing past every unit of the battle.
    SaveFile single;
    single.OpenMemoryForWriting();
    proxy->Save(single);
    std::vector<uint8_t> bytes = single.GetMemoryBytes();
    uint32_t tag = 0;
    std::memcpy(&tag, bytes.data(), sizeof(tag));
    EXPECT_EQ(tag, kAIRecordMindControlProxy);
    const int32_t nowhere[] = {40, 41};
    // The write starts 12 bytes before the end and covers 8 of them, so the two links become 40
    // and 41 and the last number of the record is kept. Only a handful of units exist, so neither
    // number names one.
    std::memcpy(bytes.data() + bytes.size() - 3 * sizeof(int32_t), nowhere, sizeof(nowhere));
    for (const char* ending : {"release", "death"})
    {
        SCOPED_TRACE(ending);
        SaveFile damaged;
        damaged.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        std::unique_ptr<ICombatObject> unit = ReadAIUnitRecord(damaged, battle.get());
        auto* orphan = dynamic_cast<CAIMindCtrledCharacter*>(unit.get());
        ASSERT_NE(orphan, nullptr);
        // The links are looked up here, after reading. Numbers that match no unit must end as null
        // pointers, which the release and the death below then have to cope with.
        orphan->AfterLoad();
        EXPECT_EQ(orphan->controlledSoldier, nullptr);
        EXPECT_EQ(orphan->controller, nullptr);
        // Brings the battle to the turn in which the release is due; before that, OnTurnStart
        // would leave the proxy in control.
        battle->turnNumber = orphan->releaseTurn;
        if (std::string(ending) == "release")
            orphan->OnTurnStart();
        else
            orphan->Kill(&Soldier(1));
        EXPECT_TRUE(orphan->IsDown());
        EXPECT_NE(LogText().find("The mind-control proxy Ana Reyes ends without its soldier"), std::string::npos);
    }
}

// The AI vehicle's loss, by the killer's kind: who gets which value in the order given.
TEST_F(MindControlProxyTest, AnAlienVehicleLostSpreadsTheKillersValuesThenTheAliensVehicleLoss)
{
    CVehicle playerVehicle(nullptr, ICombatObject::kSidePlayer);
    playerVehicle.isVehicle = 1;
    // The lists hold the changes in the order they arrive. If a soldier fires, that soldier gets 8
    // and the other 4; for the player's vehicle both soldiers get 4. If an alien fires, it gets
    // -15 and its comrade -6, and then both get -10 for the loss. Without a killer only the loss
    // counts.
    const struct
    {
        const char* killer;
        std::vector<int32_t> shooter;
        std::vector<int32_t> otherSoldier;
        std::vector<int32_t> controllerAlien;
        std::vector<int32_t> otherAlien;
    } cases[] = {
        {"soldier", {8}, {4}, {-10}, {-10}},
        {"player's vehicle", {4}, {4}, {-10}, {-10}},
        {"alien", {}, {}, {-15, -10}, {-6, -10}},
        {"nobody", {}, {}, {-10}, {-10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.killer);
        // The units are shared by the four cases, so the notes of the previous one have to go
        // first.
        Soldier(0).moraleChanges.clear();
        Soldier(1).moraleChanges.clear();
        controller->moraleChanges.clear();
        other->moraleChanges.clear();
        // The vehicle is a local object and never joins the AI side's roster, so that side does
        // not have to remove it between the cases.
        CAIVehicle vehicle(battle.get());
        vehicle.isVehicle = 1;
        const std::string killer = c.killer;
        if (killer == "soldier")
            vehicle.KilledByCharacter(&Soldier(0));
        else if (killer == "player's vehicle")
            vehicle.KilledByVehicle(&playerVehicle);
        else if (killer == "alien")
            vehicle.KilledByCharacter(controller);
        else
            vehicle.KilledByCharacter(nullptr);
        EXPECT_TRUE(vehicle.IsDown());
        EXPECT_EQ(Soldier(0).moraleChanges, c.shooter);
        EXPECT_EQ(Soldier(1).moraleChanges, c.otherSoldier);
        EXPECT_EQ(controller->moraleChanges, c.controllerAlien);
        EXPECT_EQ(other->moraleChanges, c.otherAlien);
        // A second killing shot at the same vehicle must return without spreading anything, or the
        // lists would grow by another round of values.
        vehicle.KilledByCharacter(&Soldier(0));
        EXPECT_EQ(other->moraleChanges, c.otherAlien) << "a wreck is not lost twice";
    }
}

} // namespace
} // namespace MindControlProxyTestFile
} // namespace Skarvelans
