/*
 * Drives geoscape notices, reports and endings through their Lua scripts and checks the windows,
 * texts, colours and shell state that result. A typical test fills the shared GameShell first,
 * opens a script, finds windows by name in the top modal and then calls Lua or window methods as a
 * player's action would. The shell and its game outlive a single test, so the fixtures undo what
 * they put there, derived fixtures before their base. Two plain tests need no shell and check
 * static calculations against tables of cases.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TTextEdit.h"
#include "game/basescreens/Vaskpedia.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/BaseAttackDialog.h"
#include "game/geoscape/CrashDiscovery.h"
#include "game/geoscape/EnterBaseName.h"
#include "game/geoscape/FinalMissionDialog.h"
#include "game/geoscape/FundingScreen.h"
#include "game/geoscape/GameOverScreen.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace GeoscapeDialogsTestFile
{
namespace
{

using namespace KW50;

// The geoscape's small dialogs on the shell with its screen scripts and the bundled strings; the
// organisation's bases are the test's and go afterwards.
class GeoscapeDialogTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the steps below use the platform and the shell it
        // sets up.
        ShellScriptTest::SetUp();
        KW50::ScanFolder(RepositoryPath("assets/fonts").c_str(), "fonts/");
        // An unreadable file becomes an empty string here, so trouble with it shows at the load
        // below or in the text comparisons. A failed ASSERT in SetUp keeps the test body from
        // running.
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        // Message boxes an earlier test left waiting are not this test's.
        GetGameShell().messageBoxQueue.clear();
    }
    void TearDown() override
    {
        // The corporation's list holds raw pointers, so the bases are deleted before the list is
        // cleared. Both happen before the base fixture's TearDown, while the shell is still in
        // use.
        GameShell& shell = GetGameShell();
        for (Base* base : shell.game.corporation.bases)
            delete base;
        shell.game.corporation.bases.clear();
        shell.messageBoxQueue.clear();
        ShellScriptTest::TearDown();
    }
    // The new base belongs to the corporation's list and is deleted in TearDown, so a test may
    // keep the returned pointer but must not delete it.
    Base* AddBase(const char* name)
    {
        auto* base = new Base(TPoint(100, 100), name, "Region");
        GetGameShell().game.corporation.bases.push_back(base);
        return base;
    }
};

TEST_F(GeoscapeDialogTest, TheNamingDialogRefusesATakenNameInAnyCaseIgnoresAnEmptyOneAndBuildsOnEnter)
{
    AddBase("North Star");
    // Emptied just before the dialog opens, so a "cue:Message" found below can only come from the
    // opening.
    KW50::Seen().clear();
    Lua("DoModal('scripts/enterbasename.lua')");
    ASSERT_EQ(TopModal(), "enterbasenamedlg");
    auto* dialog = dynamic_cast<EnterBaseName*>(FindInTopModal("enterbasename"));
    auto* edit = dynamic_cast<ClearingTextEdit*>(FindInTopModal("basename"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(m_manager->GetFocus(), edit);
    EXPECT_NE(std::find(Seen().begin(), Seen().end(), "cue:Message"), Seen().end());
    // Position and region are handed over separately from the name. The base built at the end must
    // carry exactly these values.
    dialog->SetPlacement(TPoint(1200, 800), "Europe");
    Corporation& organisation = GetGameShell().game.corporation;

    // Each letter has the opposite case of "North Star", so only a comparison that ignores case
    // can refuse it.
    edit->SetText("nORTH sTAR");
    Lua("OnOK()");
    EXPECT_EQ(organisation.bases.size(), 1u);
    ASSERT_EQ(GetGameShell().messageBoxQueue.size(), 1u);
    EXPECT_EQ(GetGameShell().messageBoxQueue.front().text, FormatLocalizedText("BaseNameUsed"));
    EXPECT_EQ(TopModal(), "enterbasenamedlg") << "a refused name keeps the dialog open";

    edit->SetText("");
    // The count of bases stays at one, and the queue still holds just the message from the refused
    // name, so an empty name is dropped silently.
    dialog->OnOK();
    EXPECT_EQ(organisation.bases.size(), 1u);
    EXPECT_EQ(GetGameShell().messageBoxQueue.size(), 1u) << "an empty name is no message";

    edit->SetText("South Cross");
    m_manager->SetFocus(edit);
    // Sends the edit field's Enter event instead of calling OnOK, which covers the route from the
    // keyboard to building the base.
    edit->OnEdit(TTextEdit::kEditEnter, 0);
    // Must be fatal: back() below would otherwise return the existing base, or fail on an empty
    // list.
    ASSERT_EQ(organisation.bases.size(), 2u);
    const Base& built = *organisation.bases.back();
    EXPECT_EQ(built.name, "South Cross");
    EXPECT_EQ(built.regionName, "Europe");
    EXPECT_EQ(built.position.x, 1200);
    EXPECT_EQ(built.position.y, 800);
    EXPECT_NE(TopModal(), "enterbasenamedlg");
}

// --- the crash-site notice ---

TEST_F(GeoscapeDialogTest, DeployingAStrikeTeamOpensTheInterceptDialogForTheNoticesCraftUnlessItIsGone)
{
    AddFile("scripts/interceptdialog.lua",
            "gProbe = gDialogTable.targetName\nMakeDialog { name = 'interceptprobe' }\n");
    AircraftType type;
    type.name = "ufo.small";
    Airplane crashed(type, nullptr, 0.0f, 1.0f);
    // The registry finds aircraft by id, so the plane is taken out under its old id before the
    // field changes and put back under 4242. Field and registry key must agree.
    AirplaneRegistry().Unregister(crashed.id, &crashed);
    crashed.id = 4242;
    AirplaneRegistry().Register(crashed.id, &crashed);
    SetCrashDiscoveryAirplane(crashed.id);

    Lua("DisplayDialog { 'scripts/crashsitediscovered.lua' }");
    ASSERT_EQ(TopModal(), "crashsitediscovered");
    // Reset before each deployment, so that a value from an earlier script run cannot pass for a
    // new one.
    Lua("gProbe = 'none'");
    Lua("DeployStrikeTeam()");
    EXPECT_EQ(TopModal(), "interceptprobe");
    EXPECT_EQ(Probe(), crashed.GetName().CStr());
    m_manager->DoPopModal("interceptprobe");

    // Emptying the registry makes the noticed id 4242 refer to nothing, which plays the part of a
    // vanished site. It also drops the pointer to the local plane before that goes out of scope.
    AirplaneRegistry().Clear();
    Lua("gProbe = 'none'");
    Lua("DeployStrikeTeam()");
    EXPECT_EQ(Probe(), "none") << "a site gone meanwhile opens nothing";
    // The noticed id and the open-dialog flag are global state that the fixture's TearDown does
    // not reset, so the test does it here.
    SetCrashDiscoveryAirplane(0);
    GetGameShell().dialogOpen = false;
}

// --- the base-attack notice ---

class BaseAttackDialogTest : public GeoscapeDialogTest
{
protected:
    void TearDown() override
    {
        GetGameShell().baseAttacks.clear();
        GeoscapeDialogTest::TearDown();
    }
    void Open(std::vector<GameShell::BaseDefenceShot> shots)
    {
        // The attack must be queued before the script runs, because the dialog builds its rows
        // while it opens.
        GetGameShell().baseAttacks.push_back(GameShell::BaseAttack{7, "North", std::move(shots), 0});
        Lua("DisplayDialog { 'scripts/baseattack.lua', text1 = '#Attacked', text2 = '#Outcome', buttonText = "
            "'OK' }");
        ASSERT_EQ(TopModal(), "baseattackdlg");
        m_rows = FindInTopModal("baseattack");
        ASSERT_NE(m_rows, nullptr);
    }
    // The children of "baseattack" from the top: "row" for a row of shots, else the child's name.
    std::vector<std::string> Layout() const
    {
        // Works on a copy of the child list, so sorting by position leaves the window's own order
        // alone.
        std::vector<TWindow*> children(m_rows->GetChildren().begin(), m_rows->GetChildren().end());
        std::sort(children.begin(), children.end(),
                  [](const TWindow* a, const TWindow* b) { return a->GetRect().top < b->GetRect().top; });
        std::vector<std::string> names;
        for (const TWindow* child : children)
            names.push_back(child->GetName().IsEmpty() ? "row" : child->GetName().CStr());
        return names;
    }
    static std::string Text(const TText* text) { return text ? text->GetText().CStr() : "<none>"; }

    TWindow* m_rows = nullptr;
};

TEST_F(BaseAttackDialogTest, WithoutShotsNeitherRowsNorTheShotsTextAreShown)
{
    // With no shots, "remove1" is gone along with the rows, while "remove2" stays.
    Open({});
    EXPECT_EQ(Layout(), (std::vector<std::string>{"baseattacktext", "remove2"}));
}

TEST_F(BaseAttackDialogTest, ShotsAreNumberedRowsOfTheLastTurretBeforeBothRemovableParts)
{
    // Both shots have a 70 percent chance. The first does 30 damage and is a hit, the second does
    // 0 and is a miss.
    Open({{"Turret", 30, 70}, {"Turret", 0, 70}});
    EXPECT_EQ(Layout(), (std::vector<std::string>{"baseattacktext", "row", "row", "remove1", "remove2"}));
    std::vector<TWindow*> rows;
    for (TWindow* child : m_rows->GetChildren())
        if (child->GetName().IsEmpty())
            rows.push_back(child);
    // Numbering runs from top to bottom, so the rows are put in screen order before they are
    // matched with the expected texts.
    std::sort(rows.begin(), rows.end(),
              [](const TWindow* a, const TWindow* b) { return a->GetRect().top < b->GetRect().top; });
    const std::string turret = FormatLocalizedText("Turret").CStr();
    // For each row: turret name with its number counted from 1, the result, then damage with the
    // chance in brackets, such as "30 (70%)".
    const std::string expected[2][3] = {
        {turret + " 1", FormatLocalizedText("Turret.Hit").CStr(), "30 (70%)"},
        {turret + " 2", FormatLocalizedText("Turret.Miss").CStr(), "0 (70%)"}};
    for (size_t index = 0; index < rows.size(); ++index)
    {
        std::vector<DottedLabel*> labels;
        for (TWindow* child : rows[index]->GetChildren())
            labels.push_back(dynamic_cast<DottedLabel*>(child));
        ASSERT_EQ(labels.size(), 2u);
        // The left label holds the turret and the right one the outcome, so sorting by left edge
        // makes the indexes 0 and 1 reliable.
        std::sort(labels.begin(), labels.end(),
                  [](const TWindow* a, const TWindow* b) { return a->GetRect().left < b->GetRect().left; });
        EXPECT_EQ(Text(labels[0]->GetLeftText()), expected[index][0]);
        EXPECT_EQ(Text(labels[1]->GetLeftText()), expected[index][1]);
        EXPECT_EQ(Text(labels[1]->GetRightText()), expected[index][2]);
    }
}

// --- the final mission's dropship ---

class FinalMissionDialogTest : public GeoscapeDialogTest
{
protected:
    void TearDown() override
    {
        // Aircraft are deleted while their bases still exist, since the base fixture's TearDown
        // deletes the bases. Each list is emptied at once so that no deleted pointer stays in it.
        for (Base* base : GetGameShell().game.corporation.bases)
        {
            for (Airplane* aircraft : base->airplanes)
                delete aircraft;
            base->airplanes.clear();
        }
        // May point at an aircraft that was just deleted, so it must not stay set for a later
        // test.
        GetGameShell().finalMissionDropship = nullptr;
        GeoscapeDialogTest::TearDown();
    }
    Airplane* AddAircraft(Base& base, int32_t seats, int32_t aboard)
    {
        // The base's list takes the aircraft and TearDown deletes it. The type is a fixture member
        // and so outlasts the aircraft built from it.
        auto* aircraft = new Airplane(m_type, &base, 0.0f, 1.0f);
        aircraft->soldierSeats = seats;
        aircraft->seatsUsed = aboard;
        base.airplanes.push_back(aircraft);
        return aircraft;
    }
    AircraftType m_type;
};

TEST_F(FinalMissionDialogTest, EmptyDropshipsAreGreyAndUnselectableAndLaunchWaitsForAChoice)
{
    m_type.name = "dropship";
    Base* first = AddBase("First");
    Base* second = AddBase("Second");
    // Without soldier seats this one must be left out, so the list starts with the empty dropship
    // at index 0 and the loaded one follows at index 1.
    AddAircraft(*first, 0, 0);
    Airplane* empty = AddAircraft(*first, 8, 0);
    Airplane* loaded = AddAircraft(*second, 8, 5);
    // Cleared first, so that the lock found below was set by opening the dialog.
    GetGameShell().game.timeLocked = false;

    Lua("DoModal('scripts/finalmissiondialog.lua')");
    ASSERT_EQ(TopModal(), "finalmissiondialog");
    auto* dialog = dynamic_cast<FinalMissionDialog*>(FindInTopModal("finalmissiondlg"));
    auto* list = dynamic_cast<ListControl*>(FindInTopModal("dropships"));
    TWindow* launch = FindInTopModal("launch");
    ASSERT_TRUE(dialog && list && launch);
    EXPECT_TRUE(GetGameShell().game.timeLocked);
    ASSERT_EQ(dialog->GetDropships().size(), 2u) << "only aircraft with soldier seats";
    EXPECT_EQ(dialog->GetDropships()[0].first, empty);
    EXPECT_EQ(dialog->GetDropships()[1].second, second);

    // List rows are named after their index in GetDropships(), so "0" is the empty dropship and
    // "1" the loaded one.
    auto* emptyRow = dynamic_cast<ScalingText*>(list->FindChild("0", TWindow::kUnlimitedDepth));
    ASSERT_NE(emptyRow, nullptr);
    EXPECT_EQ(emptyRow->GetText(),
              empty->GetDisplayName() + " (" + FormatLocalizedText("VEHICLE.EMPTY") + ")");
    ASSERT_NE(emptyRow->GetGraphic(), nullptr);
    EXPECT_FLOAT_EQ(emptyRow->GetGraphic()->GetColor().r, 0.6f);
    EXPECT_FALSE(emptyRow->GetFlags() & TWindow::kFlagShown) << "an empty dropship cannot be chosen";
    EXPECT_FALSE(launch->GetFlags() & TWindow::kFlagShown);

    // Choosing the loaded dropship is what brings up the launch button, which was hidden while
    // nothing was chosen.
    list->SelectItem("1");
    EXPECT_TRUE(launch->GetFlags() & TWindow::kFlagShown);
    // Drops entries left waiting from before, so the modal found after the launch comes from this
    // launch.
    Vaskpedia::ClearPending();
    Lua("FinalMissionStart(1)");
    EXPECT_EQ(GetGameShell().finalMissionDropship, loaded);
    ASSERT_EQ(TopModal(), Vaskpedia::kModalName) << "the briefing follows";
    auto* briefing = dynamic_cast<Vaskpedia*>(FindInTopModal(Vaskpedia::kWindowName));
    ASSERT_NE(briefing, nullptr);
    EXPECT_TRUE(briefing->IsFinalBriefing()) << "its closing ends the chain and begins the mission";
    m_manager->DoPopModal(Vaskpedia::kModalName);
}

// --- the funding report ---

TEST(FundingSituationTest, TheLostRegionsAreRatedAgainstTheLimit)
{
    struct Case
    {
        int32_t lost;
        int32_t limit;
        FundingScreen::Situation expected;
    };
    // With a limit of 3, one loss is stable and two, one short of it, are critical. With a limit
    // of 5, two losses are only dangerous. A limit of zero or less is critical even with nothing
    // lost.
    const Case cases[] = {
        {0, 3, FundingScreen::kStable},   {1, 3, FundingScreen::kStable},
        {2, 3, FundingScreen::kCritical}, {2, 5, FundingScreen::kDangerous},
        {0, 0, FundingScreen::kCritical}, {0, -2, FundingScreen::kCritical},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FundingScreen::RateSituation(c.lost, c.limit), c.expected) << c.lost << " of " << c.limit;
}

class FundingScreenTest : public GeoscapeDialogTest
{
protected:
    void SetUp() override
    {
        GeoscapeDialogTest::SetUp();
        Game& game = GetGameShell().game;
        // The limit is stored per difficulty, so only the entry of the current difficulty is saved
        // and replaced. TearDown writes it back through the same index, so a test must not change
        // the difficulty.
        m_savedLimit = game.GetConfig().lostContinentsLimit[game.difficulty];
        game.GetConfig().lostContinentsLimit[game.difficulty] = 3;
        for (int32_t region = 0; region < kRegionCount; ++region)
        {
            m_savedRelations[region] = game.continents[region].monthEndRelation;
            // A relation above zero means the region is not lost. Tests lose one by setting zero
            // or less, starting from no losses and no payments.
            game.continents[region].monthEndRelation = 1.0f;
            game.regionPayments[region] = 0;
            game.regionPaymentChanges[region] = 0;
        }
    }
    void TearDown() override
    {
        Game& game = GetGameShell().game;
        game.GetConfig().lostContinentsLimit[game.difficulty] = m_savedLimit;
        for (int32_t region = 0; region < kRegionCount; ++region)
        {
            game.continents[region].monthEndRelation = m_savedRelations[region];
            game.regionPayments[region] = 0;
            game.regionPaymentChanges[region] = 0;
        }
        GeoscapeDialogTest::TearDown();
    }
    // Null when the window is missing or is not a ScalingText, so a misspelt name yields a null
    // pointer.
    ScalingText* Child(const char* name) { return dynamic_cast<ScalingText*>(FindInTopModal(name)); }
    void Open()
    {
        Lua("DisplayDialog { 'scripts/fundingdialog.lua' }");
        ASSERT_EQ(TopModal(), "fundingdialog");
    }
    static bool Is(const TColor& colour, float r, float g, float b)
    {
        // Compares exactly and ignores alpha, so the expected value must be the very float the
        // screen uses, such as 0.18f rather than a rounded reading.
        return colour.r == r && colour.g == g && colour.b == b;
    }

    int32_t m_savedLimit = 0;
    float m_savedRelations[kRegionCount] = {};
};

TEST_F(FundingScreenTest, RegionsShowTheirChangesALostOneIsGreyAndStillPaysIntoTheTotal)
{
    Game& game = GetGameShell().game;
    // A month-end relation of exactly zero already counts as lost, yet the region's payment of
    // 1000 still enters the total.
    game.continents[0].monthEndRelation = 0.0f;
    game.regionPayments[0] = 1000;
    game.regionPayments[1] = 2000;
    game.regionPayments[2] = 500;
    game.regionPaymentChanges[2] = -500;
    game.regionPayments[3] = 250;
    game.regionPaymentChanges[3] = 250;
    Open();
    const float grey = 0.18f;
    const str lost = FormatLocalizedText("Funding.Text.Lost");
    // The numbers in the window names are not the region indexes: here index 0 is shown in "reg1",
    // 1 in "reg10", 2 in "reg8" and 3 in "reg3".
    ASSERT_TRUE(Child("reg1N") && Child("reg1MC") && Child("reg1TF"));
    EXPECT_TRUE(Is(Child("reg1N")->GetNormalColour(), grey, grey, grey));
    for (const char* name : {"reg1MC", "reg1TF"})
    {
        EXPECT_EQ(Child(name)->GetText(), lost) << name;
        EXPECT_TRUE(Is(Child(name)->GetNormalColour(), grey, grey, grey)) << name;
    }
    // Region 1 has a payment but no change, which shows as a dash in the green of a gain.
    EXPECT_EQ(Child("reg10MC")->GetText(), "-");
    EXPECT_TRUE(Is(Child("reg10MC")->GetNormalColour(), 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Child("reg10TF")->GetText(), FormatMoneyChange(2000));
    EXPECT_EQ(Child("reg8MC")->GetText(), FormatMoneyChange(-500));
    EXPECT_TRUE(Is(Child("reg8MC")->GetNormalColour(), 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Child("reg3MC")->GetText(), FormatMoneyChange(250));
    EXPECT_TRUE(Is(Child("reg3MC")->GetNormalColour(), 0.0f, 1.0f, 0.0f));

    EXPECT_EQ(Child("situationText")->GetText(), FormatLocalizedText("Funding.Situation.Stable", "1"));
    EXPECT_TRUE(Is(Child("situationText")->GetNormalColour(), 0.0f, 1.0f, 0.0f)) << "one of three is stable";
    EXPECT_EQ(Child("situationText2")->GetText(), FormatLocalizedText("Funding.SituationDesc", "3"));
    // 1000 + 2000 + 500 + 250 = 3750, with the lost region's 1000 included. The month's changes of
    // -500 and +250 are not added.
    EXPECT_EQ(Child("summary")->GetText(),
              FormatLocalizedText("Funding.Summary", FormatMoney(3750), FormatMoney(0)));
    EXPECT_TRUE(Is(Child("netFunding")->GetNormalColour(), 0.0f, 1.0f, 0.0f));
}

TEST_F(FundingScreenTest, TwoLostOfThreeAreCriticalAndANetOfZeroIsRed)
{
    Game& game = GetGameShell().game;
    game.continents[4].monthEndRelation = 0.0f;
    // A negative relation counts as lost just like zero, which makes two regions lost against the
    // limit of 3.
    game.continents[5].monthEndRelation = -3.0f;
    Open();
    EXPECT_EQ(Child("situationText")->GetText(), FormatLocalizedText("Funding.Situation.Critical", "2"));
    EXPECT_TRUE(Is(Child("situationText")->GetNormalColour(), 1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Is(Child("situationText2")->GetNormalColour(), 1.0f, 0.0f, 0.0f));
    // No region pays anything in this test, so the net is zero. Green therefore needs a net above
    // zero.
    EXPECT_EQ(Child("netFunding")->GetText(),
              FormatLocalizedText("Funding.TotalFunding", FormatMoneyChange(0)));
    EXPECT_TRUE(Is(Child("netFunding")->GetNormalColour(), 1.0f, 0.0f, 0.0f));
}

// --- the endings ---

TEST(GameOverPictureTest, ThePictureIsAsHighAsTheWindowOnWideScreensAndThreeQuartersOn4By3)
{
    struct Case
    {
        int32_t screenWidth;
        int32_t screenHeight;
        int32_t windowHeight;
        int32_t expectedHeight;
    };
    // On 4:3 screens the height is three quarters: 480 * 3 / 4 = 360 and 768 * 3 / 4 = 576. On
    // wider ones it follows the window and not the screen, as 1920x1080 with a window of 1000
    // shows.
    const Case cases[] = {
        {1280, 800, 800, 800}, {1920, 1080, 1000, 1000}, {1024, 768, 768, 576}, {640, 480, 480, 360}};
    for (const Case& c : cases)
    {
        // With an aspect of 2.0 the width is twice the height and is not limited to the screen:
        // 640x480 gives 720x360.
        const TPoint size = GameOverScreen::PictureSize(2.0f, c.windowHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(size.y, c.expectedHeight) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(size.x, 2 * c.expectedHeight);
    }
}

TEST_F(GeoscapeDialogTest, EachEndingOpensItsGameOverScreenWhichHoldsTheKeyboard)
{
    for (const char* ending : {"victory", "bankrupt", "eradicated"})
    {
        Lua(std::string("DisplayDialog { 'scripts/") + ending + ".lua' }");
        ASSERT_EQ(TopModal(), ending);
        auto* screen =
            dynamic_cast<GameOverScreen*>(FindInTopModal((std::string(ending) + "screen").c_str()));
        ASSERT_NE(screen, nullptr) << ending;
        EXPECT_EQ(m_manager->GetFocus(), screen) << ending;
        // 27 is the Escape key. A result of true means the screen has taken the key, so neither
        // Escape nor a letter gets past it.
        EXPECT_TRUE(screen->OnKeyDown(27, 0));
        EXPECT_TRUE(screen->OnKeyDown('a', 0));
        // Closed before the next ending opens, so the modals do not pile up across the loop.
        m_manager->DoPopModal(ending);
    }
}

// The picture's size decides the screen's layout at once: it does not depend on whether the background
// loader got to the picture first, also when that loader cannot be waited for (held for the device here).
TEST_F(GeoscapeDialogTest, TheEndingsPictureIsSizedFromItsFileWhileTheLoaderCannotBeWaitedFor)
{
    // The fixture registers only the fonts folder, so the pictures have to be added before the
    // script asks for one.
    KW50::ScanFolder(RepositoryPath("assets/endings").c_str(), "endings/");
    KW50::TLoader* loader = KW50::TLoader::Get();
    ASSERT_NE(loader, nullptr);
    // The hold must be in place before the script runs, because the layout is worked out during
    // the opening.
    ASSERT_TRUE(loader->HoldForDeviceLoss());
    Lua("DisplayDialog { 'scripts/victory.lua' }");
    // Released before the next ASSERT, so a failure there cannot leave the loader held for later
    // tests.
    loader->ReleaseDeviceHold();
    ASSERT_EQ(TopModal(), "victory");
    TWindow* screen = FindInTopModal("victoryscreen");
    ASSERT_NE(screen, nullptr);
    NonUniformScaledImage* picture = nullptr;
    for (TWindow* child : screen->GetChildren())
        if (NonUniformScaledImage* image = CastToNonUniformScaledImage(child))
            picture = image;
    ASSERT_NE(picture, nullptr) << "the picture was left out";
    // The bundled picture is 160 x 100.
    EXPECT_GT(picture->GetHeight(), 0);
    // The width follows from the height by the file's proportions, for example 360 * 160 / 100 =
    // 576. One pixel of difference is allowed for rounding.
    EXPECT_NEAR(picture->GetWidth(), picture->GetHeight() * 160 / 100, 1);
    m_manager->DoPopModal("victory");
}

} // namespace
} // namespace GeoscapeDialogsTestFile
} // namespace Skarvelans
