#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/RegionMask.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/ShellFlags.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace RadarInterceptionGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kInterceptScreenWidth = 640;
constexpr int32_t kInterceptScreenHeight = 480;
// Each frame hands the campaign this many seconds, at kInterceptMinutesPerSecond: one game minute a frame,
// whatever the machine's frame rate.
constexpr float kInterceptFrameSeconds = 1.0f / 32.0f;
constexpr float kInterceptMinutesPerSecond = 32.0f;
constexpr std::chrono::seconds kInterceptPatience{30};
// Map pixels: the base, its radar's reach, and the alien craft's course straight across it from just
// outside the reach.
constexpr float kBaseX = 3000.0f;
constexpr float kBaseY = 1500.0f;
constexpr float kRadarReach = 800.0f;
constexpr float kUfoStartX = kBaseX + kRadarReach + 30.0f;
constexpr float kUfoGoalX = kBaseX - 2000.0f;
constexpr float kUfoAltitude = 5000.0f;

float DistanceToBase(const Airplane& craft)
{
    const float dx = craft.position.x - kBaseX;
    const float dy = craft.position.y - kBaseY;
    return std::sqrt(dx * dx + dy * dy);
}

// What the frames saw, step by step: the craft is detected and reported, the report is clicked shut, the
// interceptor is sent and meets the craft, and the engage dialog's break-off is clicked.
struct InterceptRun
{
    std::chrono::steady_clock::time_point deadline;
    SDL_Window* window = nullptr;
    EarthView* view = nullptr;
    Airplane* ufo = nullptr;
    Airplane* interceptor = nullptr;
    int32_t frame = 0;
    // The craft's distance from the base after the last frame and the one before it: the radar of a frame
    // looks before the flights move.
    float lastDistance = 0.0f;
    float earlierDistance = 0.0f;
    // The frame the craft was found on, where the radar saw it then, and where the frame before saw it.
    int32_t detectedAt = -1;
    float distanceSeen = 0.0f;
    float distanceSeenBefore = 0.0f;
    std::string nameAtDetection;
    bool markerAtDetection = false;
    int32_t reportOpenedAt = -1;
    std::string reportName;
    bool reportClicked = false;
    int32_t orderedAt = -1;
    int32_t engageOpenedAt = -1;
    std::string engageTitle;
    bool lockedWhileEngaging = false;
    bool breakOffClicked = false;
    int32_t closedAt = -1;
    int32_t orderAfterClose = -1;
    bool runningAfterClose = false;
    size_t engagementsAfterClose = 99;
};

InterceptRun g_intercept;

std::string TopModalOfRun()
{
    TWindowManager* manager = GetWindowManager();
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    return top ? top->GetName().CStr() : "";
}

TWindow* InTopModal(const str& name)
{
    TModalWindow* top = GetWindowManager()->GetTopModal();
    return top ? top->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
}

// The text a text window shows; "" for any other window.
std::string TextOf(TWindow* window)
{
    if (!window || !window->IsKindOf(TText::GetCreateFn()))
        return "";
    return static_cast<TText*>(window)->GetText().CStr();
}

void ClickCentreOf(const TWindow& window)
{
    const TRect rect = window.GetScreenRectCopy();
    PushSdlClick(g_intercept.window, TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
}

void NoteDetection()
{
    InterceptRun& run = g_intercept;
    const float distance = DistanceToBase(*run.ufo);
    if (run.detectedAt < 0 && run.ufo->callsign.IsNotEmpty())
    {
        run.detectedAt = run.frame;
        run.distanceSeen = run.lastDistance;
        run.distanceSeenBefore = run.earlierDistance;
        run.nameAtDetection = run.ufo->callsign.CStr();
        run.markerAtDetection = run.ufo->GetMarkerName().IsNotEmpty() &&
                                run.view->FindChild(run.ufo->GetMarkerName(), 1);
    }
    run.earlierDistance = run.lastDistance;
    run.lastDistance = distance;
}

// The interceptor is sent after the craft as the Earth view sends a chosen aircraft to a clicked craft.
void OrderInterceptor()
{
    g_intercept.view->EnterWaypointMode(g_intercept.interceptor, {});
    g_intercept.view->SendChosenAircraftToCraft(g_intercept.ufo);
    g_intercept.orderedAt = g_intercept.frame;
}

void UpdateInterceptRun(float)
{
    UpdateGeoscape(kInterceptFrameSeconds);
    InterceptRun& run = g_intercept;
    GameShell& shell = GetGameShell();
    ++run.frame;
    NoteDetection();
    const std::string top = TopModalOfRun();
    if (run.reportOpenedAt < 0 && top == "ufodetecteddialog")
    {
        run.reportOpenedAt = run.frame;
        run.reportName = TextOf(InTopModal(str("ufodetecteddialogtext1")));
    }
    else if (run.reportOpenedAt >= 0 && !run.reportClicked && top == "ufodetecteddialog")
    {
        if (TWindow* ok = InTopModal(str("ufodetecteddialogbutton3")))
        {
            ClickCentreOf(*ok);
            run.reportClicked = true;
        }
    }
    else if (run.reportClicked && run.orderedAt < 0 && top != "ufodetecteddialog")
        OrderInterceptor();
    else if (run.orderedAt >= 0 && run.engageOpenedAt < 0 && top == "engage")
    {
        run.engageOpenedAt = run.frame;
        run.engageTitle = TextOf(InTopModal(str("engagetext1")));
        run.lockedWhileEngaging = shell.game.timeLocked && shell.dialogOpen;
    }
    else if (run.engageOpenedAt >= 0 && !run.breakOffClicked && top == "engage")
    {
        // Break-off is the dialog's last button, whichever others the aircraft is offered.
        TWindow* last = nullptr;
        for (int32_t index = 1; TWindow* button = InTopModal(str::Format("engagebutton%d", index)); ++index)
            last = button;
        if (last)
        {
            ClickCentreOf(*last);
            run.breakOffClicked = true;
        }
    }
    else if (run.breakOffClicked && run.closedAt < 0 && top != "engage")
    {
        run.closedAt = run.frame;
        FlightControl& flights = shell.game.flightControl;
        run.orderAfterClose =
            flights.HasFlight(run.interceptor) ? flights.GetFlight(run.interceptor).order : -1;
        run.runningAfterClose = !shell.dialogOpen && !shell.game.timeLocked && shell.game.speedFactor > 0.0f;
        run.engagementsAfterClose = shell.engagements.size();
        TPlatform::Get()->Exit(0);
    }
    if (std::chrono::steady_clock::now() > run.deadline)
        TPlatform::Get()->Exit(0);
}

void MuteCue(const str&, float) {}

// Counts the Earth view's requests for an alien craft's marker and lets every message pass on.
class UfoMarkerRequestCounter : public TMessageListener
{
public:
    bool OnMessage(TMessage* message) override
    {
        if (message->GetType() == AddUFOUI::kType)
            ++count;
        return false;
    }
    int32_t count = 0;
};

// The geoscape on an offscreen OpenGL window, run by the game's own engine callbacks: an Earth view over
// a one-tile map with the bundled marker and dialog scripts and strings, a base with radar and an
// interceptor in its hangar, and an alien craft flying towards the base from just outside its radar.
// Dialog buttons are clicked through SDL events.
class RadarInterceptionGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kInterceptScreenWidth, kInterceptScreenHeight, false);
        ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        StartGeoscapeScripts(*m_manager);
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        MakeEarthView();
        AddNavigationBar(*m_screen);
        m_markerRequests = new UfoMarkerRequestCounter;
        m_manager->AddMessageListener(m_markerRequests);

        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateInterceptRun;
        m_previousPlayer = SetShellCuePlayer(&MuteCue);
        PrepareCampaign();
        g_intercept = InterceptRun{};
        g_intercept.window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(g_intercept.window, nullptr);
        g_intercept.view = m_view;
        g_intercept.ufo = m_ufo;
        g_intercept.interceptor = m_interceptor;
        g_intercept.lastDistance = DistanceToBase(*m_ufo);
        g_intercept.earlierDistance = g_intercept.lastDistance;
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        SetShellCuePlayer(m_previousPlayer);
        shell.groundCombat = m_programBattle;
        shell.config = m_savedConfig;
        shell.game.flightControl.flights.clear();
        Corporation& corporation = shell.game.corporation;
        for (Base* base : corporation.bases)
        {
            base->airplanes.clear();
            delete base;
        }
        corporation.bases.clear();
        delete m_ufo;
        delete m_interceptor;
        AirplaneRegistry().Clear();
        shell.detectedUfos.clear();
        shell.engagements.clear();
        shell.airCombats.clear();
        shell.dialogOpen = false;
        shell.dialogAux = false;
        shell.notifyAircraftId = 0;
        shell.game.ready = false;
        shell.game.timeLocked = false;
        shell.game.speedFactor = 0.0f;
        shell.game.rememberedSpeed = 0;
        shell.game.ufoCounter = m_savedUfoCounter;
        shell.game.clock.Reset();
        if (m_manager->RemoveMessageListener(m_markerRequests))
            delete m_markerRequests;
        WidgetTest::TearDown();
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
    }

    // The view over one small tile measured as the standard map (nothing large is loaded), showing the
    // whole width.
    void MakeEarthView()
    {
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        AddPicture("earth/8184geoscape_01.png", 4, 4, [](int32_t, int32_t) { return 0xff204080u; });
        m_view = Build(m_screen, new EarthView,
                       "{ name = 'earthview', x = 0, y = 0, w = 640, h = 480 }");
        constexpr int kPolls = 5000;
        for (int i = 0; i < kPolls && !m_view->IsMapLoaded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_view->IsMapLoaded());
        SetMeasuredMapSize(8184, 4092);
        m_view->ResetView();
    }
    void PrepareCampaign()
    {
        GameShell& shell = GetGameShell();
        m_programBattle = shell.groundCombat;
        shell.groundCombat = nullptr;
        m_savedConfig = shell.config;
        GameConfig& config = shell.config;
        config.radarRange1 = kRadarReach;
        // Every roll inside the radar succeeds: the craft is found in the first minute it is in reach.
        config.radarDetectionChance = 1.0f;
        for (float* speed : {&config.gameSpeed1, &config.gameSpeed2, &config.gameSpeed3, &config.gameSpeed4})
            *speed = kInterceptMinutesPerSecond;
        shell.dialogOpen = false;
        shell.detectedUfos.clear();
        shell.engagements.clear();
        shell.airCombats.clear();
        g_airCombatTest = false;
        Game& game = shell.game;
        m_savedUfoCounter = game.ufoCounter;
        game.ufoCounter = 1;
        game.endReason = Game::kCampaignGoesOn;
        game.corporation.bankrupt = false;
        game.continentsLost = 0;
        game.timeLocked = false;
        game.ready = true;
        game.clock.hour = 5;
        game.speedFactor = kInterceptMinutesPerSecond;

        auto* base = new Base(TPoint(static_cast<int32_t>(kBaseX), static_cast<int32_t>(kBaseY)), "North",
                              "Europe");
        base->radarStrength = 1;
        game.corporation.bases.push_back(base);

        m_ufoType.name = "ufo.small";
        m_ufoType.topSpeed = 1200;
        m_ufoType.range = 100000;
        m_ufo = new Airplane(m_ufoType, nullptr, 0.0f, 1.0f);
        AirplaneRegistry().Register(m_ufo->id, m_ufo);
        game.flightControl.AddMissionFlight(TVec2(kUfoStartX, kBaseY), m_ufo, nullptr);
        m_ufo->altitude = kUfoAltitude;
        game.flightControl.FlyTo(m_ufo, TVec2(kUfoGoalX, kBaseY), kUfoAltitude);

        m_interceptorType.name = "fighter";
        m_interceptorType.topSpeed = 6000;
        m_interceptorType.range = 20000;
        m_interceptorType.loadout = {"cannon"};
        m_interceptor = new Airplane(m_interceptorType, base, 0.0f, 1.0f);
        AirplaneRegistry().Register(m_interceptor->id, m_interceptor);
        m_interceptor->position = TVec2(kBaseX, kBaseY);
        base->airplanes.push_back(m_interceptor);
    }

    EarthView* m_view = nullptr;
    UfoMarkerRequestCounter* m_markerRequests = nullptr;
    AircraftType m_ufoType;
    AircraftType m_interceptorType;
    Airplane* m_ufo = nullptr;
    Airplane* m_interceptor = nullptr;
    GameConfig m_savedConfig;
    int32_t m_savedUfoCounter = 0;
    ShellCuePlayer m_previousPlayer = nullptr;
    GroundCombatInterface* m_programBattle = nullptr;
    // New aircraft take their ids from the campaign, and the flights find the organisation through it.
    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST_F(RadarInterceptionGlTest, AUfoEnteringRadarIsReportedAndAnInterceptorMeetingItCanBreakOffThroughTheDialog)
{
    g_intercept.deadline = std::chrono::steady_clock::now() + kInterceptPatience;
    ASSERT_TRUE(RunMainLoop());
    const InterceptRun& run = g_intercept;

    ASSERT_GT(run.detectedAt, 0) << "the campaign's update found the craft";
    EXPECT_LE(run.distanceSeen, kRadarReach);
    EXPECT_GT(run.distanceSeenBefore, kRadarReach) << "found in the first minute it was in reach";
    EXPECT_EQ(run.nameAtDetection, "UFO-01");
    EXPECT_TRUE(run.markerAtDetection) << "the Earth view made its marker";
    EXPECT_EQ(m_markerRequests->count, 1) << "a tracked craft is not found again";
    ASSERT_GT(run.reportOpenedAt, 0) << "the detection report opened";
    EXPECT_NE(run.reportName.find("UFO-01"), std::string::npos) << run.reportName;

    ASSERT_GT(run.orderedAt, run.reportOpenedAt) << "the report's OK click closed it";
    ASSERT_GT(run.engageOpenedAt, run.orderedAt) << "the interceptor met the craft";
    EXPECT_NE(run.engageTitle.find("UFO-01"), std::string::npos) << run.engageTitle;
    EXPECT_TRUE(run.lockedWhileEngaging);

    ASSERT_GT(run.closedAt, run.engageOpenedAt) << "the break-off click closed the dialog";
    EXPECT_EQ(run.orderAfterClose, FlightControl::kOrderReturnHome);
    EXPECT_EQ(run.engagementsAfterClose, 0u);
    EXPECT_TRUE(run.runningAfterClose);
}

} // namespace
} // namespace RadarInterceptionGlTestFile
} // namespace Skarvelans
