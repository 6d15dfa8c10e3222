#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"
#include "tests/game/groundcombat/units/TileObjectFixture.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace Skarvelans
{
namespace PlayerMessagesTestFile
{
namespace
{

using Events = std::vector<std::string>;
using KW50::TPoint;

// A soldier of the squad whose own turn start draws once from the battle's generator, as a soldier's
// morale roll does, keeping the value, and panics when the test says so; it tends its own wounds, as the
// player's soldiers do.
class TurnSoldier : public TestCharacter
{
public:
    TurnSoldier() : TestCharacter(ICombatObject::kSidePlayer, 0, 0) {}
    void OnTurnStart() override
    {
        ICharacter::OnTurnStart();
        ownDraws.push_back(combatWindow->GetRandom().NextDouble());
        panickingThisTurn = panicsThisTurn;
    }
    bool TendsOwnWounds() const override { return true; }

    std::vector<double> ownDraws;
    uint8_t panicsThisTurn = 0;
};

// The combat window of the tests with its own fire test and door closing.
class TurnWindow : public RecordingGroundCombatWindow
{
public:
    bool IsFireNear(int32_t x, int32_t y, int32_t level) override
    {
        return CCombatWindow::IsFireNear(x, y, level);
    }
    void CloseDoor(CTileSprite& door) override { CCombatWindow::CloseDoor(door); }
};

// The message sequence of the player's side under the shipped screen script, with the real Lua host and
// window manager: four soldiers of the squad (Ana, Ben, Cid, Dee) stand on a 12 x 10 map, the bleeding
// wounds cost 5 hit points each, the dread message stays up for 2 seconds, and the labels have the tests'
// own texts. Frames are an eighth of a second.
class PlayerMessagesTest : public ShellScriptTest
{
protected:
    static constexpr float kFrame = 0.125f;

    void SetUp() override
    {
        ShellScriptTest::SetUp();
        m_manager->AddWindowType(CPanickingFleeingMsg::kTypeName, &CPanickingFleeingMsg::Create);
        AddFile("test/panic-strings.xml",
                "<Workbook>\n" + StringRow("GC.PanicMessages.Panic", "Panic %1%") +
                    StringRow("GC.PanicMessages.Flee", "Flee %1%") +
                    StringRow("GC.PanicMessages.Bezerk", "Berserk %1%") +
                    StringRow("GC.PanicMessages.BleedingOneWound", "Bleeding %1% loses %2%") +
                    StringRow("GC.PanicMessages.BleedingSeveralWounds", "Bleeding %1% from %2% loses %3%") +
                    StringRow("GC.PsionicAttackMsg.Dread", "Dread %1%") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/panic-strings.xml"));
        config->bleedingWoundHpLossPerTurn = 5;
        ai.dread.messageDuration = 2.0f;
        window.battleMap = std::make_unique<CBattleMap>(12, 10, &window);
        window.battleMap->AddLevel();
        side.combatWindow = &window;
        const char* names[] = {"Ana", "Ben", "Cid", "Dee"};
        for (size_t i = 0; i < soldiers.size(); ++i)
        {
            TurnSoldier& soldier = soldiers[i];
            soldier.name = names[i];
            soldier.combatWindow = &window;
            soldier.tile = KW50::TPoint(static_cast<int32_t>(i) + 1, 2);
            soldier.ap = soldier.maxAP = 60;
            soldier.hitPoints = soldier.maxHitPoints = 50;
            side.units.push_back(&soldier);
            side.characters.push_back(&soldier);
        }
        window.units = side.units;
    }
    void TearDown() override
    {
        window.battleMap.reset();
        ShellScriptTest::TearDown();
    }

    KW50::TWindow* MessageWindow() const
    {
        return m_screen->FindChild(KW50::str(CPanickingFleeingMsg::kWindowName),
                                   KW50::TWindow::kUnlimitedDepth);
    }
    // Runs frames until the sequence is idle again (at most until the test's clock reaches the seconds),
    // noting each time the message window shows a text or hides, as "seconds text" or "seconds hidden",
    // with the test's clock; a shown text is followed by the hit points of the soldier then selected.
    Events Run(float untilSeconds = 30.0f)
    {
        Events events;
        while (side.messageState != CPlayerControl::kMessageIdle && m_frames * kFrame < untilSeconds)
        {
            ++m_frames;
            side.UpdateMessages(kFrame);
            const KW50::TWindow* message = MessageWindow();
            const bool shown = message && (message->GetFlags() & KW50::TWindow::kFlagVisible);
            const KW50::TWindow* label = message
                                             ? message->FindChild(KW50::str(CPanickingFleeingMsg::kTextName),
                                                                  KW50::TWindow::kUnlimitedDepth)
                                             : nullptr;
            const std::string text = label ? static_cast<const ScalingText*>(label)->GetText().CStr() : "";
            char seconds[16];
            std::snprintf(seconds, sizeof(seconds), "%.3f ", static_cast<double>(m_frames * kFrame));
            // The window opens before its first text.
            if (shown && !text.empty() && (!m_shown || text != m_text))
                events.push_back(seconds + text + " hp " + std::to_string(side.selectedUnit->hitPoints));
            else if (!shown && m_shown)
                events.push_back(seconds + std::string("hidden"));
            m_shown = shown && !text.empty();
            m_text = text;
        }
        return events;
    }

    std::unique_ptr<CConfig> config =
        std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    RecordingAIControl ai;
    TurnWindow window;
    RecordingHud hud;
    PanelGroundCombat groundCombat;
    RecordingPlayerControl side;
    std::array<TurnSoldier, 4> soldiers;
    TurnSoldier& ana = soldiers[0];
    TurnSoldier& ben = soldiers[1];
    TurnSoldier& cid = soldiers[2];
    TurnSoldier& dee = soldiers[3];
    // The test's clock in frames, and the message window as last seen.
    int32_t m_frames = 0;
    bool m_shown = false;
    std::string m_text;
};

TEST_F(PlayerMessagesTest, EachSoldierIsReportedInTurnForItsTimeWithItsPauseAndTheLayerGoesAtTheEnd)
{
    ana.panickingThisTurn = 1;
    ben.panickingThisTurn = 1;
    cid.bleedingWounds = 2;
    dee.dreaded = 1;
    side.messageState = CPlayerControl::kMessageChoose;
    const std::string screen = TopModal();

    // On screen 3 s, then 0.6 s of pause after a panic message and 0.5 s after the others (the pauses end
    // on the first frame past them), a frame to choose the next soldier and one to show it. The dread
    // message is shown as it is chosen and stays up for its own duration. The bleeding is taken as its
    // message appears.
    EXPECT_EQ(Run(), (Events{"0.250 Panic Ana hp 50", "3.250 hidden", "4.125 Panic Ben hp 50", "7.125 hidden",
                             "8.000 Bleeding Cid from 2 loses 10 hp 40", "11.000 hidden",
                             "11.625 Dread Dee hp 50", "13.625 hidden"}));
    EXPECT_EQ(TopModal(), screen);
    EXPECT_EQ(side.messageWindow, nullptr);
}

TEST_F(PlayerMessagesTest, AWoundIsToldWithTheLossOfOneWound)
{
    cid.bleedingWounds = 1;
    side.messageState = CPlayerControl::kMessageChoose;
    const Events events = Run();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "0.250 Bleeding Cid loses 5 hp 45");
}

TEST_F(PlayerMessagesTest, AFleeingSoldierIsReportedEveryTurnAndEndsItsFlightWithoutActionPoints)
{
    for (const char* turn : {"first turn", "second turn"})
    {
        m_frames = 0;
        m_shown = false;
        ben.fleeState = ICharacter::kFleeing;
        ben.ap = 60;
        // The flight walk lasts while the soldier has a path.
        ben.path.resize(2);
        side.messageState = CPlayerControl::kMessageChoose;
        EXPECT_EQ(Run(3.5f), (Events{"0.250 Flee Ben hp 50", "3.250 hidden"})) << turn;
        EXPECT_EQ(side.messageState, CPlayerControl::kMessageFleeing) << turn;
        EXPECT_EQ(ben.ap, 60) << turn;
        ben.path.clear();
        side.UpdateMessages(kFrame);
        EXPECT_EQ(ben.ap, 0) << turn;
        Run();
        EXPECT_EQ(side.messageState, CPlayerControl::kMessageIdle) << turn;
    }
}

TEST_F(PlayerMessagesTest, ASoldierFallingDuringAFlightMessageCutsItShortButNotDuringItsBleeding)
{
    // Ana falls at 1 s; the pause after her bleeding message is cut short, the message itself is not.
    struct Case
    {
        const char* name;
        std::function<void()> arm;
        TurnSoldier* falls;
        Events events;
    };
    const Case cases[] = {
        {"flight",
         [this] { ana.fleeState = ICharacter::kFleeing; },
         &ana,
         {"0.250 Flee Ana hp 50", "1.250 Panic Ben hp 50", "4.250 hidden"}},
        {"bleeding",
         [this] { ana.bleedingWounds = 1; },
         &ana,
         {"0.250 Bleeding Ana loses 5 hp 45", "3.250 hidden", "3.500 Panic Ben hp 50", "6.500 hidden"}},
    };
    for (const Case& c : cases)
    {
        for (TurnSoldier& soldier : soldiers)
        {
            soldier.outOfAction = false;
            soldier.panicMessageShown = 0;
            soldier.bleedingMessageShown = 0;
        }
        side.SelectUnit(nullptr);
        m_frames = 0;
        m_shown = false;
        c.arm();
        ben.panickingThisTurn = 1;
        side.messageState = CPlayerControl::kMessageChoose;
        Events events = Run(1.0f);
        c.falls->outOfAction = true;
        const Events rest = Run();
        events.insert(events.end(), rest.begin(), rest.end());
        EXPECT_EQ(events, c.events) << c.name;
        ana.fleeState = 0;
        ana.bleedingWounds = 0;
    }
}

TEST_F(PlayerMessagesTest, WithoutTheMessageWindowFlightBerserkAndBleedingStillPlayOut)
{
    // The script makes its window of another class.
    m_manager->AddWindowType(
        CPanickingFleeingMsg::kTypeName, +[]() { return new KW50::TWindow; });
    ana.panickingThisTurn = 1;
    ben.fleeState = ICharacter::kFleeing;
    cid.bleedingWounds = 1;
    dee.panicState = ICharacter::kPanicChoosingTarget;
    dee.dreaded = 1;
    side.messageState = CPlayerControl::kMessageChoose;
    const std::string screen = TopModal();
    side.UpdateMessages(kFrame);
    EXPECT_EQ(TopModal(), screen) << "the script's layer does not hold the player's input";
    EXPECT_TRUE(Run().empty()) << "nothing is told";
    EXPECT_EQ(side.messageState, CPlayerControl::kMessageIdle);
    EXPECT_EQ(side.messageWindow, nullptr);
    EXPECT_EQ(TopModal(), screen);
    EXPECT_EQ(ben.fleeState, ICharacter::kFleeIssued) << "the flight was made";
    EXPECT_EQ(ben.ap, 0) << "and ended the turn";
    EXPECT_EQ(cid.hitPoints, 45) << "the wound bled";
    EXPECT_EQ(dee.panicState, ICharacter::kPanicOver) << "the berserk fire ran (without a weapon it ends)";
    EXPECT_TRUE(dee.dreadMessageShown);

    // The next sequence tries the script again.
    m_manager->AddWindowType(CPanickingFleeingMsg::kTypeName, &CPanickingFleeingMsg::Create);
    cid.bleedingMessageShown = 0;
    m_frames = 0;
    m_shown = false;
    side.messageState = CPlayerControl::kMessageChoose;
    EXPECT_EQ(Run(), (Events{"0.250 Bleeding Cid loses 5 hp 40", "3.250 hidden"}));
}

// A whole start of the player's second turn on a 12 x 10 map, then its messages through the shipped
// script and labels. A fire burns on (5, 5) with a crate beside it on (6, 5) and a smoke cloud hangs on
// (9, 8); an open self-closing door stands on (3, 7); the hierarch on (2, 6) knows "Dread" (power 60,
// within 10 tiles). Ana panics, Ben bleeds from one wound, Cid is the weakest of will. Fire and smoke
// lose their fire or vanish on half the rolls.
class PlayerTurnStartTest : public PlayerMessagesTest
{
protected:
    static constexpr int32_t kDreadPower = 60;
    static constexpr uint32_t kSeedSearch = 200000;

    void SetUp() override
    {
        PlayerMessagesTest::SetUp();
        std::ifstream shipped(RepositoryPath("assets/strings.xml"));
        std::ostringstream bytes;
        bytes << shipped.rdbuf();
        AddFile("test/shipped-strings.xml", bytes.str());
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/shipped-strings.xml"));
        config->fireChanceOfDissipating = 50;
        config->smokeChanceOfDissipating = 50;
        config->grenadeSmokeDelay = 1.0f;
        window.turnNumber = 2;
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        window.movementGrid->AddLevel(12, 10);
        fire = new CFireSmoke(TPoint(5, 5), window, 0, CFireSmoke::kKindFire, 0.0f, KW50::str());
        smoke = new CFireSmoke(TPoint(9, 8), window, 0, CFireSmoke::kKindSmoke, 0.0f, KW50::str());
        crate = Place(TPoint(6, 5), [](tSpectreState& s) { s.isFlammable = true; });
        door = Place(TPoint(3, 7),
                     [](tSpectreState& s)
                     {
                         s.isAutocloseDoor = true;
                         s.orientation = 2;
                     });
        door->SetState("open");
        side.units = {&ana, &ben, &cid};
        side.characters = {&ana, &ben, &cid};
        for (TurnSoldier* soldier : {&ana, &ben, &cid})
        {
            soldier->stats.actionPoints = 60;
            soldier->stats.bravery = soldier->suppressionPoints = 10;
            soldier->morale = soldier == &cid ? 5 : 40;
        }
        ana.panicsThisTurn = 1;
        ben.bleedingWounds = 1;
        hierarch.typeName = "Hierarch";
        ai.units = {&hierarch};
        ai.unitProps[&hierarch].psionicPower = kDreadPower;
        ai.unitProps[&hierarch].psionicAttacks = "Dread";
        ai.dread = AIDreadPower{50, 2.0f, 1.0f, 10};
    }
    void TearDown() override
    {
        window.objectTree->ReleaseChildren();
        crate.reset();
        door.reset();
        PlayerMessagesTest::TearDown();
    }

    std::shared_ptr<CTileSprite> Place(const TPoint& tile, const std::function<void(tSpectreState&)>& style)
    {
        return objects.Place(*window.battleMap, tile, style);
    }

    // The draws of a turn start in their order: each fire or smoke in the tree, the delay of each burnt
    // tile's smoke, then per soldier its own turn start and its two dread rolls.
    struct tTurnDraws
    {
        int32_t fireRoll = 0;
        int32_t smokeRoll = 0;
        int32_t smokeDelay = 0;
        std::vector<double> own;
        std::vector<uint8_t> dreaded;
    };
    tTurnDraws DrawTurn(KW50::TMersenneTwister& twin)
    {
        constexpr int32_t kDissipationSpan = 101;
        tTurnDraws draws;
        draws.fireRoll = static_cast<int32_t>(twin.NextDouble() * kDissipationSpan);
        draws.smokeRoll = static_cast<int32_t>(twin.NextDouble() * kDissipationSpan);
        draws.smokeDelay = RandomIntInRange(twin, 0, CPlayerControl::kBurntSmokeSpreadMs);
        for (const TurnSoldier* soldier : {&ana, &ben, &cid})
        {
            draws.own.push_back(twin.NextDouble());
            // Every soldier stands within the range: the morale alone resists.
            const int32_t resistance = RandomIntInRange(twin, 0, soldier->morale);
            draws.dreaded.push_back(RandomIntInRange(twin, 0, kDreadPower) > resistance ? 1 : 0);
        }
        return draws;
    }

    CFireSmoke* fire = nullptr;
    CFireSmoke* smoke = nullptr;
    TestTileObjects objects;
    std::shared_ptr<CTileSprite> crate;
    std::shared_ptr<CTileSprite> door;
    TestCharacter hierarch{ICombatObject::kSideAI, 2, 6};
};

TEST_F(PlayerTurnStartTest, TheTurnStartDrawsInItsOrderAndItsMessagesFollowThroughTheShippedScript)
{
    // A seed on which the fire dies down, the smoke stays and the dread takes hold of Cid alone.
    uint32_t seed = 1;
    for (; seed < kSeedSearch; ++seed)
    {
        KW50::TMersenneTwister trial;
        trial.Seed(seed);
        const tTurnDraws draws = DrawTurn(trial);
        if (draws.fireRoll <= 50 && draws.smokeRoll > 50 && draws.dreaded == std::vector<uint8_t>{0, 0, 1})
            break;
    }
    ASSERT_LT(seed, kSeedSearch);
    window.GetRandom().Seed(seed);
    KW50::TMersenneTwister twin;
    twin.Seed(seed);
    const tTurnDraws expected = DrawTurn(twin);

    side.OnNewTurn();

    // The fire and the smoke stand where the player does not look: their changes wait to be seen.
    EXPECT_EQ(fire->pendingChange, CFireSmoke::kChangeToSmoke);
    EXPECT_EQ(smoke->pendingChange, CFireSmoke::kNoChange);
    EXPECT_EQ(crate->GetStateName(0), KW50::str("destroyed"));
    const std::vector<std::shared_ptr<IGameObject>> objects = window.objectTree->GetChildren();
    ASSERT_EQ(objects.size(), 3u);
    const auto* burnt = static_cast<const CFireSmoke*>(objects.back().get());
    EXPECT_EQ(burnt->tile, TPoint(6, 5));
    EXPECT_FLOAT_EQ(burnt->startDelay, 1.0f + static_cast<float>(expected.smokeDelay) / 1000.0f);
    EXPECT_EQ(door->GetStateName(0), KW50::str("default"));
    EXPECT_EQ(window.movementGrid->GetLevel(0)->Cell(3, 7).doorValue[3], tMoveCell::kDoorClosed);
    EXPECT_EQ((std::vector<double>{ana.ownDraws.at(0), ben.ownDraws.at(0), cid.ownDraws.at(0)}),
              expected.own);
    EXPECT_EQ((std::vector<uint8_t>{ana.dreaded, ben.dreaded, cid.dreaded}), expected.dreaded);
    EXPECT_EQ(cid.ap, 30);

    EXPECT_EQ(Run(), (Events{"0.250 Ana panics! hp 50", "3.250 hidden",
                             "4.125 Ben bleeds from a wound and loses 5 hit points. hp 45", "7.125 hidden",
                             "7.750 Cid is seized by dread. hp 50", "9.750 hidden"}));
}

} // namespace
} // namespace PlayerMessagesTestFile
} // namespace Skarvelans
