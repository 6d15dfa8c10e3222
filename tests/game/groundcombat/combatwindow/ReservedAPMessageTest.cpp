/*
 * Drives the battle window's reserve commands, the messages they open and the reload command, and
 * compares what is left in the acting unit, the HUD and the message on screen. The fixture builds
 * two weapons from a small weapon table, and the tests put one in hand slot 1 of soldier 0.
 * Commands go in through GUIEventHandler; the checks on message text follow a Pump and read it
 * from the window itself. Most expected wording comes from the string table under the same labels,
 * so the shipped texts may change. An open message keeps the next from opening, so the tests close
 * it between cases.
 */
#include "engine/ui/TWindowScript.h"
#include "game/groundcombat/combatwindow/BattleUnderWindow.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/model/Ammo.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ReservedAPMessageTestFile
{
namespace
{

using KW50::str;

// A rifle of four single-shot modes (the two aimed ones cost 12 and 9) without bursts, and a gun that
// bursts.
constexpr const char* kReserveWeapons = R"(<Weapons>
  <Weapon name="weapon.rifle">
    <props range="20" hands="1" clipSize="20" reloadAPCost="15"/>
    <SingleShot><Set1 ap="20" accuracy="40"/><Set2 ap="30" accuracy="50"/><Set3 ap="12" accuracy="60"/><Set4 ap="9" accuracy="70"/></SingleShot>
    <Ammos><Ammo name="clip.rifle" damage="30"/></Ammos>
  </Weapon>
  <Weapon name="weapon.smg">
    <props range="15" hands="1" clipSize="30"/>
    <SingleShot><Set1 ap="10" accuracy="40"/></SingleShot>
    <BurstFire ap="30" accuracy="30" shotCount="3"/>
    <Ammos><Ammo name="clip.smg" damage="20"/></Ammos>
  </Weapon>
</Weapons>)";

// Makes one row of label and text in the spreadsheet XML that the string table loads. The text
// goes in unescaped, so a caller writes character entities itself, and a bare ampersand or opening
// angle bracket would break the XML.
std::string StringRow(const char* label, const char* text)
{
    return std::string("<Row><Cell><Data Type=\"String\">") + label +
           "</Data></Cell><Cell><Data Type=\"String\">" + text + "</Data></Cell></Row>\n";
}

// The turn battle with the weapons above, the shipped strings and costs that are plain action points.
class ReservedAPMessageTest : public TurnBattleTest
{
protected:
    void SetUp() override
    {
        TurnBattleTest::SetUp();
        AddFile("weapons_reserve.xml", kReserveWeapons);
        // The weapon manager has to exist before the two weapons below, which are made from
        // nothing but their names in this table.
        m_weapons = std::make_unique<CWeaponManager>("weapons_reserve.xml");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(Strings()->Load("strings.xml"));
        // With percentage costs off, ap="20" in the table means 20 points. The expected reserves
        // and the 15 points of a reload are worked out on that basis.
        CConfig::GetInstance()->percentageWeaponCosts = false;
        m_rifle = std::make_unique<CWeapon>(str("weapon.rifle"));
        m_smg = std::make_unique<CWeapon>(str("weapon.smg"));
        // A fatal failure in SetUp makes the test framework skip the test body, so no case runs
        // with a weapon that lacks its record.
        ASSERT_NE(m_rifle->props, nullptr);
        ASSERT_NE(m_smg->props, nullptr);
    }
    void TearDown() override
    {
        // The hand slots hold raw pointers to weapons this fixture owns. Members of a derived
        // class are destroyed before those of its base, so the slots are emptied while the weapons
        // still exist.
        m_soldiers[0].handItems = {};
        TurnBattleTest::TearDown();
    }
    static KW50::TStringTable* Strings() { return KW50::TPlatform::Get()->GetStringTable(); }
    CAPReservedMsg* Message() const
    {
        return dynamic_cast<CAPReservedMsg*>(FindOnScreen(CAPReservedMsg::kWindowName));
    }
    // The text the open message shows; empty without one.
    std::string MessageText() const
    {
        const CAPReservedMsg* message = Message();
        const auto* text =
            message ? dynamic_cast<KW50::TText*>(message->FindChild(str("name"), -1)) : nullptr;
        return text ? std::string(text->GetText().CStr()) : std::string();
    }
    // Also called with no message open, as after an accepted reserve. The Pump after Close lets
    // the next case start from a settled screen.
    void CloseMessage()
    {
        CAPReservedMsg::Close();
        Pump();
    }
    static std::string Text(const char* label) { return Strings()->GetString(str(label)).CStr(); }

    std::unique_ptr<CWeaponManager> m_weapons;
    std::unique_ptr<CWeapon> m_rifle;
    std::unique_ptr<CWeapon> m_smg;
};

// Runs each reserve command against a weapon and a number of points. An accepted command stores
// its mode and the shot's cost; a refused one opens a message and must leave the unit as it was.
TEST_F(ReservedAPMessageTest, AReserveHoldsBackTheShotsPointsOrTheMessageSaysWhyNot)
{
    struct Case
    {
        const char* command;
        bool smg;
        int32_t ap;
        int32_t mode;
        int32_t reserved;
        const char* refusal;
    };
    // Having exactly the cost is enough: the rifle's aimed reserve passes with 12 of 12 points and
    // the burst with 30 of 30, while 29 is refused. Refused rows therefore expect the starting
    // mode 2 and 5 points.
    const Case cases[] = {
        {"snap_reserve", false, 50, 1, 20, nullptr},
        {"normal_shot_reserve", false, 50, 2, 30, nullptr},
        // The dearer aimed mode counts: 12 points, not 9.
        {"aimed_reserve", false, 10, 2, 5, "GC.APReservedMsg.NotEnoughAP"},
        {"aimed_reserve", false, 12, 3, 12, nullptr},
        // Without bursts no points are enough.
        {"auto_reserve", false, 1000, 2, 5, "GC.APReservedMsg.FuncNotSupported"},
        {"auto_reserve", true, 29, 2, 5, "GC.APReservedMsg.NotEnoughAP"},
        {"auto_reserve", true, 30, 4, 30, nullptr},
        {"no_reserve", true, 30, 0, 0, nullptr},
    };
    TestCharacter& unit = m_soldiers[0];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command + std::string(c.smg ? " smg " : " rifle ") + std::to_string(c.ap));
        unit.handItems[1] = c.smg ? m_smg.get() : m_rifle.get();
        unit.ap = c.ap;
        // No accepted row ends with both these values, so a refusal that left the unit alone can
        // be told from a reserve that was taken. The normal shot also ends in mode 2, but with 30
        // points instead of 5.
        unit.reserveMode = 2;
        unit.reservedAP = 5;
        // Emptied so that the list shows what this one command made the HUD display: the old mode
        // 2 after a refusal, nothing after an accepted reserve.
        Hud()->reserveButtons.clear();
        Window()->GUIEventHandler(str(c.command));
        Pump();
        EXPECT_EQ(unit.reserveMode, c.mode);
        EXPECT_EQ(unit.reservedAP, c.reserved);
        EXPECT_EQ(MessageText(), c.refusal ? Text(c.refusal) : "");
        EXPECT_EQ(Hud()->reserveButtons, c.refusal ? std::vector<int32_t>{2} : std::vector<int32_t>{})
            << "a refused reserve shows the unit's own mode again";
        CloseMessage();
    }

    // The squad still being placed takes no reserve.
    Window()->deploymentPhase = 1;
    // The last case left mode 0 and the gun with 30 points, enough for its single shot at 10. So
    // the deployment phase is what keeps the mode from changing here.
    Window()->GUIEventHandler("snap_reserve");
    EXPECT_EQ(unit.reserveMode, 0);
}

// Asks for a message three times while the first is still open, then checks that a single one
// exists and still shows its own text. The later prompt is dropped, neither stacked nor queued.
TEST_F(ReservedAPMessageTest, OnlyOneMessageOpensAtATimeAndThePromptNamesTheReservedShot)
{
    TestCharacter& unit = m_soldiers[0];
    unit.handItems[1] = m_rifle.get();
    unit.ap = 1;
    Window()->GUIEventHandler("snap_reserve");
    Pump();
    Window()->GUIEventHandler("normal_shot_reserve");
    Window()->ShowAPReservedPrompt(3);
    Pump();
    int32_t open = 0;
    // Walks from the top modal window up through its parents, so a message layer opened inside
    // another would be counted as well.
    for (const KW50::TWindow* modal = m_manager->GetTopModal(); modal; modal = modal->GetParent())
        open += modal->GetName() == str(CAPReservedMsg::kLayerName) ? 1 : 0;
    EXPECT_EQ(open, 1);
    EXPECT_EQ(MessageText(), Text("GC.APReservedMsg.NotEnoughAP"));
    CloseMessage();

    Window()->ShowAPReservedPrompt(3);
    Pump();
    EXPECT_EQ(MessageText(), Strings()
                                 ->GetString(str("GC.APReservedMsg.Msg"),
                                             Strings()->GetString(str("GC.APReservedMsg.Aimed")))
                                 .CStr());
    // The comparison above takes its expected text from the same string table, so it would pass if
    // both sides kept this run of hash marks. The separate check rules that out.
    EXPECT_EQ(MessageText().find("#####"), std::string::npos);
    CloseMessage();
    Window()->ShowAPReservedPrompt(5);
    Pump();
    EXPECT_EQ(Message(), nullptr) << "no such reserve kind";
}

TEST_F(ReservedAPMessageTest, AMessageClosesAfterThreeSecondsOfBattleTimeOrOnAButtonEnterOrSpace)
{
    Window()->ShowAPReservedText(str("GC.APReservedMsg.NotEnoughAP"));
    Pump();
    CAPReservedMsg* message = Message();
    ASSERT_NE(message, nullptr);
    // Enter and space can close the message only if key presses reach it, hence the check on the
    // focus.
    EXPECT_EQ(m_manager->GetFocus(), message);
    // The picture sits just above the HUD's background (screen row 420), whatever the script said.
    const KW50::TWindow* picture = message->FindChild(str("namebg"), 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetScreenRectCopy().bottom, 420 - kMessageGapLargeHud);
    // The first frame starts the clock; a frame longer than a second counts as one.
    EXPECT_TRUE(message->Advance(100000));
    // The elapsed time runs 0, 1000, 2000, 2999, 3000: both five-second gaps count as 1000, then
    // come 999 and 1. Advance returns false on reaching 3000, and the window is gone after the
    // next Pump.
    EXPECT_TRUE(message->Advance(105000));
    EXPECT_TRUE(message->Advance(110000));
    EXPECT_TRUE(message->Advance(110999));
    EXPECT_FALSE(message->Advance(111000));
    Pump();
    EXPECT_EQ(Message(), nullptr);

    struct Case
    {
        const char* input;
        bool closes;
    };
    const Case cases[] = {{"left", true},  {"right", true},  {"enter", true},
                          {"space", true}, {"key a", false}, {"wheel", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        Window()->ShowAPReservedText(str("GC.APReservedMsg.NotEnoughAP"));
        Pump();
        message = Message();
        ASSERT_NE(message, nullptr);
        const std::string input = c.input;
        // A left click must be reported as handled, whereas a key must be reported as not handled
        // even when it closes the message, so that it still reaches whatever comes next.
        if (input == "left")
            EXPECT_TRUE(message->OnMouseDown(KW50::TPoint(5, 5)));
        else if (input == "right")
            message->OnMouseEvent(KW50::TPoint(5, 5), 1);
        else if (input == "wheel")
            message->OnMouseEvent(KW50::TPoint(5, 5), 6);
        else
            EXPECT_FALSE(message->OnKeyDown(input == "enter"   ? 13
                                            : input == "space" ? ' '
                                                               : 'a',
                                            0))
                << "the key goes on";
        Pump();
        EXPECT_EQ(Message() == nullptr, c.closes);
        CloseMessage();
    }
}

TEST_F(ReservedAPMessageTest, ALabelWithQuotesAndLineBreaksShowsAsWrittenAndRunsNothing)
{
    // The text contains the ends of Lua's string forms, a double quote and two closing brackets,
    // followed by statements that would set Crafted and clear DisplayDialog if run. The line break
    // ends the comment begun by the dashes, so the second assignment stands on a line of its own.
    const char* crafted = "He said \"no\" ]] } DisplayDialog = nil Crafted = 1 --&#10;' Crafted = 2 --";
    AddFile("test/crafted-strings.xml", "<Workbook>\n" + StringRow("GC.APReservedMsg.NotEnoughAP", crafted) +
                                            StringRow("GC.APReservedMsg.Snap", "a \"snap\"\nshot") +
                                            "</Workbook>\n");
    ASSERT_TRUE(Strings()->Load("test/crafted-strings.xml"));
    TestCharacter& unit = m_soldiers[0];
    unit.handItems[1] = m_rifle.get();
    unit.ap = 1;

    Window()->GUIEventHandler("snap_reserve");
    Pump();
    EXPECT_EQ(MessageText(), "He said \"no\" ]] } DisplayDialog = nil Crafted = 1 --\n' Crafted = 2 --");
    CloseMessage();
    Window()->ShowAPReservedPrompt(1);
    Pump();
    // Looks for the shot's label inside the prompt instead of comparing the whole text, because
    // the words around it come from another label.
    EXPECT_NE(MessageText().find("a \"snap\"\nshot"), std::string::npos);
    CloseMessage();
    // Lua's assert raises an error when its condition fails, so a result of 0 means that Crafted
    // was not set and DisplayDialog survived.
    EXPECT_EQ(m_manager->GetScript()->DoLuaString("assert(Crafted == nil and DisplayDialog ~= nil)"), 0);
}

TEST_F(ReservedAPMessageTest, AReloadRefillsTheClipOnlyWhenTheSoldierPaidForIt)
{
    auto clip = std::make_shared<Ammo>();
    clip->name = "clip.rifle";
    clip->kind = Equipable::kAmmo;
    // The game's ammunition list outlives this test's local objects, so the entry is taken out
    // again at the end.
    GetGameShell().game.ammos.push_back(clip);
    Soldier soldier;
    TestCharacter& unit = m_soldiers[0];
    // Points at a local object, so it is set back to null before the test returns.
    unit.soldier = &soldier;
    unit.handItems[1] = m_rifle.get();
    struct Case
    {
        const char* what;
        int32_t rounds;
        int32_t ap;
        bool carriesClip;
        int32_t roundsAfter;
        int32_t apAfter;
    };
    // A reload costs the rifle's 15 points and fills the clip to 20: 5 rounds and 50 points become
    // 20 and 35. With 10 points, or without a clip, rounds and points both stay as they were.
    const Case cases[] = {
        {"a full clip spends nothing", 20, 50, true, 20, 50},
        {"a reload paid for", 5, 50, true, 20, 35},
        {"too few points", 5, 10, true, 5, 10},
        {"no clip to take", 5, 50, false, 5, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_rifle->ammoCount = c.rounds;
        unit.ap = c.ap;
        unit.freeAP = c.ap;
        soldier.carried.belt.clear();
        if (c.carriesClip)
        {
            auto record = std::make_shared<Equipable>();
            record->name = "clip.rifle";
            record->kind = Equipable::kAmmo;
            soldier.carried.belt.push_back({0, 0, record});
        }
        Window()->hudNeedsRefresh = 0;
        Window()->GUIEventHandler("weapon_reload");
        EXPECT_EQ(m_rifle->ammoCount, c.roundsAfter);
        EXPECT_EQ(unit.ap, c.apAfter);
        // Rounds change only in the paid reload. The belt must then be empty because its clip was
        // used; in the other cases it is empty only if no clip was put there.
        const bool reloaded = c.roundsAfter != c.rounds;
        EXPECT_EQ(soldier.carried.belt.empty(), reloaded || !c.carriesClip) << "the clip was taken";
        EXPECT_EQ(Window()->hudNeedsRefresh, reloaded ? 1 : 0);
    }
    unit.soldier = nullptr;
    GetGameShell().game.ammos.pop_back();
}

} // namespace
} // namespace ReservedAPMessageTestFile
} // namespace Skarvelans
