/*
 * Plays an interception from the waiting engagement to the drawn result, with the bundled scripts,
 * fonts and textures. SetUp starts the engine, runs the main loop script and builds a small
 * campaign inside the shell's own game. The test then queues an engagement, serves it and answers
 * the engage dialog with auto-resolve, which opens the result dialog. Its outcome is checked in
 * the campaign, in the widgets and in pixels read back from a frame. The shell and the pending
 * records outlive the fixture, so TearDown has to undo what was put into them.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowScript.h"
#include "game/aircombat/ACAutoresolveDialog.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/shell/InterceptionFlow.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledButton.h"
#include "game/widgets/TiledImage.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/aircombat/FramePixels.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace AutoresolveDialogGlTestFile
{
namespace
{

using namespace KW50;

// SetUp repeats both sizes as literals in the script globals, so they must change together.
constexpr int32_t kArScreenWidth = 640;
constexpr int32_t kArScreenHeight = 480;
constexpr char kArFighterType[] = "airplane.human.interceptor";
constexpr char kArUfoType[] = "airplane.alien.probe";

// Label and text go in unescaped, so neither may contain characters that XML reserves.
std::string ArStringRow(const char* label, const char* text)
{
    return std::string("<Row><Cell><Data Type=\"String\">") + label +
           "</Data></Cell><Cell><Data Type=\"String\">" + text + "</Data></Cell></Row>\n";
}

// The bundled auto-resolve dialog on an offscreen OpenGL window, opened by the shell's own interception
// flow over the shell's campaign: a base "Home" with two interceptors flying as one flight, and a weak UFO.
class AutoresolveDialogGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kArScreenWidth, kArScreenHeight, false);
        // The second argument puts the folder's name in front of each file, which is how the
        // script below is found as scripts/mainloop.lua.
        for (const char* folder : {"scripts", "uitextures", "fonts", "aircombatimages"})
            ScanFolder(RepositoryPath(std::string("assets/") + folder).c_str(),
                       (std::string(folder) + "/").c_str());
        // Window types, Lua functions and the script globals are all in place before mainloop.lua
        // runs.
        RegisterGameWindowTypes(*m_manager);
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        Lua("screenResolutionW = 640; screenResolutionH = 480");
        Lua("gNoGeoscapeScreen = true");
        Lua("return dofile('scripts/mainloop.lua')");
        // The test brings its own strings, so that the title and the button label have known texts
        // to compare with.
        AddFile("test/autoresolve-strings.xml",
                "<Workbook>\n" + ArStringRow("ACAutoresolveDlg.Title.Victory", "Won") +
                    ArStringRow("ACAutoresolveDlg.Text.Victory", "%1% beat %2%") +
                    ArStringRow("RETURNTOBASE", "Home again") + "</Workbook>\n");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("test/autoresolve-strings.xml"));
        m_manager->SetTextOptionFlag(true);

        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        shell.dialogOpen = false;
        game.timeLocked = false;
        // Room for both types is made first, so that neither push_back moves the elements.
        game.aircraftTypes.reserve(game.aircraftTypes.size() + 2);
        for (const char* name : {kArFighterType, kArUfoType})
        {
            AircraftType type;
            type.name = name;
            type.hitPoints = 100;
            type.range = 1000;
            type.topSpeed = 1000;
            type.spawnCrashsite = false;
            game.aircraftTypes.push_back(type);
        }
        m_base = new Base("Home");
        game.corporation.bases.push_back(m_base);
        m_lead = Launch(kArFighterType, m_base, nullptr);
        m_wing = Launch(kArFighterType, m_base, m_lead);
        m_ufo = Launch(kArUfoType, nullptr, nullptr);
        // 200 against 1 is too wide a gap for the random spread to turn, so no seed is needed. It
        // also lies far beyond the ratio of 1.5 from which the winner takes no damage, and the
        // check for green health depends on that.
        m_lead->autoresolveStrength = 100;
        m_wing->autoresolveStrength = 100;
        m_ufo->autoresolveStrength = 1;
        // The UFO is deleted when it is shot down, so later lookups go by this id and not through
        // the pointer.
        m_ufoId = m_ufo->id;
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        // Both records point at flights, so they are emptied before the flights are cleared.
        pendingCombat() = PendingCombat();
        pendingEngagement() = PendingEngagement();
        game.flightControl.flights.clear();
        // The UFO is deleted here only if it is still registered; after a won fight m_ufo points
        // at an aircraft that is already gone.
        if (AirplaneRegistry().Find(m_ufoId) == m_ufo)
            delete m_ufo;
        std::erase(game.corporation.bases, m_base);
        delete m_base;
        // Relies on the two types from SetUp still being the last ones in the list.
        game.aircraftTypes.erase(game.aircraftTypes.end() - 2, game.aircraftTypes.end());
        shell.engagements.clear();
        shell.dialogOpen = false;
        shell.dialogAux = false;
        shell.notifyAircraftId = 0;
        game.timeLocked = false;
        game.speedFactor = 0.0f;
        game.rememberedSpeed = 0;
        WidgetTest::TearDown();
    }

    // Puts an aircraft in the air at a fixed point. With a lead it joins that flight, so the lead
    // must have been launched before; without one it gets a flight of its own. The UFO has no base
    // and is therefore in no base's list.
    Airplane* Launch(const char* type, Base* base, Airplane* lead)
    {
        Game& game = GetGameShell().game;
        Airplane* craft = game.CreateAirplane(type, base, 0.0f, 1.0f);
        if (base)
            base->airplanes.push_back(craft);
        craft->position = TVec2(300.0f, 200.0f);
        if (lead)
            game.flightControl.JoinSquadron(lead, craft);
        else
            game.flightControl.AddMissionFlight(craft->position, craft, nullptr);
        return craft;
    }

    // How many pixels of the window's rectangle pass the test, in the frame read back.
    static int32_t CountIn(const std::vector<uint32_t>& frame, const TWindow& window,
                           bool (*test)(uint32_t rgb))
    {
        return CountPixelsIn(frame, kArScreenWidth, kArScreenHeight, window.GetScreenRectCopy(), test);
    }
    static bool White(uint32_t rgb)
    {
        return ((rgb >> 16) & 0xFF) > 180 && ((rgb >> 8) & 0xFF) > 180 && (rgb & 0xFF) > 180;
    }
    // The limits on red and blue keep white text from counting as green.
    static bool Green(uint32_t rgb)
    {
        return ((rgb >> 16) & 0xFF) < 90 && ((rgb >> 8) & 0xFF) > 160 && (rgb & 0xFF) < 90;
    }
    // Frames until the window shows text (the fonts load in the background); the last frame read.
    std::vector<uint32_t> FrameShowing(const TWindow& window)
    {
        // At most 300 tries with 5 ms of sleep after each, about 1.5 seconds plus drawing. If no
        // text appears, the last frame is returned and the caller's pixel checks fail instead of
        // the test hanging.
        constexpr int32_t kFrames = 300;
        std::vector<uint32_t> frame;
        for (int32_t i = 0; i < kFrames; ++i)
        {
            frame = DrawAndReadScreen(kArScreenWidth, kArScreenHeight);
            if (CountIn(frame, window, &White) > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return frame;
    }

    // As a member it is in place before SetUp and lasts until after TearDown.
    ScopedCurrentGame m_current{GetGameShell().game};
    Base* m_base = nullptr;
    Airplane* m_lead = nullptr;
    Airplane* m_wing = nullptr;
    Airplane* m_ufo = nullptr;
    int32_t m_ufoId = 0;
};

TEST_F(AutoresolveDialogGlTest, TheChosenAutoresolveOpensTheDialogWhoseRowsShowAndTheUfoIsShotDown)
{
    GameShell& shell = GetGameShell();
    // The engagement holds aircraft ids; serving it looks up their flights and fills the pending
    // record.
    shell.engagements.push_back(GameShell::Engagement{m_lead->id, m_ufo->id, false});
    ASSERT_TRUE(ServeEngagement(shell));
    ASSERT_EQ(pendingEngagement().playerFlight, &shell.game.flightControl.GetFlight(m_lead));
    // Stands in for the player's choice in the engage dialog.
    EngageDialogClosed(shell, kEngageChoiceAutoresolve);

    ASSERT_EQ(m_manager->GetTopModal()->GetName(), str("autoresolvedialog"));
    auto* dialog = dynamic_cast<ACAutoresolveDialog*>(FindInTopModal("autoresolveframe"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->PlayerWon());
    EXPECT_TRUE(shell.dialogOpen);
    EXPECT_TRUE(shell.game.timeLocked);
    // Decided before the first frame.
    EXPECT_EQ(AirplaneRegistry().Find(m_ufoId), nullptr);
    // The kill goes to an aircraft of the flight drawn at random, so only the sum is certain.
    EXPECT_EQ(m_lead->kills + m_wing->kills, 1);
    EXPECT_EQ(m_lead->airCombats, 1);
    EXPECT_EQ(m_wing->airCombats, 1);

    TWindow* names[3] = {FindInTopModal("icp1N"), FindInTopModal("icp2N"), FindInTopModal("icp3N")};
    TWindow* firstHealth = FindInTopModal("icp1H");
    for (TWindow* window : names)
        ASSERT_NE(window, nullptr);
    ASSERT_NE(firstHealth, nullptr);
    // Only the lead's row is waited for. The other rows are judged in the same frame, where the
    // fonts are known to be loaded, so the empty third row really means no aircraft.
    const std::vector<uint32_t> frame = FrameShowing(*names[0]);
    EXPECT_GT(CountIn(frame, *names[0], &White), 0) << "the lead's row";
    EXPECT_GT(CountIn(frame, *names[1], &White), 0) << "the wing's row";
    EXPECT_EQ(CountIn(frame, *names[2], &White), 0) << "no third aircraft";
    EXPECT_GT(CountIn(frame, *firstHealth, &Green), 0) << "full health in green";
    EXPECT_EQ(CastToScalingText(FindInTopModal("title"))->GetText(), str("Won"));

    TWindow* select = FindInTopModal("selectnewtarget");
    ASSERT_NE(select, nullptr);
    EXPECT_NE(select->GetFlags() & TWindow::kFlagShown, 0u) << "a win with aircraft left";
    TiledButton* close = CastToTiledButton(FindInTopModal("returntobase"));
    ASSERT_NE(close, nullptr);
    // The label is a descendant of the button's image for state 0, so that image must exist before
    // the search.
    ASSERT_NE(close->GetStateImage(0), nullptr);
    auto* label =
        dynamic_cast<TText*>(close->GetStateImage(0)->FindChild(str("label"), TWindow::kUnlimitedDepth));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), str("Home again"));
}

} // namespace
} // namespace AutoresolveDialogGlTestFile
} // namespace Skarvelans
