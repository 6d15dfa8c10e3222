/*
 * Puts fires and gas clouds into cells of a battle map and checks how they start, change at a new
 * turn, come out of an explosion and survive a save. The objects live in the window's object tree:
 * updating the tree runs down their start delay and drops finished ones, and releasing its
 * children clears the field between cases. Chance results are fixed by scripting the next random
 * draws right before the call that uses them. What a cell's visibility permits decides whether a
 * change happens at once or is kept pending.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "tests/game/groundcombat/weapons/AreaEffectsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace FireSmokeTestFile
{
namespace
{

using KW50::str;

// Shared setup and helpers. The tests hold plain pointers to objects in the window's tree, so a
// pointer is dead once the tree releases its children.
class FireSmokeTest : public AreaEffectsTest
{
protected:
    void SetUp() override
    {
        AreaEffectsTest::SetUp();
        // Stun's 50 differs from the 30 the cloud test sets in the configuration, so that test can
        // tell which of the two chances was used.
        WriteGases(
            R"(<GasType name="Stun"><Anim name="particles/gas/stun"/><Props dissipationChance="50"/></GasType>
                      <GasType name="Soot"><Anim name="particles/smoke/soot"/><Props dissipationChance="30"/></GasType>)");
        config->fireLightRadius = 4.0f;
        for (const char* name : {"particles/fire/fire", "particles/gas/stun", "particles/smoke/soot"})
            WriteDefinition(name);
    }

    // Not deleted by the caller: the new object joins the window's tree on level 0. With the
    // default delay of 0 it starts during construction, so whatever the start depends on must be
    // set up before this call.
    CFireSmoke* Make(int32_t kind, const char* gas = "", int32_t x = 3, int32_t y = 4, float delay = 0.0f)
    {
        return new CFireSmoke(KW50::TPoint(x, y), *window, 0, kind, delay, str(gas));
    }
    bool Called(const std::string& call) const
    {
        return std::find(window->calls.begin(), window->calls.end(), call) != window->calls.end();
    }
    // Counts direct children of the tree, to show that a finished object has really been removed
    // and not just marked.
    size_t Fires() const
    {
        size_t count = 0;
        for (const auto& child : window->objectTree->GetChildren())
            count += child->IsKindOf(IGameObject::kTypeFireSmoke, nullptr) ? 1 : 0;
        return count;
    }
    // A blast of the chances over the cell (3, 4).
    bool Spawn(int32_t fire, int32_t smoke, float falloff)
    {
        // The result tells whether the blast left a fire or a cloud. Soot is the gas for both, so
        // a fire made here also knows what smoke it turns into.
        CExplosion blast;
        blast.fireChance = fire;
        blast.smokeChance = smoke;
        blast.gasTypeName = str("Soot");
        return SpawnFireSmokeAt(blast, 0, 3, 4, falloff);
    }
};

TEST_F(FireSmokeTest, AFireStartsLitInItsCellAndGoesWithItsLightAndCell)
{
    // The cell has to be seen before the fire is made, because an object that starts in an unseen
    // cell starts with a hidden sprite.
    SeeCell(3, 4);
    // Watching must begin before construction, since the tile update checked below is caused by
    // the fire starting.
    window->WatchTileUpdates();
    CFireSmoke* fire = Make(CFireSmoke::kKindFire);
    EXPECT_TRUE(fire->started);
    EXPECT_TRUE(fire->lightOn);
    const CCombatWindow::tLightSource* light = window->LightOf(fire);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->level, 0);
    EXPECT_EQ(light->tile, KW50::TPoint(3, 4));
    EXPECT_EQ(light->radius, 4.0f);
    EXPECT_TRUE(window->TileUpdated(0, {3, 4}));
    // The light's radius is 4, yet the neighbouring cell gets no tile update of its own.
    EXPECT_FALSE(window->TileUpdated(0, {4, 4}));
    ASSERT_NE(fire->sprite, nullptr);
    EXPECT_EQ(fire->sprite->definition, spectres->Get(str(CFireSmoke::kFireDefinition)));
    EXPECT_EQ(fire->sprite->GetDepth(), map->maxBaseLayer + 3);
    EXPECT_TRUE(fire->sprite->IsVisible());
    EXPECT_TRUE(map->HasFireInCell(KW50::TPoint(3, 4), 0));

    window->calls.clear();
    // Destroys the fire, so neither fire nor light may be used after this; the remaining checks go
    // through the window and the map.
    window->objectTree->ReleaseChildren();
    EXPECT_TRUE(window->lightSources.empty());
    EXPECT_FALSE(map->HasFireInCell(KW50::TPoint(3, 4), 0));
    // GetCell takes level, row, column, so the cell (3, 4) is asked for with y first.
    const auto& sprites = map->GetCell(0, 4, 3).sprites;
    EXPECT_TRUE(sprites.empty());
}

TEST_F(FireSmokeTest, ADelayedCloudWaitsHiddenAndAnUnseenOneStartsHidden)
{
    CFireSmoke* waiting = Make(CFireSmoke::kKindSmoke, "Stun", 3, 4, 0.5f);
    EXPECT_FALSE(waiting->started);
    EXPECT_FALSE(waiting->sprite->IsVisible());
    EXPECT_FALSE(map->HasFireInCell(KW50::TPoint(3, 4), 0));
    // The cell becomes seen while the cloud still waits, so the sprite showing up later proves
    // that visibility is looked up at the start and not just at construction.
    SeeCell(3, 4);
    window->objectTree->Update(0.25f);
    EXPECT_FALSE(waiting->started);
    // Two steps of 0.25 add up to exactly 0.5 in floating point, so the cloud starts on the very
    // step that uses up its delay.
    window->objectTree->Update(0.25f);
    EXPECT_TRUE(waiting->started);
    EXPECT_TRUE(waiting->sprite->IsVisible());
    // HasFireInCell answers true for a cloud as well, but not before the cloud has started.
    EXPECT_TRUE(map->HasFireInCell(KW50::TPoint(3, 4), 0));

    // No delay and a cell nobody sees: starting and being visible are independent of each other.
    CFireSmoke* unseen = Make(CFireSmoke::kKindFire, "", 6, 6);
    EXPECT_TRUE(unseen->started);
    EXPECT_FALSE(unseen->sprite->IsVisible());
}

TEST_F(FireSmokeTest, AFireDiesOnADrawAtOrBelowTheConfiguredChance)
{
    struct Case
    {
        int32_t chance;
        int32_t draw;
        bool dies;
    };
    // The draw is 0 to 100, so a chance of 0 still lets one draw in 101 put the fire out.
    const std::vector<Case> cases = {
        {0, 0, true}, {0, 1, false}, {100, 100, true}, {40, 40, true}, {40, 41, false}};
    SeeCell(3, 4);
    for (const Case& c : cases)
    {
        config->fireChanceOfDissipating = c.chance;
        CFireSmoke* fire = Make(CFireSmoke::kKindFire, "Soot");
        // Scripted after Make, because a fire that starts draws its animation frame and would use
        // up the value meant for the new turn.
        ASSERT_TRUE(ScriptDraws({Whole(c.draw, 101)}));
        window->calls.clear();
        fire->OnNewTurn();
        // A fire that dies stays the same object and turns into smoke. With chance 40 a draw of 40
        // puts it out, while 41 leaves it burning and lit.
        EXPECT_EQ(fire->kind, c.dies ? CFireSmoke::kKindSmoke : CFireSmoke::kKindFire)
            << c.chance << " " << c.draw;
        EXPECT_EQ(fire->lightOn, !c.dies);
        EXPECT_EQ(window->LightOf(fire) == nullptr, c.dies);
        window->objectTree->ReleaseChildren();
    }
}

TEST_F(FireSmokeTest, AFireDyingOutOfSightBurnsOnUnlitUntilSeenThenSmokes)
{
    // 100 covers every draw from 0 to 100, so the fire dies whatever comes up and no draw needs
    // scripting.
    config->fireChanceOfDissipating = 100;
    CFireSmoke* fire = Make(CFireSmoke::kKindFire, "Soot");
    fire->OnNewTurn();
    // The cell is unseen, so the turn's result is stored as a pending change. The light goes out
    // immediately; kind waits.
    EXPECT_EQ(fire->kind, CFireSmoke::kKindFire);
    EXPECT_EQ(fire->pendingChange, CFireSmoke::kChangeToSmoke);
    EXPECT_FALSE(fire->lightOn);
    EXPECT_EQ(window->LightOf(fire), nullptr);

    // Being told that it is still unseen must not release the pending change.
    fire->SetSeen(false);
    EXPECT_EQ(fire->kind, CFireSmoke::kKindFire);
    SeeCell(3, 4);
    // This call carries out the pending change and clears it; the cloud test below shows that it
    // works without marking the cell itself.
    fire->SetSeen(true);
    EXPECT_EQ(fire->kind, CFireSmoke::kKindSmoke);
    EXPECT_EQ(fire->pendingChange, CFireSmoke::kNoChange);
    EXPECT_TRUE(fire->sprite->IsVisible());
    ASSERT_NE(fire->sprite->definition, nullptr);
    // The sprite's animation is swapped for that of the gas type given when the fire was made.
    EXPECT_EQ(fire->sprite->definition, spectres->Get(str("particles/smoke/soot")));
}

TEST_F(FireSmokeTest, ACloudDissipatesByItsGasOrTheConfiguredSmokeChance)
{
    struct Case
    {
        const char* gas;
        int32_t draw;
        bool goes;
    };
    // "Stun" dissipates at 50 (51 draws in 101), smoke without a gas type at the configuration's 30.
    config->smokeChanceOfDissipating = 30;
    // A name that is not in the gas file counts as no gas type: "Unknown" goes at 30, just like
    // the empty name.
    const std::vector<Case> cases = {
        {"Stun", 50, true}, {"Stun", 51, false}, {"", 30, true}, {"", 31, false}, {"Unknown", 30, true}};
    SeeCell(3, 4);
    for (const Case& c : cases)
    {
        CFireSmoke* cloud = Make(CFireSmoke::kKindSmoke, c.gas);
        ASSERT_TRUE(ScriptDraws({Whole(c.draw, 101)}));
        cloud->OnNewTurn();
        EXPECT_EQ(cloud->finished != 0, c.goes) << c.gas << " " << c.draw;
        window->objectTree->ReleaseChildren();
    }

    // Out of sight the cloud waits to be seen before it goes.
    SeeCell(3, 4, false);
    // Again certain to dissipate, so the cloud staying unfinished can only come from the cell
    // being out of sight.
    config->smokeChanceOfDissipating = 100;
    CFireSmoke* cloud = Make(CFireSmoke::kKindSmoke);
    cloud->OnNewTurn();
    EXPECT_FALSE(cloud->finished);
    EXPECT_EQ(cloud->pendingChange, CFireSmoke::kChangeVanish);
    cloud->SetSeen(true);
    EXPECT_TRUE(cloud->finished);
    // The change merely marks the cloud as finished. An update takes it out of the tree, even one
    // in which no time passes.
    window->objectTree->Update(0.0f);
    EXPECT_EQ(Fires(), 0u);
}

TEST_F(FireSmokeTest, AnExplosionLightsAFireByItsScaledChanceElseMaySmoke)
{
    // An explosion leaves nothing in a cell without objects, so the cell needs one before the
    // chances count at all.
    Place(MapObject(50), 0, 0, 3, 4);
    // A smokeRoll of 0 means that no second roll is scripted, and a kind of -1 that nothing may
    // appear.
    struct Case
    {
        int32_t fireRoll;
        int32_t smokeRoll;
        int32_t kind;
    };
    // Fire chance 40 at falloff 0.5 is 20: a roll of 20 or less lights a fire; otherwise smoke 30 needs a
    // second roll of 30 or less.
    const std::vector<Case> cases = {{20, 0, CFireSmoke::kKindFire},
                                     {1, 0, CFireSmoke::kKindFire},
                                     {21, 30, CFireSmoke::kKindSmoke},
                                     {21, 31, -1}};
    for (const Case& c : cases)
    {
        // Rolls run from 1 to 100 but are drawn as 0 to 99, hence the minus one. In the third case
        // 21 misses the scaled fire chance of 20, then 30 meets the smoke chance of 30. Falloff
        // does not scale smoke, since half of 30 would have failed.
        std::vector<TDrawTest> draws = {Whole(c.fireRoll - 1, 100)};
        if (c.smokeRoll > 0)
            draws.push_back(Whole(c.smokeRoll - 1, 100));
        ASSERT_TRUE(ScriptDraws(draws));
        EXPECT_EQ(Spawn(40, 30, 0.5f), c.kind >= 0) << c.fireRoll << " " << c.smokeRoll;
        const auto children = window->objectTree->GetChildren();
        if (c.kind >= 0)
        {
            ASSERT_EQ(children.size(), 1u);
            const auto* made = static_cast<const CFireSmoke*>(children[0].get());
            EXPECT_EQ(made->kind, c.kind);
            EXPECT_EQ(made->gasType, gases->GetGasType(str("Soot")));
            // "GrenadeSmokeDelay" (0 here) and up to half a second more.
            EXPECT_GE(made->startDelay, 0.0f);
            EXPECT_LE(made->startDelay, 0.5f);
        }
        else
        {
            EXPECT_TRUE(children.empty());
        }
        window->objectTree->ReleaseChildren();
    }
}

TEST_F(FireSmokeTest, AFlammableObjectAlwaysBurnsOutAndATileWithoutObjectsNeverCatches)
{
    // Nothing in the cell: no fire, no draw.
    KW50::TMersenneTwister before = window->GetRandom();
    // Both chances are certain here, so the empty cell alone is what prevents the fire.
    EXPECT_FALSE(Spawn(100, 100, 1.0f));
    EXPECT_EQ(DrawsSince(before), 0);

    // With a delay the new fire cannot start (and draw its frame) at once.
    config->grenadeSmokeDelay = 1.0f;
    const TTileSpriteHandle crate = PlaceHigh(MapObject(30, 0, 1.0f, true), 3, 4);
    crate->seen = 1;
    before = window->GetRandom();
    // A fire chance of 1 at falloff 0 scales to nothing, yet the fire is lit: a flammable object
    // skips the roll as long as the blast has some fire chance.
    EXPECT_TRUE(Spawn(1, 0, 0.0f));
    // Only the start delay is drawn.
    EXPECT_EQ(DrawsSince(before), 1);
    // Catching fire uses up all 30 hit points at once and moves the object to a depth just above
    // the base layers.
    EXPECT_EQ(crate->hitPoints, 0);
    EXPECT_EQ(crate->GetDepth(), map->maxBaseLayer + 1);
    const auto children = window->objectTree->GetChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(static_cast<const CFireSmoke*>(children[0].get())->kind, CFireSmoke::kKindFire);

    // Without a fire chance the flammable object is not even looked at.
    window->objectTree->ReleaseChildren();
    const TTileSpriteHandle straw = PlaceHigh(MapObject(30, 0, 1.0f, true), 5, 5);
    CExplosion smokeOnly;
    smokeOnly.smokeChance = 100;
    EXPECT_TRUE(SpawnFireSmokeAt(smokeOnly, 0, 5, 5, 1.0f));
    EXPECT_EQ(straw->hitPoints, 30);
}

// Loads the tree both from bytes it saved itself and from records written field by field, which
// lets a test imitate older or damaged saves.
class FireSmokeSaveTest : public FireSmokeTest
{
protected:
    // The record of the tree holding one object, as a saved battle has it.
    std::vector<uint8_t> TreeRecord(const std::function<void(SaveFile&)>& write)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        file.WriteUInt32(1);
        write(file);
        return file.GetMemoryBytes();
    }
    // The version decides which fields the loader expects, so the same bytes can load under one
    // version and fail under another.
    bool LoadTree(std::vector<uint8_t> bytes, int32_t version)
    {
        SaveFile file;
        file.OpenMemoryForReading(std::move(bytes), version);
        return window->objectTree->Load(file, *window, CRootGameObject::SavedTypes());
    }
    // Null unless the tree holds exactly one object. The cast is unchecked, so the record must
    // contain nothing but a CFireSmoke.
    const CFireSmoke* OnlyObject() const
    {
        const auto children = window->objectTree->GetChildren();
        return children.size() == 1 ? static_cast<const CFireSmoke*>(children[0].get()) : nullptr;
    }
};

TEST_F(FireSmokeSaveTest, ASavedFireComesBackWithItsChangeAndVisibilityAndStartsAfterASecondOrSo)
{
    SeeCell(3, 4);
    CFireSmoke* fire = Make(CFireSmoke::kKindFire, "Soot");
    // Set by hand, because a fire in a seen cell would change straight away and leave nothing
    // pending to save.
    fire->pendingChange = CFireSmoke::kChangeToSmoke;
    SaveFile out;
    out.OpenMemoryForWriting();
    window->objectTree->Save(out);
    const std::vector<uint8_t> bytes = out.GetMemoryBytes();
    // The bytes are copied out first; clearing the tree then makes the loaded fire its single
    // child.
    window->objectTree->ReleaseChildren();

    ASSERT_TRUE(LoadTree(bytes, SAVE_FILE_VERSION));
    const CFireSmoke* loaded = OnlyObject();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->kind, CFireSmoke::kKindFire);
    EXPECT_EQ(loaded->level, 0);
    EXPECT_EQ(loaded->tile, KW50::TPoint(3, 4));
    EXPECT_EQ(loaded->gasType, gases->GetGasType(str("Soot")));
    EXPECT_EQ(loaded->pendingChange, CFireSmoke::kChangeToSmoke);
    EXPECT_TRUE(loaded->sprite->IsVisible());
    // The saved fire had already started, but a loaded one waits again, for 1.3 seconds plus up to
    // half a second.
    EXPECT_FALSE(loaded->started);
    EXPECT_GE(loaded->startDelay, 1.3f);
    EXPECT_LE(loaded->startDelay, 1.8f);
}

TEST_F(FireSmokeSaveTest, AnOldRecordLoadsWithoutAChangeAndHiddenAndABadOneIsDroppedOrRefused)
{
    // Returns a writer for TreeRecord. After the leading number come kind, level, x, y and the gas
    // type name, in the order the loader reads them.
    const auto record = [](int32_t x, const char* gas)
    {
        return [x, gas](SaveFile& file)
        {
            file.WriteUInt32(1);
            for (int32_t value : {CFireSmoke::kKindSmoke, 0, x, 4})
                file.WriteInt32(value);
            file.WriteString(str(gas));
        };
    };
    // Before version 48 the record ends with the gas type name.
    ASSERT_TRUE(LoadTree(TreeRecord(record(3, "Stun")), 47));
    const CFireSmoke* old = OnlyObject();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->gasType, gases->GetGasType(str("Stun")));
    EXPECT_EQ(old->pendingChange, CFireSmoke::kNoChange);
    EXPECT_FALSE(old->sprite->IsVisible());
    window->objectTree->ReleaseChildren();

    // A cell off the map: the object is dropped, the load goes on.
    ASSERT_TRUE(LoadTree(TreeRecord(record(kMapWidth, "Nowhere")), 47));
    // kMapWidth is one past the last column. The load still succeeds and leaves a finished object
    // without a sprite, which the next update removes.
    ASSERT_NE(OnlyObject(), nullptr);
    EXPECT_TRUE(OnlyObject()->finished);
    EXPECT_EQ(OnlyObject()->sprite, nullptr);
    EXPECT_NE(LogText().find("is not on the map"), std::string::npos);
    window->objectTree->Update(0.0f);
    EXPECT_EQ(Fires(), 0u);

    // A version-48 record cut short before its change.
    EXPECT_FALSE(LoadTree(TreeRecord(record(3, "")), SAVE_FILE_VERSION));
}

} // namespace
} // namespace FireSmokeTestFile
} // namespace Skarvelans
