#include "engine/foundation/EngineMain.h"
#include "engine/foundation/EngineTime.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/WrapArithmetic.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/BaseView.h"
#include "game/basescreens/Vaskpedia.h"
#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/PersonnelView.h"
#include "game/basescreens/ResearchView.h"
#include "game/basescreens/StoreView.h"
#include "game/basescreens/WorkshopView.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/equipment/WeaponSlot.h"
#include "game/groundcombat/controller/CombatWindowInterface.h"
#include "game/aircombat/ACAutoresolveDialog.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/campaign/IsNavigationBarVisible.h"
#include "game/campaign/SaveFile.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/InterceptDialog.h"
#include "game/geoscape/MainMenu.h"
#include "game/geoscape/NavigationBar.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/geoscape/WriteOptions.h"
#include "game/model/Airplane.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/Item.h"
#include "game/model/BuildingTech.h"
#include "game/model/Equipable.h"
#include "game/model/Loadout.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/model/Weapon.h"
#include "game/shell/ArePicturesIn.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/GetSelectedGameSpeed.h"
#include "game/shell/InitGame.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/UpdateMessage.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Skarvelans
{
namespace GameProgramTestFile
{
namespace
{

using namespace KW50;

// The top of the build folder: the tests' working folder as the test program starts, before a test's
// engine start makes the program's own folder the current one.
const std::filesystem::path kBuildFolder = std::filesystem::current_path();
// The program sits at the top of the build folder, beside its assets link.
const std::string kProgram = (kBuildFolder / "skarvelans").string();
// Start-up under the sanitizers on a shared machine takes its time: the geoscape's load behind the menu
// took over two minutes on an overloaded machine. A wait that never ends still fails well inside the test
// program's own time limit.
constexpr auto kFrameTimeout = std::chrono::seconds(300);
constexpr auto kPollStep = std::chrono::milliseconds(100);
constexpr int kBytesPerPixel = 4;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The run's log, wherever below the data folder the engine placed it.
std::string ReadLog(const std::string& dataFolder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder))
    {
        if (entry.path().filename() == "logfile.txt")
            return ReadFile(entry.path().string());
    }
    return std::string();
}

bool FileHasBytes(const std::string& path)
{
    std::error_code error;
    return std::filesystem::file_size(path, error) > 0 && !error;
}

// The main menu's picture: the Earth's blue below the stars. Blue well above red, in the picture's range.
bool IsEarthBlue(const uint8_t* bgra)
{
    const int b = bgra[0];
    const int g = bgra[1];
    const int r = bgra[2];
    return r < 80 && g >= 40 && g <= 200 && b >= 90 && b > r + 50;
}

// The game program starts on the bundled data under the offscreen driver, shows its main menu, and a quit
// event (the window system's answer to the termination signal) ends it with exit code 0 and no sanitizer
// report.
TEST(GameProgramTest, TheProgramShowsTheMainMenuAndEndsCleanlyOnQuit)
{
    TempFolder folder;
    const std::string frame = folder / "frame.png";
    const std::string errors = folder / "stderr.txt";
    // The file layer writes only over a file that exists.
    std::ofstream(frame).close();
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    // The launcher reads no settings stored by a player of this machine.
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!std::freopen(errors.c_str(), "w", stderr))
            _exit(EXIT_FAILURE);
        const std::string option = "options=testframecapture=" + frame;
        execl(kProgram.c_str(), kProgram.c_str(), option.c_str(), static_cast<char*>(nullptr));
        _exit(EXIT_FAILURE);
    }

    const auto deadline = std::chrono::steady_clock::now() + kFrameTimeout;
    int status = 0;
    bool ended = false;
    while (!FileHasBytes(frame) && std::chrono::steady_clock::now() < deadline)
    {
        if (waitpid(child, &status, WNOHANG) == child)
        {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    ASSERT_FALSE(ended) << "the program ended before it drew its menu: " << ReadFile(errors);
    const bool drawn = FileHasBytes(frame);
    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(drawn) << "no frame within the time-out";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string report = ReadFile(errors);
    EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
    EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;

    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    ASSERT_TRUE(LoadPngImage(str(kProgramRoot) + frame.c_str(), pixels, width, height, hasAlpha));
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    int64_t earth = 0;
    for (int64_t i = 0; i < int64_t(width) * height; ++i)
        earth += IsEarthBlue(pixels + i * kBytesPerPixel) ? 1 : 0;
    FreePixels(pixels, str(frame.c_str()));
    // The Earth fills the lower part of the menu's picture.
    EXPECT_GT(earth, int64_t(width) * height / 10);

    const std::string log = ReadLog(folder.Path());
    EXPECT_NE(log.find("Building uiTextures atlas..."), std::string::npos) << log;
    EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
}

// Starts the game program with its user data, settings and instance lock in the folder and its standard
// error going to the file; the program's process, or -1.
pid_t StartProgramIn(const std::string& folder, const std::string& errors, const std::string& option)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (!std::freopen(errors.c_str(), "w", stderr))
        _exit(EXIT_FAILURE);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // The lock of this test's instances only, whatever else runs the program meanwhile.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    execl(kProgram.c_str(), kProgram.c_str(), option.c_str(), static_cast<char*>(nullptr));
    _exit(EXIT_FAILURE);
}

// A second start while the game runs opens nothing: it ends at once as a failure, saying why on standard
// error and at the end of the running game's log, which stays the running game's.
TEST(GameProgramTest, ASecondStartWhileTheGameRunsEndsAsAFailureAndSaysWhy)
{
    TempFolder folder;
    const std::string frame = folder / "frame.png";
    std::ofstream(frame).close();
    const pid_t first =
        StartProgramIn(folder.Path(), folder / "first.txt", "options=testframecapture=" + frame);
    ASSERT_GT(first, 0);
    const auto deadline = std::chrono::steady_clock::now() + kFrameTimeout;
    int status = 0;
    while (!FileHasBytes(frame) && std::chrono::steady_clock::now() < deadline &&
           waitpid(first, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(kPollStep);
    const bool running = FileHasBytes(frame);

    int secondStatus = 0;
    if (running)
    {
        const pid_t second = StartProgramIn(folder.Path(), folder / "second.txt", "");
        ASSERT_GT(second, 0);
        ASSERT_EQ(waitpid(second, &secondStatus, 0), second);
    }
    kill(first, SIGTERM);
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(running) << "the first start drew no frame: " << ReadFile(folder / "first.txt");

    ASSERT_TRUE(WIFEXITED(secondStatus));
    EXPECT_NE(WEXITSTATUS(secondStatus), 0);
    const std::string said = "Skarvelans is already running; this start ends without opening a second window.";
    EXPECT_EQ(ReadFile(folder / "second.txt"), said + "\n");
    const std::string log = ReadLog(folder.Path());
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_NE(log.find("Building uiTextures atlas..."), std::string::npos) << "the first start's log: " << log;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first start ends as it would have";
}

// --- the engine run in this process, with the game's callbacks ---

struct GameRun
{
    int exitCode = -1;
    int frames = 0;
    int updateMessages = 0;
    int shutdowns = 0;
    std::string topModal;
    int loadedShadows = 0;
};

GameRun g_run;
constexpr int kFramesBeforeQuit = 5;
// Runs after each frame is drawn, with the frame's number (from 1); empty for a plain run. A run ends after
// its fifth frame unless g_quitFrame says otherwise or g_afterFrame raises the quit itself.
std::function<void(int)> g_afterFrame;
// Runs at the start of every game update, after the frame's input has been handled: what that input did
// can be read before the campaign's clock moves on it.
std::function<void()> g_beforeUpdate;
int g_quitFrame = kFramesBeforeQuit;
// A run with steps gives up at its frame limit, but never before this much time has passed since it
// started: on a slow machine the pictures loaded in the background, and the sounds and clocks that run on
// the wall clock, take more frames.
constexpr auto kStepsPatience = std::chrono::seconds(60);
std::chrono::steady_clock::time_point g_runStart;
// Set while RunGameWithSteps runs the game.
bool g_withSteps = false;

// Whether a run with steps has come to its frame limit (see kStepsPatience).
bool FrameLimitReached(int frame, int limit)
{
    return frame >= limit && std::chrono::steady_clock::now() - g_runStart >= kStepsPatience;
}
// The window size the launcher of a run answers.
int32_t g_startWidth = kFallbackStartWidth;
int32_t g_startHeight = kFallbackStartHeight;

class UpdateCounter : public TMessageListener
{
public:
    bool OnMessage(TMessage* message) override
    {
        if (message->GetType() == UpdateMessage::kType)
            ++g_run.updateMessages;
        return false;
    }
};

bool InitAndListen(const char* commandLine)
{
    const bool started = mwInit(commandLine);
    if (TWindowManager* manager = GetWindowManager())
        manager->AddMessageListener(new UpdateCounter);
    return started;
}

void FrameThenQuit()
{
    OnEngineFrame();
    ++g_run.frames;
    if (g_afterFrame)
        g_afterFrame(g_run.frames);
    const bool quit = g_withSteps ? FrameLimitReached(g_run.frames, g_quitFrame) : g_run.frames == g_quitFrame;
    if (!quit)
        return;
    if (TWindowManager* manager = GetWindowManager(); manager && manager->GetTopModal())
        g_run.topModal = manager->GetTopModal()->GetName().CStr();
    for (const auto& shadow : GetGameShell().unitShadows)
        g_run.loadedShadows += shadow && shadow->IsFinished() ? 1 : 0;
    // The window system turns the termination signal into its quit event.
    std::raise(SIGTERM);
}

void UpdateAfterHook(float seconds)
{
    if (g_beforeUpdate)
        g_beforeUpdate();
    OnEngineUpdate(seconds);
}

void CountShutdown()
{
    OnEngineShutdown();
    ++g_run.shutdowns;
}

// Runs the engine with the game's callbacks on the data folder "assets" of the world folder, in a window
// of the size; the fifth frame asks to quit.
GameRun RunGame(const std::string& world, const std::string& home, int32_t width = kFallbackStartWidth,
                int32_t height = kFallbackStartHeight)
{
    g_run = GameRun();
    g_runStart = std::chrono::steady_clock::now();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    EnginePreInit();
    TSettings::Set("gamename", "Skarvelans");
    TSettings::Set("softwaretextureculling", "1");
    // The launcher's library stands on the game's: this run starts as the launcher would with nothing
    // stored on a display too small to fill.
    g_startWidth = width;
    g_startHeight = height;
    SetLauncher(
        [](const TDisplayModeList&) -> std::optional<StartMode> {
            return StartMode{g_startWidth, g_startHeight, true};
        });
    TGameCallbacks callbacks;
    callbacks.init = &InitAndListen;
    callbacks.message = &OnEngineMessage;
    callbacks.frame = &FrameThenQuit;
    callbacks.update = &UpdateAfterHook;
    callbacks.shutdown = &CountShutdown;
    const std::string commandLine = "skarvelans --multiple -wd=\"" + world + "\"";
    // The program starts as a fresh process would: the craft that the tests before it in this test program
    // registered and freed are not its own, and its first save would write them.
    AirplaneRegistry().Clear();
    g_run.exitCode = EngineMain(commandLine.c_str(), 0, callbacks, false);
    return g_run;
}

TEST(GameProgramTest, FramesPostUpdatesToListenersAndShutdownRunsOnce)
{
    TempFolder home;
    // The engine makes the program's folder the current one; the data lies in the build folder.
    const GameRun run = RunGame(kBuildFolder.string(), home.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.topModal, "mainmenu");
    EXPECT_EQ(run.loadedShadows, GameShell::kShadowCount);
    EXPECT_GE(run.frames, kFramesBeforeQuit);
    EXPECT_GT(run.updateMessages, 0);
    EXPECT_EQ(run.shutdowns, 1);
}

// A vehicle made on the running game and its picture shown on screen; the pictures of the vehicle and of a
// definition still held after the run are let go at shutdown, while the renderer exists.
TEST(GameProgramTest, AVehicleShownOnScreenLetsGoOfItsPicturesAtShutdown)
{
    TempFolder home;
    GameShell& shell = GetGameShell();
    auto* base = new Base("Base.Shown");
    shell.game.corporation.bases.push_back(base);
    std::shared_ptr<Equipable> rifle;
    bool riflePictured = false;
    int32_t shownWidth = 0;
    g_afterFrame = [&](int frame)
    {
        constexpr int kShowFrame = 2;
        if (frame != kShowFrame)
            return;
        rifle = shell.game.GetWeapon("weapon.rifle");
        riflePictured = rifle && rifle->image && rifle->dragImage;
        base->AddVehicle(shell.game.FindVehicleType("VEHICLE.WARDEN"), false);
        if (base->vehicles.empty())
            return;
        Vehicle& vehicle = *base->vehicles.front();
        vehicle.SetSquadNumber(0);
        std::shared_ptr<TTexture> picture = vehicle.GetTexture();
        TModalWindow* top = GetWindowManager() ? GetWindowManager()->GetTopModal() : nullptr;
        if (!picture || !top)
            return;
        shownWidth = picture->GetWidth();
        auto* image = new NonUniformScaledImage;
        image->SetTexture(picture);
        image->SetSize(picture->GetWidth(), picture->GetHeight());
        top->AddChild(image, true);
    };
    const GameRun run = RunGame(kBuildFolder.string(), home.Path());
    g_afterFrame = nullptr;

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(riflePictured);
    // The boarding picture of the Warden's cannon: two cells of 32 pixels.
    EXPECT_EQ(shownWidth, 64);
    // Clearing the organisation empties its bases: the vehicle went with its pictures.
    EXPECT_TRUE(base->vehicles.empty());
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->image, nullptr);
    EXPECT_EQ(rifle->dragImage, nullptr);
    shell.game.corporation.bases.clear();
    delete base;
}

// A world folder holding the bundled data with the two screen scripts the start runs replaced.
void MakeWorldWithScripts(const std::string& world, const std::string& mainLoop, const std::string& mainMenu)
{
    const std::filesystem::path assets = kBuildFolder / "assets";
    const std::filesystem::path copy = std::filesystem::path(world) / "assets";
    std::filesystem::create_directory(copy);
    for (const auto& entry : std::filesystem::directory_iterator(assets))
    {
        if (entry.path().filename() != "scripts")
            std::filesystem::create_directory_symlink(entry.path(), copy / entry.path().filename());
    }
    std::filesystem::create_directory(copy / "scripts");
    std::ofstream(copy / "scripts" / "mainloop.lua") << mainLoop;
    std::ofstream(copy / "scripts" / "mainmenu.lua") << mainMenu;
}

// Without its main loop script no screen can ever wait: the game says so and ends as a failure before its
// first frame.
TEST(GameProgramTest, ABrokenMainLoopScriptEndsTheGameAsAFailure)
{
    TempFolder home;
    TempFolder world;
    MakeWorldWithScripts(world.Path(), "return function( while\n", "MakeDialog { name = 'mainmenu' }\n");

    const GameRun run = RunGame(world.Path(), home.Path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.frames, 0);
    EXPECT_EQ(run.shutdowns, 1);
    const std::string log = ReadLog(home.Path());
    EXPECT_NE(log.find("The main loop script scripts/mainloop.lua could not run"), std::string::npos) << log;
}

// A main loop that never waits is stopped by the instruction budget: the start does not hang, and the game
// ends as a failure saying why.
TEST(GameProgramTest, AnEndlessMainLoopScriptIsStoppedAndEndsTheGameAsAFailure)
{
    TempFolder home;
    TempFolder world;
    MakeWorldWithScripts(world.Path(), "while true do end\n", "MakeDialog { name = 'mainmenu' }\n");

    const GameRun run = RunGame(world.Path(), home.Path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.frames, 0);
    const std::string log = ReadLog(home.Path());
    EXPECT_NE(log.find("instructions without returning to the game and was stopped"), std::string::npos) << log;
    EXPECT_NE(log.find("The main loop script scripts/mainloop.lua could not run"), std::string::npos) << log;
}

// The options window writes the player's options and hot keys into the save folder; the next start reads
// them back over the bundled configuration.
TEST(GameProgramTest, AChangedHotKeyAndOptionSurviveARestart)
{
    TempFolder home;
    constexpr int32_t kAction = 8;
    const HotkeyBinding changed{-100, false, false, true};
    bool written = false;
    g_afterFrame = [&](int frame)
    {
        if (frame != 2)
            return;
        GameConfig& config = GetGameConfig();
        config.mouseSpeed = 17;
        config.keyBindings[kAction] = changed;
        written = WriteOptions();
    };
    const GameRun first = RunGame(kBuildFolder.string(), home.Path());
    EXPECT_EQ(first.exitCode, 0);
    ASSERT_TRUE(written);

    int32_t mouseSpeed = 0;
    HotkeyBinding binding{};
    g_afterFrame = [&](int frame)
    {
        if (frame != 1)
            return;
        mouseSpeed = GetGameConfig().mouseSpeed;
        binding = GetHotkeyBinding(GetGameConfig().keyBindings, kAction);
    };
    const GameRun second = RunGame(kBuildFolder.string(), home.Path());
    g_afterFrame = nullptr;
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(mouseSpeed, 17);
    EXPECT_EQ(binding, changed);
    // The bundled file says otherwise: the value came from the player's file.
    EXPECT_NE(GetHotkeyBinding(GetGameConfig().defaultKeyBindings, kAction), changed);
}

// A main menu that fails while it is built is closed with a log line, and the game goes on (here until its
// quit event).
TEST(GameProgramTest, ABrokenMainMenuIsClosedAndTheGameGoesOn)
{
    TempFolder home;
    TempFolder world;
    const std::string mainLoop = ReadFile((kBuildFolder / "assets/scripts/mainloop.lua").string());
    MakeWorldWithScripts(world.Path(), mainLoop, "MakeDialog { name = 'mainmenu' }\nerror({})\n");

    const GameRun run = RunGame(world.Path(), home.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.shutdowns, 1);
    EXPECT_GE(run.frames, kFramesBeforeQuit);
    EXPECT_EQ(run.topModal, "_screen_") << "the menu's window is closed";
    const std::string log = ReadLog(home.Path());
    EXPECT_NE(
        log.find("Screen script scripts/mainmenu.lua failed and its window is closed: (error object is a "
                 "table value)"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("The main loop script"), std::string::npos) << log;
}

// --- the geoscape screen of a new campaign ---

// What a run of the geoscape saw: the frame read back with the places of the bar's parts, the clock's text,
// and how fast the clock went before and after speed 3 was clicked.
struct GeoscapeRun
{
    Base* base = nullptr;
    bool barFound = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    TRect clockRect;
    TRect timeRect;
    TRect stripRect;
    std::string timeText;
    // The clock's state at speed 1.
    std::string state;
    int selectedSpeed = 0;
    // How many speed buttons were lit once speed 3 was.
    int litSpeeds = 0;
    // Game minutes per real second.
    double slowRate = -1.0;
    double fastRate = -1.0;
};

constexpr int kGeoscapeFrameLimit = 200;
constexpr int kRateFrames = 8;

double ClockMinutes()
{
    const GameClock& clock = GetGameShell().game.clock;
    return clock.day * 1440.0 + clock.hour * 60.0 + clock.minutes;
}

TRect ScreenRectOf(const char* name)
{
    NavigationBar* bar = FindNavigationBar();
    TWindow* window = bar ? bar->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
    return window ? window->GetScreenRectCopy() : TRect();
}

// The start builds the geoscape behind the main menu; a run that goes to it at once builds it now, as New
// Game does, and waits for its map to be in.
bool MakeGeoscapeReady()
{
    GeoscapeLoad& load = GetGameShell().geoscapeLoad;
    if (!load.BuildNow())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kFrameTimeout;
    while (!load.IsReady() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return load.IsReady();
}

// Leaves the main menu for a new campaign whose first base is the one given, on the geoscape with its
// clock going; false when there is no navigation bar.
bool StartGeoscapeCampaign(Base* base)
{
    if (!MakeGeoscapeReady())
        return false;
    GetWindowManager()->DoPopModal("mainmenu");
    Game& game = GetGameShell().game;
    game.endReason = Game::kCampaignGoesOn;
    game.StartNewCampaign(false, Game::kDifficultyNormal, false);
    // An organisation without a base has lost: the first base stands, as if the player had placed it.
    game.corporation.bases.push_back(base);
    // The notices of the encyclopaedia's topics and of the researches and manufactures open from the start
    // would lock the clock that these runs measure.
    GetGameShell().vaskpediaUnlocks.clear();
    for (Research* research : game.corporation.availableResearches)
        research->isNew = false;
    for (Manufacture* manufacture : game.corporation.availableManufactures)
        manufacture->isNew = false;
    NavigationBar* bar = FindNavigationBar();
    if (!bar)
        return false;
    bar->SetShown(true, false);
    bar->SetControlsEnabled(true);
    game.UnlockTime();
    return true;
}

// Runs the game as RunGame does, calling the steps after each frame; the run ends after the frame limit
// unless the steps end it first.
GameRun RunGameWithSteps(const std::string& home, const std::function<void(int)>& steps, int frameLimit,
                         int32_t width, int32_t height)
{
    g_afterFrame = steps;
    g_quitFrame = frameLimit + 1;
    g_withSteps = true;
    const GameRun game = RunGame(kBuildFolder.string(), home, width, height);
    g_withSteps = false;
    g_afterFrame = nullptr;
    g_quitFrame = kFramesBeforeQuit;
    return game;
}

// The run of most tests below: the run's steps, made from it, play a new campaign whose base is the given
// one; the campaign's bases are emptied again afterwards.
template <class Steps, class Run>
GameRun RunStepsOnBase(const TempFolder& home, Base& base, Run& run, int frameLimit, int32_t width,
                       int32_t height)
{
    run.base = &base;
    Steps steps(run);
    const GameRun game = RunGameWithSteps(
        home.Path(), [&](int frame) { steps.AfterFrame(frame); }, frameLimit, width, height);
    GetGameShell().game.corporation.bases.clear();
    return game;
}

// The window's own pixel of a point of the screen. The window may be smaller than the screen it shows (the
// offscreen display's size), which is then scaled down to fit it and centred.
TPoint WindowPointOf(const TPoint& screenPoint)
{
    const TRect screen = GetWindowManager()->GetRootRect();
    const int32_t width = screen.right - screen.left;
    const int32_t height = screen.bottom - screen.top;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const double scale =
        std::max(static_cast<double>(width) / windowWidth, static_cast<double>(height) / windowHeight);
    const double x = (windowWidth - width / scale) / 2 + screenPoint.x / scale;
    const double y = (windowHeight - height / scale) / 2 + screenPoint.y / scale;
    return TPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

TPoint CentreOf(const TRect& rect)
{
    return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// A left click through SDL at the centre of a rectangle of the screen.
void PushClickOnScreenRect(const TRect& rect)
{
    PushSdlClick(SDL_GL_GetCurrentWindow(), WindowPointOf(CentreOf(rect)));
}

// The steps of the run, one call per drawn frame: leave the menu for a new campaign with its clock going at
// speed 1, read a frame back, click "speed3" through SDL, and measure the clock at both speeds.
class GeoscapeSteps
{
public:
    explicit GeoscapeSteps(GeoscapeRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (frame == 1)
            StartCampaign();
        else if (frame == 2)
            Mark();
        else if (frame == 2 + kRateFrames)
        {
            m_run.slowRate = RateSinceMark();
            // What holds the clock, should it stand still.
            const GameShell& shell = GetGameShell();
            m_run.state = "speed factor " + std::to_string(shell.game.speedFactor) +
                          (shell.game.timeLocked ? ", time locked" : "") +
                          (shell.dialogOpen ? ", a notice open" : "") + ", top window " +
                          GetWindowManager()->GetTopModal()->GetName().CStr();
            ReadFrame();
            PushClickOnScreenRect(ScreenRectOf("speed3"));
        }
        else if (frame > 2 + kRateFrames && m_fastFrom < 0 && GetSelectedGameSpeed() == 3)
        {
            m_run.selectedSpeed = 3;
            for (int index = 1; index <= Game::kSpeedCount; ++index)
                if (NavigationBar* bar = FindNavigationBar())
                    if (TWindow* speed =
                            bar->FindChild(str::Format("speed%d", index), TWindow::kUnlimitedDepth))
                        m_run.litSpeeds += static_cast<TButton*>(speed)->IsToggled() ? 1 : 0;
            m_fastFrom = frame;
            Mark();
        }
        else if (m_fastFrom >= 0 && frame == m_fastFrom + kRateFrames)
        {
            m_run.fastRate = RateSinceMark();
            std::raise(SIGTERM);
        }
        if (FrameLimitReached(frame, kGeoscapeFrameLimit))
            std::raise(SIGTERM);
    }

private:
    void StartCampaign() { m_run.barFound = StartGeoscapeCampaign(m_run.base); }
    void Mark()
    {
        m_markMinutes = ClockMinutes();
        m_markTime = std::chrono::steady_clock::now();
    }
    double RateSinceMark() const
    {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - m_markTime;
        return (ClockMinutes() - m_markMinutes) / seconds.count();
    }
    void ReadFrame()
    {
        const TRect screen = GetWindowManager()->GetRootRect();
        m_run.width = screen.right - screen.left;
        m_run.height = screen.bottom - screen.top;
        TRenderer::GetDevice()->ReadPixels(TRect(0, 0, m_run.width, m_run.height), m_run.pixels);
        m_run.clockRect = ScreenRectOf("timebg");
        m_run.timeRect = ScreenRectOf("time");
        m_run.stripRect = ScreenRectOf("buttonbg");
        if (NavigationBar* bar = FindNavigationBar())
            if (TWindow* time = bar->FindChild("time", TWindow::kUnlimitedDepth))
                m_run.timeText = static_cast<TText*>(time)->GetText().CStr();
    }

    GeoscapeRun& m_run;
    int m_fastFrom = -1;
    double m_markMinutes = 0.0;
    std::chrono::steady_clock::time_point m_markTime;
};

uint32_t PixelAt(const GeoscapeRun& run, int32_t x, int32_t y)
{
    return run.pixels[static_cast<size_t>(y) * static_cast<size_t>(run.width) + static_cast<size_t>(x)] &
           0xFFFFFFu;
}

// The light rim that every panel of the bar's pictures has.
bool IsBarRim(uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    constexpr int kTolerance = 12;
    return std::abs(r - 150) <= kTolerance && std::abs(g - 180) <= kTolerance &&
           std::abs(b - 215) <= kTolerance;
}

// How many pixels of the rectangle pass the test.
int32_t CountIn(const GeoscapeRun& run, const TRect& rect, const std::function<bool(uint32_t)>& test)
{
    int32_t count = 0;
    for (int32_t y = std::max(0, rect.top); y < std::min(run.height, rect.bottom); ++y)
        for (int32_t x = std::max(0, rect.left); x < std::min(run.width, rect.right); ++x)
            count += test(PixelAt(run, x, y)) ? 1 : 0;
    return count;
}

bool IsBright(uint32_t p)
{
    return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
}

int32_t BrightPixelsIn(const GeoscapeRun& run, const TRect& rect)
{
    return CountIn(run, rect, IsBright);
}

// Keeps what starting a campaign changes in the process-wide record and puts it back.
class CampaignKeeper
{
public:
    CampaignKeeper()
        : m_clock{Campaign().clock.year, Campaign().clock.month, Campaign().clock.day, Campaign().clock.hour,
                  Campaign().clock.dayOfYear},
          m_minutes(Campaign().clock.minutes), m_ready(Campaign().ready), m_difficulty(Campaign().difficulty),
          m_hints(Campaign().shownHints)
    {
    }
    ~CampaignKeeper()
    {
        Game& game = Campaign();
        game.clock.year = m_clock[0];
        game.clock.month = m_clock[1];
        game.clock.day = m_clock[2];
        game.clock.hour = m_clock[3];
        game.clock.dayOfYear = m_clock[4];
        game.clock.minutes = m_minutes;
        game.ready = m_ready;
        game.difficulty = m_difficulty;
        game.shownHints = m_hints;
        game.endReason = Game::kCampaignGoesOn;
        game.timeLocked = false;
        game.speedFactor = 0.0f;
    }
    CampaignKeeper(const CampaignKeeper&) = delete;
    CampaignKeeper& operator=(const CampaignKeeper&) = delete;

private:
    static Game& Campaign() { return GetGameShell().game; }

    int32_t m_clock[5];
    float m_minutes;
    bool m_ready;
    int32_t m_difficulty;
    int32_t m_hints;
};

// The game on the bundled data opens the geoscape of a new campaign: the bar's pictures and the clock are on
// screen, and a click on speed 3 makes the clock run much faster than at speed 1.
TEST(GameProgramTest, TheGeoscapeOfANewCampaignShowsItsBarAndRunsFasterAtSpeed3)
{
    const struct
    {
        int32_t width;
        int32_t height;
    } sizes[] = {{1920, 1080}, {1024, 768}};
    // The runs start a campaign in the process-wide record; the tests after this one find it as it was.
    const CampaignKeeper keeper;
    for (const auto& size : sizes)
    {
        TempFolder home;
        GeoscapeRun run;
        Base base(TPoint(2000, 1000), "Base.Geoscape", "NA");
        const GameRun game =
            RunStepsOnBase<GeoscapeSteps>(home, base, run, kGeoscapeFrameLimit, size.width, size.height);

        const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height);
        EXPECT_EQ(game.exitCode, 0) << what;
        ASSERT_TRUE(run.barFound) << what;
        // A screen of another shape is cut to 16:10 (1024 x 768 plays at 1024 x 640).
        ASSERT_EQ(run.width, size.width) << what;
        ASSERT_EQ(run.pixels.size(), static_cast<size_t>(run.width) * static_cast<size_t>(run.height))
            << what;
        // The clock screen in the top left corner and the tab strip in the middle, each with its rim.
        ASSERT_GT(run.clockRect.right, run.clockRect.left) << what;
        EXPECT_EQ(run.clockRect.left, 0) << what;
        EXPECT_TRUE(IsBarRim(PixelAt(run, 0, (run.clockRect.top + run.clockRect.bottom) / 2))) << what;
        const int32_t stripMiddle = (run.stripRect.left + run.stripRect.right) / 2;
        EXPECT_LE(std::abs(stripMiddle - size.width / 2), 1) << what;
        EXPECT_TRUE(IsBarRim(PixelAt(run, stripMiddle, run.stripRect.top))) << what;
        // The clock's text is drawn in white inside the clock screen.
        EXPECT_EQ(run.timeText.size(), 8u) << run.timeText;
        EXPECT_EQ(run.timeText[2], ':') << run.timeText;
        EXPECT_GT(BrightPixelsIn(run, run.timeRect), 20) << what;
        // Speed 3 was selected by the click, and the clock ran far faster than at speed 1.
        EXPECT_EQ(run.selectedSpeed, 3) << what;
        EXPECT_EQ(run.litSpeeds, 1) << what << ": the speed buttons are one radio group";
        EXPECT_GT(run.slowRate, 0.0) << what << ": " << run.state;
        EXPECT_GT(run.fastRate, 20.0 * run.slowRate) << what << ": " << run.slowRate << " / " << run.fastRate;
    }
}

// --- the management tabs of the geoscape's bar ---

// The bar's nine management tabs, each with the screen it opens: a view in the management screen's host,
// or the encyclopedia's own window over the map.
struct TabCase
{
    const char* tab;
    const char* view;
};
constexpr TabCase kTabCases[] = {
    {"bases", "baseview"},          {"research", "researchview"}, {"workshop", "workshopview"},
    {"personnel", "personnelview"}, {"store", "storeview"},       {"equip", "sequipview"},
    {"vehicle", "vequipview"},      {"aircraft", "aequipview"},   {"vaskpedia", nullptr}};
constexpr int kTabCount = static_cast<int>(std::size(kTabCases));
constexpr int kTabsFrameLimit = 600;

// What a run that clicks every tab saw: for each tab, whether its screen opened and whether the geoscape
// came back with its own tab lit when the screen was closed through its own button.
struct TabsRun
{
    Base* base = nullptr;
    bool barFound = false;
    bool opened[kTabCount] = {};
    bool returned[kTabCount] = {};
    std::string state;
};

// The steps: a new campaign with a laid-out first base; each tab clicked through SDL in turn, its screen
// awaited, then closed with the management screen's "geoscape" tab or the encyclopedia's "Close", and the
// geoscape awaited before the next tab.
class TabSteps
{
public:
    explicit TabSteps(TabsRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (frame == 1)
        {
            m_run.barFound = StartGeoscapeCampaign(m_run.base);
            if (m_run.barFound)
                m_run.base->SetupStartingBase();
            m_readyAt = frame;
        }
        else if (m_run.barFound && m_tab < kTabCount)
            Step(frame);
        if (m_tab >= kTabCount || FrameLimitReached(frame, kTabsFrameLimit))
        {
            m_run.state = std::string("tab ") + std::to_string(m_tab) + ", top window " +
                          GetWindowManager()->GetTopModal()->GetName().CStr();
            std::raise(SIGTERM);
        }
    }

private:
    // A few frames between one screen and the next click, so that every step begins from a drawn screen.
    static constexpr int kSettleFrames = 3;

    void Step(int frame)
    {
        const TabCase& c = kTabCases[m_tab];
        if (!m_clicked && frame >= m_readyAt + kSettleFrames)
        {
            NavigationBar* bar = FindNavigationBar();
            TWindow* tab = bar ? bar->FindChild(c.tab, TWindow::kUnlimitedDepth) : nullptr;
            if (!tab)
                return;
            PushClickOnScreenRect(tab->GetScreenRectCopy());
            m_clicked = true;
        }
        else if (m_clicked && !m_run.opened[m_tab] && IsOpen(c))
        {
            m_run.opened[m_tab] = true;
            m_openedAt = frame;
        }
        else if (m_run.opened[m_tab] && !m_closing && frame >= m_openedAt + kSettleFrames)
        {
            TWindow* close = CloseButton(c);
            if (!close)
                return;
            PushClickOnScreenRect(close->GetScreenRectCopy());
            m_closing = true;
        }
        else if (m_closing && !IsOpen(c) && IsNavigationBarVisible() &&
                 GetWindowManager()->GetTopModal()->GetName() != str(ManagementBar::kDialogName))
        {
            NavigationBar* bar = FindNavigationBar();
            auto* geoscape =
                bar ? static_cast<TButton*>(bar->FindChild("geoscape", TWindow::kUnlimitedDepth)) : nullptr;
            m_run.returned[m_tab] = geoscape && geoscape->IsToggled();
            ++m_tab;
            m_clicked = false;
            m_closing = false;
            m_readyAt = frame;
        }
    }
    static bool IsOpen(const TabCase& c)
    {
        if (!c.view)
            return GetWindowManager()->GetTopModal()->GetName() == str(Vaskpedia::kModalName);
        ManagementBar* bar = FindOpenManagementBar();
        return bar && bar->FindInScreenHost(str(c.view));
    }
    static TWindow* CloseButton(const TabCase& c)
    {
        TWindow* top = GetWindowManager()->GetTopModal();
        if (!c.view)
            return top->FindChild("vaskpediaclose", TWindow::kUnlimitedDepth);
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? bar->FindChild("geoscape", TWindow::kUnlimitedDepth) : nullptr;
    }

    TabsRun& m_run;
    int m_tab = 0;
    bool m_clicked = false;
    bool m_closing = false;
    int m_readyAt = 0;
    int m_openedAt = 0;
};

// The game on the bundled data: each of the geoscape bar's nine management tabs, clicked, opens its screen
// for the first base (the encyclopedia over the map), and closing it brings the geoscape back.
TEST(GameProgramTest, EachManagementTabOfTheGeoscapeOpensItsScreen)
{
    const CampaignKeeper keeper;
    TempFolder home;
    TabsRun run;
    Base base(TPoint(2000, 1000), "Base.Tabs", "NA");
    const GameRun game = RunStepsOnBase<TabSteps>(home, base, run, kTabsFrameLimit, 1024, 768);
    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.barFound);
    for (int i = 0; i < kTabCount; ++i)
    {
        EXPECT_TRUE(run.opened[i]) << kTabCases[i].tab << ": " << run.state;
        EXPECT_TRUE(run.returned[i]) << kTabCases[i].tab << ": " << run.state;
    }
}

// --- quitting from the screens ---

// Where a quitting run is when the window system's quit arrives.
enum class QuitFrom
{
    kGeoscape,
    kTabWithDialog,
    kBattleWithDialog,
};
constexpr int kQuitFrameLimit = 400;
// A battle loads over many more frames under the sanitizers.
constexpr int kBattleQuitFrameLimit = 20000;

// The steps of a run that quits from a screen: a new campaign with a laid-out first base; for a tab, the
// equipment tab clicked open through SDL (its screen then waits inside the bar's code) and a message box
// opened over it, which waits in turn. A few drawn frames later the quit comes.
class QuitSteps
{
public:
    QuitSteps(QuitFrom from, Base* base) : m_from(from), m_base(base) {}

    void AfterFrame(int frame)
    {
        if (frame == 1)
        {
            m_barFound = StartGeoscapeCampaign(m_base);
            if (m_barFound)
                m_base->SetupStartingBase();
            m_readyAt = frame;
        }
        else if (m_barFound && !m_quitting)
            Step(frame);
        if (FrameLimitReached(frame, m_from == QuitFrom::kBattleWithDialog ? kBattleQuitFrameLimit : kQuitFrameLimit))
            std::raise(SIGTERM);
    }

    bool barFound() const { return m_barFound; }
    // The top window when the quit was asked for; empty when it never was.
    const std::string& quitOver() const { return m_quitOver; }

private:
    static constexpr int kSettleFrames = 3;

    void Step(int frame)
    {
        if (frame < m_readyAt + kSettleFrames)
            return;
        if (m_from == QuitFrom::kBattleWithDialog && !m_dialogShown)
        {
            if (!m_battleBegun)
            {
                m_battleBegun = BeginBattleAtTheBase();
                return;
            }
            // Once the battle has loaded, the first turn's tip of a new campaign opens over it and waits.
            const CombatWindowInterface* window = CombatWindowInterface::GetInstance();
            const TModalWindow* top = GetWindowManager()->GetTopModal();
            // A battle that ends before its tip came has failed to begin: the run ends at once.
            const GroundCombatInterface* combat = GetGameShell().groundCombat;
            const bool ended = combat && combat->GetState() == GroundCombatInterface::kStateFinished;
            if (GetGameShell().IsBattleRunning() && !ended)
                m_battleRan = true;
            else if (m_battleRan || ended)
            {
                m_quitOver = "the battle ended";
                m_quitting = true;
                std::raise(SIGTERM);
                return;
            }
            if (!GetGameShell().IsBattleRunning() || !window || window->IsLoading() || !top ||
                top->GetName() != str("explanatoryTooltipDlg"))
                return;
            m_dialogShown = true;
            m_readyAt = frame;
            return;
        }
        if (m_from == QuitFrom::kTabWithDialog && !m_dialogShown)
        {
            ManagementBar* open = FindOpenManagementBar();
            if (!m_clicked)
            {
                NavigationBar* bar = FindNavigationBar();
                TWindow* tab = bar ? bar->FindChild("equip", TWindow::kUnlimitedDepth) : nullptr;
                if (!tab)
                    return;
                PushClickOnScreenRect(tab->GetScreenRectCopy());
                m_clicked = true;
            }
            else if (open && open->FindInScreenHost(str("sequipview")))
            {
                GetWindowManager()->GetScript()->DoLuaString(
                    "DisplayDialog { 'scripts/messagebox.lua', messageText = 'Still here' }");
                m_dialogShown = true;
                m_readyAt = frame;
            }
            return;
        }
        m_quitOver = GetWindowManager()->GetTopModal()->GetName().CStr();
        m_quitting = true;
        std::raise(SIGTERM);
    }

    // The base's dropship with its squad lands by a landed scout beside the base, and the battle begins.
    bool BeginBattleAtTheBase()
    {
        m_base->CreateStartingSquad();
        Airplane* dropship = nullptr;
        for (Airplane* craft : m_base->airplanes)
            if (craft && !craft->bay.empty())
                dropship = craft;
        if (!dropship)
            return false;
        Game& game = GetGameShell().game;
        Airplane* scout = game.CreateAirplane(str("airplane.alien.lightscout"), nullptr, 0.0f, 1.0f);
        if (!scout)
            return false;
        scout->altitude = 0.0f;
        scout->position = TVec2(m_base->position.x + 20.0f, m_base->position.y);
        dropship->position = scout->position;
        BeginGroundCombat(scout, dropship, str("Research"));
        return true;
    }

    QuitFrom m_from;
    Base* m_base;
    bool m_battleBegun = false;
    bool m_battleRan = false;
    bool m_barFound = false;
    bool m_clicked = false;
    bool m_dialogShown = false;
    bool m_quitting = false;
    int m_readyAt = 0;
    std::string m_quitOver;
};

// The game on the bundled data ends cleanly (exit code 0, one shutdown, no sanitizer report, which would
// end this program) when the quit comes on the geoscape, on a management tab whose screen waits inside
// the bar's code under a message box that waits too, or in a battle under its first tip: the
// waiting screens unwind while the windows and the window manager still stand. (The main menu's quit is
// the run of FramesPostUpdatesToListenersAndShutdown.)
TEST(GameProgramTest, TheGameEndsCleanlyWhenItQuitsFromTheGeoscapeATabOrABattleWithADialogWaiting)
{
    const struct
    {
        const char* name;
        QuitFrom from;
        const char* top;
    } cases[] = {{"geoscape", QuitFrom::kGeoscape, "_screen_"},
                 {"equipment tab with a message box", QuitFrom::kTabWithDialog, "messagebox"},
                 {"battle with its first tip", QuitFrom::kBattleWithDialog, "explanatoryTooltipDlg"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CampaignKeeper keeper;
        TempFolder home;
        Base base(TPoint(2000, 1000), "Base.Quit", "NA");
        QuitSteps steps(c.from, &base);
        const GameRun game = RunGameWithSteps(
            home.Path(), [&](int frame) { steps.AfterFrame(frame); },
            c.from == QuitFrom::kBattleWithDialog ? kBattleQuitFrameLimit : kQuitFrameLimit, 1024, 768);
        GetGameShell().game.corporation.bases.clear();
        ASSERT_TRUE(steps.barFound());
        EXPECT_EQ(steps.quitOver(), c.top) << ReadLog(home.Path());
        EXPECT_EQ(game.exitCode, 0);
        EXPECT_EQ(game.shutdowns, 1);
    }
}

// --- the final mission's link ---

// What a run that follows the final mission's link saw: the link shown once unlocked, the confirmation it
// asked, and the choice of the dropship that "Launch" opened.
struct FinalMissionRun
{
    Base* base = nullptr;
    bool barFound = false;
    bool linkShown = false;
    bool asked = false;
    bool choosing = false;
    std::string state;
};

constexpr int kFinalMissionFrameLimit = 300;

// The steps: a new campaign whose final mission is unlocked; the link clicked through SDL, then "Launch"
// in the confirmation.
class FinalMissionSteps
{
public:
    explicit FinalMissionSteps(FinalMissionRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        const str top = GetWindowManager()->GetTopModal()->GetName();
        if (frame == 1)
        {
            m_run.barFound = StartGeoscapeCampaign(m_run.base);
            GetGameShell().game.UnlockFinalMission();
        }
        else if (m_run.barFound && !m_run.linkShown)
        {
            NavigationBar* bar = FindNavigationBar();
            TWindow* link = bar ? bar->FindChild("finalMissionLink", TWindow::kUnlimitedDepth) : nullptr;
            if (link && (link->GetFlags() & TWindow::kFlagVisible) != 0 && frame > 3)
            {
                m_run.linkShown = true;
                PushClickOnScreenRect(link->GetScreenRectCopy());
            }
        }
        else if (m_run.linkShown && !m_run.asked && top == str("confirmbox"))
        {
            m_run.asked = true;
            m_askedAt = frame;
        }
        else if (m_run.asked && frame == m_askedAt + 3)
        {
            if (TWindow* launch =
                    GetWindowManager()->GetTopModal()->FindChild("confirmok", TWindow::kUnlimitedDepth))
                PushClickOnScreenRect(launch->GetScreenRectCopy());
        }
        else if (m_run.asked && top == str("finalmissiondialog"))
        {
            m_run.choosing = true;
            std::raise(SIGTERM);
        }
        if (FrameLimitReached(frame, kFinalMissionFrameLimit))
        {
            m_run.state = std::string("top window ") + top.CStr() +
                          (GetGameShell().game.timeLocked ? ", time locked" : ", time runs");
            std::raise(SIGTERM);
        }
    }

private:
    FinalMissionRun& m_run;
    int m_askedAt = -1;
};

// The game on the bundled data: the unlocked final mission's link asks for confirmation, and "Launch" opens
// the choice of the dropship, the way into the campaign's last battle.
TEST(GameProgramTest, TheFinalMissionLinkAsksAndOpensTheChoiceOfTheDropship)
{
    const CampaignKeeper keeper;
    TempFolder home;
    FinalMissionRun run;
    Base base(TPoint(2000, 1000), "Base.Final", "NA");
    const GameRun game =
        RunStepsOnBase<FinalMissionSteps>(home, base, run, kFinalMissionFrameLimit, 1024, 768);
    GetGameShell().game.finalMissionUnlocked = false;
    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.barFound);
    EXPECT_TRUE(run.linkShown) << run.state;
    EXPECT_TRUE(run.asked) << run.state;
    EXPECT_TRUE(run.choosing) << run.state;
}

// --- the intercept dialog on the geoscape ---

// What a run that intercepts a UFO saw: the frame read back while the dialog was open, the places of its
// title and of the interceptor's name cell, and where the interceptor went after the launch.
struct InterceptRun
{
    Base* base = nullptr;
    Airplane* interceptor = nullptr;
    Airplane* ufo = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    std::string title;
    TRect titleRect;
    TRect nameCellRect;
    bool markerFound = false;
    bool dialogOpened = false;
    bool launched = false;
    bool targetsUfo = false;
    TVec2 launchedAt;
    TVec2 laterAt;
    int32_t laterStatus = -1;
    std::string state;
};

constexpr int kInterceptFrameLimit = 300;
// Frames the flight has to leave the base after the launch.
constexpr int kFlyingFrames = 30;
// Map pixels east of the base: well within the interceptor's reach, and clear of the base's marker.
constexpr float kUfoDistance = 400.0f;

TWindow* FindInTop(const char* name)
{
    TModalWindow* top = GetWindowManager()->GetTopModal();
    return top ? top->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
}

// The steps: a new campaign with one base and its interceptor and a UFO on the map, in the Earth view's
// intercept mode; the UFO's marker is clicked, the dialog's frame read back, the interceptor's row and
// "launch" clicked, and the flight followed for a while.
class InterceptSteps
{
public:
    explicit InterceptSteps(InterceptRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        const std::string top = GetWindowManager()->GetTopModal()->GetName().CStr();
        if (frame == 1)
            StartCampaign();
        else if (frame == 3)
            ClickMarker();
        else if (top == "interceptdialog" && !m_run.dialogOpened)
        {
            m_run.dialogOpened = true;
            m_openedAt = frame;
        }
        else if (m_run.dialogOpened && frame == m_openedAt + 2)
        {
            ReadDialog();
            PushClickOnScreenRect(m_run.nameCellRect);
        }
        else if (m_run.dialogOpened && frame == m_openedAt + 4)
        {
            if (TWindow* launch = FindInTop("launch"))
                PushClickOnScreenRect(launch->GetScreenRectCopy());
        }
        else if (!m_run.launched && m_run.dialogOpened && frame > m_openedAt + 4 && top != "interceptdialog")
        {
            FlightControl& flights = GetGameShell().game.flightControl;
            m_run.launched = flights.HasFlight(m_run.interceptor);
            m_run.targetsUfo = m_run.launched && flights.GetFlight(m_run.interceptor).target == m_run.ufo;
            m_run.launchedAt = m_run.interceptor->position;
            m_launchedFrame = frame;
        }
        else if (m_run.launched && frame == m_launchedFrame + kFlyingFrames)
        {
            m_run.laterAt = m_run.interceptor->position;
            m_run.laterStatus = m_run.interceptor->status;
            std::raise(SIGTERM);
        }
        if (FrameLimitReached(frame, kInterceptFrameLimit))
        {
            const GameShell& shell = GetGameShell();
            m_run.state = "top window " + top + ", speed factor " + std::to_string(shell.game.speedFactor) +
                          (shell.game.timeLocked ? ", time locked" : "");
            std::raise(SIGTERM);
        }
    }

private:
    void StartCampaign()
    {
        if (!StartGeoscapeCampaign(m_run.base))
            return;
        Game& game = GetGameShell().game;
        m_run.interceptor = game.CreateAirplane("airplane.human.lancer", m_run.base, 0.0f, 1.0f);
        m_run.base->airplanes.push_back(m_run.interceptor);
        m_run.interceptor->position =
            TVec2(static_cast<float>(m_run.base->position.x), static_cast<float>(m_run.base->position.y));
        m_run.ufo = game.CreateAirplane("airplane.alien.fighter", nullptr, 0.0f, 1.0f);
        m_run.ufo->callsign = "UFO-Intercept";
        // Out of the radar's sight: its sighting notice would hold the screen.
        m_run.ufo->detectable = false;
        m_run.ufo->altitude = 5000.0f;
        const TVec2 at(m_run.interceptor->position.x + kUfoDistance, m_run.interceptor->position.y);
        game.flightControl.AddMissionFlight(at, m_run.ufo, nullptr);
        m_run.ufo->position = at;
        // The navigation bar's intercept link: the next click on a craft's marker picks the target.
        if (EarthView* view = FindEarthView())
        {
            view->CenterOnMapPoint(TPoint(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)));
            view->EnterInterceptMode();
        }
        PostToWindowManager(new AddUFOUI(m_run.ufo->id));
    }
    void ClickMarker()
    {
        EarthView* view = FindEarthView();
        TWindow* marker = view ? view->FindChild(str("ufo:") + m_run.ufo->GetName(), 1) : nullptr;
        TWindow* button = marker ? marker->FindChild("button", TWindow::kUnlimitedDepth) : nullptr;
        m_run.markerFound = button != nullptr;
        if (button)
            PushClickOnScreenRect(button->GetScreenRectCopy());
    }
    void ReadDialog()
    {
        const TRect screen = GetWindowManager()->GetRootRect();
        m_run.width = screen.right - screen.left;
        m_run.height = screen.bottom - screen.top;
        TRenderer::GetDevice()->ReadPixels(TRect(0, 0, m_run.width, m_run.height), m_run.pixels);
        if (TWindow* title = FindInTop("target"))
        {
            m_run.titleRect = title->GetScreenRectCopy();
            m_run.title = static_cast<TText*>(title)->GetText().CStr();
        }
        TWindow* row = FindInTop("airplanelist");
        row = row ? row->FindChild(m_run.interceptor->GetName(), 1) : nullptr;
        // The row's newest child is its last cell; the name cell is its first.
        if (row && !row->GetChildren().empty())
            m_run.nameCellRect = row->GetChildren().back()->GetScreenRectCopy();
    }

    InterceptRun& m_run;
    int m_openedAt = -1;
    int m_launchedFrame = -1;
};

// Bright green text: the name of an aircraft that can be sent.
int32_t GreenPixelsIn(const InterceptRun& run, const TRect& rect)
{
    int32_t count = 0;
    for (int32_t y = std::max(0, rect.top); y < std::min(run.height, rect.bottom); ++y)
        for (int32_t x = std::max(0, rect.left); x < std::min(run.width, rect.right); ++x)
        {
            const uint32_t p =
                run.pixels[static_cast<size_t>(y) * static_cast<size_t>(run.width) + static_cast<size_t>(x)];
            count += ((p >> 8) & 0xFF) > 180 && ((p >> 16) & 0xFF) < 90 && (p & 0xFF) < 90 ? 1 : 0;
        }
    return count;
}

// The game on the bundled data: in intercept mode a click on a UFO's marker opens the intercept dialog with
// the UFO's name on top and the base's interceptor listed in green; the interceptor's row and "launch"
// clicked, it flies after the UFO.
TEST(GameProgramTest, AUfoMarkerClickOpensTheInterceptDialogAndALaunchedInterceptorFlies)
{
    const CampaignKeeper keeper;
    TempFolder home;
    InterceptRun run;
    Base base(TPoint(2000, 1000), "Base.Intercept", "NA");
    const GameRun game = RunStepsOnBase<InterceptSteps>(home, base, run, kInterceptFrameLimit, 1280, 800);
    GetGameShell().game.flightControl.flights.clear();
    delete run.ufo;

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.markerFound);
    ASSERT_TRUE(run.dialogOpened) << run.state << "\n" << ReadLog(home.Path());
    EXPECT_EQ(run.title, "UFO-Intercept");
    ASSERT_EQ(run.pixels.size(), static_cast<size_t>(run.width) * static_cast<size_t>(run.height));
    GeoscapeRun frame;
    frame.width = run.width;
    frame.height = run.height;
    frame.pixels = run.pixels;
    EXPECT_GT(BrightPixelsIn(frame, run.titleRect), 20) << "the title is drawn in white";
    EXPECT_GT(GreenPixelsIn(run, run.nameCellRect), 10) << "the interceptor's name is drawn in green";
    ASSERT_TRUE(run.launched) << run.state;
    EXPECT_TRUE(run.targetsUfo);
    EXPECT_EQ(run.laterStatus, Airplane::kInAir);
    EXPECT_GT(run.laterAt.x, run.launchedAt.x) << "the interceptor flies east towards the UFO";
}

// --- placing a building on the management screen ---

// What a run that builds on the base screen saw: the frames before and after the click on the grid, the
// place of the new building's picture and of the funds, and the funds before and after.
struct BuildRun
{
    Base* base = nullptr;
    bool opened = false;
    bool clicked = false;
    bool placed = false;
    TPoint cell{-1, -1};
    int32_t cost = 0;
    int32_t fundsBefore = 0;
    int32_t fundsAfter = 0;
    std::string fundsTextBefore;
    std::string fundsTextAfter;
    TRect buildingRect;
    TRect fundsRect;
    GeoscapeRun before;
    GeoscapeRun after;
    std::string state;
};

constexpr int kBuildFrameLimit = 300;

// The whole screen as the last frame drew it.
void ReadScreen(GeoscapeRun& frame)
{
    const TRect screen = GetWindowManager()->GetRootRect();
    frame.width = screen.right - screen.left;
    frame.height = screen.bottom - screen.top;
    TRenderer::GetDevice()->ReadPixels(TRect(0, 0, frame.width, frame.height), frame.pixels);
}

// The steps: a new campaign with a laid-out first base, the base opened from the geoscape, a free cell next
// to a finished building clicked through SDL with the list's chosen type, and the frame read back.
class BuildSteps
{
public:
    explicit BuildSteps(BuildRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (frame == 1)
            StartCampaign();
        else if (frame == 2)
        {
            if (NavigationBar* bar = FindNavigationBar())
                bar->OpenBase(m_run.base->name);
        }
        else if (!m_run.clicked && View() && frame > 4)
        {
            m_run.opened = true;
            ClickFreeCell();
        }
        else if (m_run.clicked && !m_run.placed && m_run.base->FindBuildingAt(m_run.cell.x, m_run.cell.y))
        {
            m_run.placed = true;
            m_placedAt = frame;
        }
        else if (m_run.placed && frame == m_placedAt + 10)
        {
            Read(m_run.after, m_run.fundsTextAfter);
            m_run.fundsAfter = GetGameShell().game.corporation.funds;
            if (BaseView* view = View())
                if (TWindow* picture = view->FindChild(str::Format("buildingbt%d%d", m_run.cell.x, m_run.cell.y),
                                                       TWindow::kUnlimitedDepth))
                    m_run.buildingRect = picture->GetScreenRectCopy();
            std::raise(SIGTERM);
        }
        if (FrameLimitReached(frame, kBuildFrameLimit))
        {
            m_run.state = std::string("top window ") + GetWindowManager()->GetTopModal()->GetName().CStr();
            std::raise(SIGTERM);
        }
    }

private:
    static BaseView* View()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToBaseView(bar->FindChild(BaseView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
    }
    void StartCampaign()
    {
        if (!StartGeoscapeCampaign(m_run.base))
            return;
        m_run.base->SetupStartingBase();
    }
    void Read(GeoscapeRun& frame, std::string& fundsText)
    {
        ReadScreen(frame);
        ManagementBar* bar = FindOpenManagementBar();
        TWindow* funds = bar ? bar->FindChild("funds", TWindow::kUnlimitedDepth) : nullptr;
        if (funds)
        {
            fundsText = static_cast<TText*>(funds)->GetText().CStr();
            m_run.fundsRect = funds->GetScreenRectCopy();
        }
    }
    void ClickFreeCell()
    {
        BaseView* view = View();
        auto* list = static_cast<ListControl*>(view->FindChild("buildinglist", TWindow::kUnlimitedDepth));
        const BuildingTech* type =
            list ? FindBuildingTech(list->GetSelectedItem(), GetGameShell().game.corporation.availableBuildingTypes)
                 : nullptr;
        const TWindow* layout = view->FindChild("buildinglayout", 1);
        if (!type || !layout)
            return;
        for (int32_t row = 0; row < Base::kGridSize && m_run.cell.x < 0; ++row)
            for (int32_t column = 0; column < Base::kGridSize && m_run.cell.x < 0; ++column)
                if (view->CanPlace(TPoint(column, row), type->width, type->height, 0))
                    m_run.cell = TPoint(column, row);
        const TWindow* cell =
            m_run.cell.x >= 0 ? layout->FindChild(str::Format("bt%d%d", m_run.cell.x, m_run.cell.y), 1) : nullptr;
        if (!cell)
            return;
        m_run.cost = type->cost;
        m_run.fundsBefore = GetGameShell().game.corporation.funds;
        Read(m_run.before, m_run.fundsTextBefore);
        PushClickOnScreenRect(cell->GetScreenRectCopy());
        m_run.clicked = true;
    }

    BuildRun& m_run;
    int m_placedAt = -1;
};

// How many pixels of the rectangle differ between the two frames.
int32_t ChangedPixelsIn(const GeoscapeRun& before, const GeoscapeRun& after, const TRect& rect)
{
    int32_t count = 0;
    for (int32_t y = std::max(0, rect.top); y < std::min(after.height, rect.bottom); ++y)
        for (int32_t x = std::max(0, rect.left); x < std::min(after.width, rect.right); ++x)
            count += PixelAt(before, x, y) != PixelAt(after, x, y) ? 1 : 0;
    return count;
}

// The game on the bundled data: the base opened from the geoscape of a new campaign shows its grid; a click
// through SDL on a free cell beside a finished building places the chosen type, whose picture then covers
// the cell, and the funds in the top bar drop by its cost.
TEST(GameProgramTest, AClickOnTheBaseGridPlacesABuildingAndTheBarShowsTheFundsLowered)
{
    const CampaignKeeper keeper;
    TempFolder home;
    BuildRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<BuildSteps>(home, base, run, kBuildFrameLimit, 1280, 800);

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.opened) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.clicked) << "no free cell beside a finished building";
    ASSERT_TRUE(run.placed) << run.state;
    EXPECT_GT(run.cost, 0);
    EXPECT_EQ(run.fundsAfter, run.fundsBefore - run.cost);
    EXPECT_NE(run.fundsTextAfter, run.fundsTextBefore);
    ASSERT_EQ(run.after.pixels.size(), static_cast<size_t>(run.after.width) * static_cast<size_t>(run.after.height));
    ASSERT_GT(run.buildingRect.right, run.buildingRect.left);
    const int32_t area = (run.buildingRect.right - run.buildingRect.left) * (run.buildingRect.bottom - run.buildingRect.top);
    EXPECT_GT(ChangedPixelsIn(run.before, run.after, run.buildingRect), area / 2)
        << "the building's picture covers its cell";
    EXPECT_GT(ChangedPixelsIn(run.before, run.after, run.fundsRect), 10) << "the funds are drawn anew";
}

// --- ordering in the workshop of the management screen ---

// What a run that orders in the workshop saw: the frames before and after the start button's click, the
// place of the first order row, and the order made.
// The first two frames of a run on a new campaign's base: the campaign starts with the base laid out, then
// the base's management screen opens from the geoscape. False for every later frame.
bool OpensNewCampaignBase(int frame, Base& base)
{
    if (frame == 1)
    {
        if (StartGeoscapeCampaign(&base))
            base.SetupStartingBase();
        return true;
    }
    if (frame == 2)
    {
        if (NavigationBar* bar = FindNavigationBar())
            bar->OpenBase(base.name);
        return true;
    }
    return false;
}

// A run that reaches its frame limit ends there, noting the top window.
void EndAtFrameLimit(int frame, int limit, std::string& state)
{
    if (!FrameLimitReached(frame, limit))
        return;
    state = std::string("top window ") + GetWindowManager()->GetTopModal()->GetName().CStr();
    std::raise(SIGTERM);
}

struct WorkshopRun
{
    Base* base = nullptr;
    bool opened = false;
    bool chosen = false;
    bool started = false;
    bool ordered = false;
    std::string project;
    int32_t freeEngineers = 0;
    int32_t engineers = -1;
    std::string rowName;
    TRect rowRect;
    TRect lastRowRect;
    GeoscapeRun before;
    GeoscapeRun after;
    std::string state;
};

constexpr int kWorkshopFrameLimit = 300;

// The steps: a new campaign with a laid-out first base, its management screen opened from the geoscape, the
// workshop tab, the first project of the first category and the start button clicked through SDL, and the
// frame read back.
class WorkshopSteps
{
public:
    explicit WorkshopSteps(WorkshopRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        WorkshopView* view = View();
        if (OpensNewCampaignBase(frame, *m_run.base))
            return;
        if (!view && !m_run.opened && frame > 4 && frame % 10 == 0)
            ClickTab();
        else if (view && !m_run.chosen && frame % 10 == 0)
            ChooseFirstProject(*view);
        else if (view && m_run.chosen && !m_run.started && view->GetSelectedProject() && frame % 10 == 0)
            ClickStart(*view);
        else if (m_run.started && !m_run.ordered && m_run.base->FindProject(str(m_run.project.c_str())))
        {
            m_run.ordered = true;
            m_orderedAt = frame;
        }
        else if (m_run.ordered && frame == m_orderedAt + 10)
        {
            ReadScreen(m_run.after);
            m_run.engineers = m_run.base->FindProject(str(m_run.project.c_str()))->engineers;
            if (ListControl* orders = view ? CastToListControl(view->FindChild("activeprojects", TWindow::kUnlimitedDepth))
                                           : nullptr)
            {
                const std::vector<TWindow*> rows = orders->GetRows();
                if (!rows.empty())
                {
                    m_run.rowName = rows.front()->GetName().CStr();
                    m_run.rowRect = rows.front()->GetScreenRectCopy();
                    m_run.lastRowRect = rows.back()->GetScreenRectCopy();
                }
            }
            std::raise(SIGTERM);
        }
        EndAtFrameLimit(frame, kWorkshopFrameLimit, m_run.state);
    }

private:
    static WorkshopView* View()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToWorkshopView(bar->FindChild(WorkshopView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
    }
    void ClickTab()
    {
        ManagementBar* bar = FindOpenManagementBar();
        if (TWindow* tab = bar ? bar->FindChild("workshop", TWindow::kUnlimitedDepth) : nullptr)
            PushClickOnScreenRect(tab->GetScreenRectCopy());
    }
    void ChooseFirstProject(WorkshopView& view)
    {
        m_run.opened = true;
        ListControl* projects = CastToListControl(view.FindChild("activeworks", TWindow::kUnlimitedDepth));
        const std::vector<TWindow*> rows = projects ? projects->GetRows() : std::vector<TWindow*>();
        if (rows.empty() || rows.front()->GetName() == "-1")
            return;
        PushClickOnScreenRect(rows.front()->GetScreenRectCopy());
        m_run.chosen = true;
    }
    void ClickStart(WorkshopView& view)
    {
        TWindow* start = view.FindChild("commencebtn", TWindow::kUnlimitedDepth);
        if (!start || !start->IsShown())
            return;
        m_run.project = view.GetSelectedProject()->name.CStr();
        m_run.freeEngineers = m_run.base->technicians - m_run.base->techniciansBusy;
        ReadScreen(m_run.before);
        PushClickOnScreenRect(start->GetScreenRectCopy());
        m_run.started = true;
    }

    WorkshopRun& m_run;
    int m_orderedAt = -1;
};

// The game on the bundled data: the workshop tab of a new campaign's base, opened by a click on its tab
// button, lists the projects of its first category; a click on the first and one on the start button order
// it with the base's free engineers, and its row, drawn first in the order list, shows on the next frames.
TEST(GameProgramTest, AClickOnTheWorkshopsStartButtonOrdersTheChosenProjectAndItsRowShows)
{
    const CampaignKeeper keeper;
    TempFolder home;
    WorkshopRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<WorkshopSteps>(home, base, run, kWorkshopFrameLimit, 1280, 800);

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.opened) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.chosen) << "the first category lists no project";
    ASSERT_TRUE(run.started) << run.state;
    ASSERT_TRUE(run.ordered) << run.state;
    EXPECT_GT(run.freeEngineers, 0);
    EXPECT_EQ(run.engineers, std::min(run.freeEngineers, base.workshopSpace));
    EXPECT_EQ(run.rowName, run.project);
    ASSERT_EQ(run.after.pixels.size(), static_cast<size_t>(run.after.width) * static_cast<size_t>(run.after.height));
    ASSERT_GT(run.rowRect.right, run.rowRect.left);
    const int32_t area = (run.rowRect.right - run.rowRect.left) * (run.rowRect.bottom - run.rowRect.top);
    const int32_t changed = ChangedPixelsIn(run.before, run.after, run.rowRect);
    EXPECT_GT(changed, area / 100) << "the new row's texts and buttons are drawn";
    EXPECT_LT(ChangedPixelsIn(run.before, run.after, run.lastRowRect), changed / 10) << "an empty row stays as it was";
}

// --- starting a research project on the management screen ---

// What a run on the research tab saw: the frames before and after the start button was clicked, the place
// of the first running-project row and the project started.
struct ResearchRun
{
    Base* base = nullptr;
    bool tabOpened = false;
    bool rowClicked = false;
    bool startClicked = false;
    bool started = false;
    std::string project;
    int32_t scientists = 0;
    TRect rowRect;
    GeoscapeRun before;
    GeoscapeRun after;
    std::string state;
};

constexpr int kResearchFrameLimit = 300;
// Frames between one click and the next, so that each shows first.
constexpr int kResearchClickGap = 4;

// The steps: a new campaign's first base opened from the geoscape, the research tab's button, the first
// available project that has not started and the start button clicked through SDL, and the frame read back.
class ResearchSteps
{
public:
    explicit ResearchSteps(ResearchRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (!OpensNewCampaignBase(frame, *m_run.base) && frame > m_lastClick + kResearchClickGap)
            Step(frame);
        EndAtFrameLimit(frame, kResearchFrameLimit, m_run.state);
    }

private:
    static ResearchView* View()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToResearchView(bar->FindChild(ResearchView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
    }
    void Click(const TWindow& window, int frame)
    {
        PushClickOnScreenRect(window.GetScreenRectCopy());
        m_lastClick = frame;
    }
    void Step(int frame)
    {
        ManagementBar* bar = FindOpenManagementBar();
        ResearchView* view = View();
        if (bar && !view && !m_run.tabOpened)
        {
            if (TWindow* tab = bar->FindChild("research", TWindow::kUnlimitedDepth))
                Click(*tab, frame);
            m_run.tabOpened = true;
        }
        else if (view && !m_run.rowClicked)
            ClickProject(*view, frame);
        else if (view && !m_run.startClicked && view->GetSelectedResearch())
        {
            TWindow* start = view->FindChild("commencebtn", TWindow::kUnlimitedDepth);
            if (!start || (start->GetFlags() & TWindow::kFlagVisible) == 0)
                return;
            ReadScreen(m_run.before);
            Click(*start, frame);
            m_run.startClicked = true;
        }
        else if (view && m_run.startClicked && !m_run.started)
        {
            Research* research = GetGameShell().game.corporation.FindResearch(str(m_run.project.c_str()));
            if (!research || !research->active)
                return;
            m_run.started = true;
            m_run.scientists = research->GetScientistTotal();
            m_startedAt = frame;
        }
        else if (view && m_run.started && frame >= m_startedAt + 10)
        {
            ReadScreen(m_run.after);
            auto* list = static_cast<ListControl*>(view->FindChild("activeprojects", TWindow::kUnlimitedDepth));
            const std::vector<TWindow*> rows = list ? list->GetRows() : std::vector<TWindow*>();
            if (!rows.empty())
                m_run.rowRect = rows.front()->GetScreenRectCopy();
            std::raise(SIGTERM);
        }
    }
    void ClickProject(ResearchView& view, int frame)
    {
        auto* list = static_cast<ListControl*>(view.FindChild("availabletechlist", TWindow::kUnlimitedDepth));
        const std::vector<Research*>& researches = GetGameShell().game.corporation.availableResearches;
        for (TWindow* row : list ? list->GetRows() : std::vector<TWindow*>())
        {
            const int32_t position = row->GetName().ToInt();
            if (position < 0 || static_cast<size_t>(position) >= researches.size() || researches[position]->active ||
                researches[position]->instant)
                continue;
            m_run.project = researches[position]->name.CStr();
            Click(*row, frame);
            m_run.rowClicked = true;
            return;
        }
    }
    ResearchRun& m_run;
    int m_lastClick = 0;
    int m_startedAt = -1;
};

// The game on the bundled data: on the management screen of a new campaign's base, clicks through SDL on
// the research tab, on an available project and on the start button start the project with the base's free
// scientists, and its row is drawn at the top of the running projects where an empty row was.
TEST(GameProgramTest, TheResearchTabStartsAClickedProjectAndShowsItsRow)
{
    const CampaignKeeper keeper;
    TempFolder home;
    ResearchRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<ResearchSteps>(home, base, run, kResearchFrameLimit, 1280, 800);

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.tabOpened) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.rowClicked) << run.state;
    ASSERT_TRUE(run.startClicked) << run.state << ": no start button for " << run.project;
    ASSERT_TRUE(run.started) << run.state;
    EXPECT_GT(run.scientists, 0) << "the starting base's scientists go to work";
    ASSERT_GT(run.rowRect.right, run.rowRect.left);
    EXPECT_GT(ChangedPixelsIn(run.before, run.after, run.rowRect), 50) << "the project's row is drawn";
}

// --- the encyclopedia that a finished research opens ---

// What a run saw: the encyclopedia opened by itself with the finished topic's entry, the frame read back
// with the places of its picture and its description, and the notice that followed its closing.
struct EncyclopediaRun
{
    Base* base = nullptr;
    bool researchSet = false;
    int openedAt = -1;
    std::string shownEntry;
    std::string title;
    std::string description;
    TRect imageRect;
    TRect descriptionRect;
    GeoscapeRun frame;
    int closeClicks = 0;
    bool researchNoticeOpened = false;
    std::string state;
};

constexpr int kEncyclopediaFrameLimit = 400;
// Frames drawn after the picture has loaded before the frame is read.
constexpr int kEncyclopediaSettleFrames = 2;
constexpr int kEncyclopediaClickGap = 6;
constexpr int kEncyclopediaQuietFrames = 30;
constexpr int kEncyclopediaNoticeFrames = 2;
constexpr int kEncyclopediaMaxCloses = 4;
constexpr char kFirstTopic[] = "Researches.AlienInvasion";
constexpr char kOpenedTopic[] = "Researches.FlashGrenade";
// The title's line: the first of the description, left-aligned.
constexpr int32_t kTitleBandHeight = 30;

// The steps: a new campaign whose first topic is about to finish, the encyclopedia it opens waited for and
// read back, then its close button clicked through SDL until the notice of new researches shows.
class EncyclopediaSteps
{
public:
    explicit EncyclopediaSteps(EncyclopediaRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        const std::string top = GetWindowManager()->GetTopModal()->GetName().CStr();
        if (frame == 1)
            SetUpCampaign();
        else if (m_run.openedAt < 0 && top == "vaskpedia")
        {
            m_run.openedAt = frame;
            // A topic opened with the finished one, for the notice of new researches to list: the first
            // topic opens none that needs work, and without one no notice follows.
            if (Research* opened = GetGameShell().game.corporation.FindResearch(kOpenedTopic))
                opened->isNew = true;
        }
        else if (m_run.openedAt > 0 && m_run.frame.width == 0 && m_pictureAt < 0 && IsPictureLoaded())
            m_pictureAt = frame;
        else if (m_pictureAt > 0 && m_run.frame.width == 0 &&
                 frame >= m_pictureAt + kEncyclopediaSettleFrames)
            ReadEncyclopedia();
        else if (m_run.frame.width > 0 && top == "vaskpedia" && frame > m_lastClick + kEncyclopediaClickGap &&
                 m_run.closeClicks < kEncyclopediaMaxCloses)
            ClickClose(frame);
        else if (top == "unlockedresearches" && !m_run.researchNoticeOpened)
        {
            m_run.researchNoticeOpened = true;
            m_noticeAt = frame;
        }
        // The click's sound plays out before the run ends: a sound still playing at the quit is not let go.
        // It plays in real time, so the frames it takes depend on the machine.
        else if (m_noticeAt > 0 && frame >= m_noticeAt + kEncyclopediaQuietFrames && m_silentAt < 0 &&
                 TSoundManager::GetInstance()->GetInstanceCount() == 0)
            m_silentAt = frame;
        // The finished sounds' notices are served in the frames after.
        else if (m_silentAt > 0 && frame == m_silentAt + kEncyclopediaNoticeFrames)
            std::raise(SIGTERM);
        if (FrameLimitReached(frame, kEncyclopediaFrameLimit))
        {
            m_run.state = "top window " + top;
            std::raise(SIGTERM);
        }
    }

private:
    // The first topic has had its work done and its scientists: a minute of campaign time finishes it.
    void SetUpCampaign()
    {
        if (!StartGeoscapeCampaign(m_run.base))
            return;
        Research* topic = GetGameShell().game.corporation.FindResearch(kFirstTopic);
        if (!topic)
            return;
        topic->AddScientist(m_run.base->name);
        topic->active = true;
        topic->daysLeft = 0.0f;
        topic->completionDelay = 1.0f;
        m_run.researchSet = GetGameShell().game.corporation.FindResearch(kOpenedTopic) != nullptr;
    }
    // The picture loads in the background; it is drawn once it is there.
    static bool IsPictureLoaded()
    {
        auto* picture = dynamic_cast<NonUniformScaledImage*>(
            GetWindowManager()->GetTopModal()->FindChild("image", TWindow::kUnlimitedDepth));
        return picture && picture->GetTexture() && picture->GetTexture()->GetState() != TAsset::kNotLoaded;
    }
    void ReadEncyclopedia()
    {
        TModalWindow* layer = GetWindowManager()->GetTopModal();
        auto* window = dynamic_cast<Vaskpedia*>(layer->FindChild("vaskpediaWnd", TWindow::kUnlimitedDepth));
        if (window)
            m_run.shownEntry = window->GetShownName().CStr();
        if (const Corporation::Knowledge* entry =
                GetGameShell().game.corporation.FindKnowledge(str(m_run.shownEntry.c_str())))
            m_run.title = entry->displayName.CStr();
        TWindow* image = layer->FindChild("image", TWindow::kUnlimitedDepth);
        TWindow* description = layer->FindChild("description", TWindow::kUnlimitedDepth);
        if (image)
            m_run.imageRect = image->GetScreenRectCopy();
        if (description)
        {
            m_run.descriptionRect = description->GetScreenRectCopy();
            if (auto* row =
                    dynamic_cast<TText*>(description->FindChild("descriptionText", TWindow::kUnlimitedDepth)))
                m_run.description = row->GetText().CStr();
        }
        ReadScreen(m_run.frame);
    }
    void ClickClose(int frame)
    {
        TWindow* close =
            GetWindowManager()->GetTopModal()->FindChild("vaskpediaclose", TWindow::kUnlimitedDepth);
        if (!close)
            return;
        PushClickOnScreenRect(close->GetScreenRectCopy());
        ++m_run.closeClicks;
        m_lastClick = frame;
    }

    EncyclopediaRun& m_run;
    int m_lastClick = 0;
    int m_pictureAt = -1;
    int m_noticeAt = -1;
    int m_silentAt = -1;
};

// The invasion picture: the Earth, its land and sea, and the craft over it on a slate sky; every part of it
// is lit, unlike the near-black window around its frame.
bool IsInvasionPicture(uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return std::max({r, g, b}) >= 40 && (b >= r || g >= r);
}

// The game on the bundled data: the first topic of a new campaign finishes, and the encyclopedia opens by
// itself on the entry it unlocked, its picture filling the picture frame and its title written at the top of
// the description; closing it through its button opens the notice of the researches opened meanwhile.
TEST(GameProgramTest, AFinishedResearchOpensItsEncyclopediaEntryAndClosingItShowsTheNewResearches)
{
    const CampaignKeeper keeper;
    TempFolder home;
    EncyclopediaRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game =
        RunStepsOnBase<EncyclopediaSteps>(home, base, run, kEncyclopediaFrameLimit, 1280, 800);
    GetGameShell().vaskpediaUnlocks.clear();
    Vaskpedia::ClearPending();

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.researchSet) << ReadLog(home.Path());
    ASSERT_GT(run.openedAt, 0) << run.state << "\n" << ReadLog(home.Path());
    EXPECT_EQ(run.shownEntry, "vaskpedia.invasion");
    ASSERT_FALSE(run.frame.pixels.empty());
    const int32_t imageArea =
        (run.imageRect.right - run.imageRect.left) * (run.imageRect.bottom - run.imageRect.top);
    ASSERT_GT(imageArea, 0);
    EXPECT_GT(CountIn(run.frame, run.imageRect, IsInvasionPicture), imageArea * 9 / 10)
        << "the picture fills its frame";
    EXPECT_EQ(run.title, "The Invasion") << "the string table's title of the entry";
    EXPECT_NE(run.description.find("<b>" + run.title + "</b>"), std::string::npos) << run.description;
    // The title's line at the top of the description, in the description's white text on the dark window.
    TRect titleBand = run.descriptionRect;
    titleBand.bottom = titleBand.top + kTitleBandHeight;
    titleBand.right = (titleBand.left + titleBand.right) / 2;
    EXPECT_GT(BrightPixelsIn(run.frame, titleBand), 40) << "the title is drawn";
    EXPECT_TRUE(run.researchNoticeOpened) << run.state << ", " << run.closeClicks << " close clicks";
}

// --- hiring a recruit on the personnel tab ---

// What a run on the personnel tab saw: the frames before and after the hire button's click, the places of
// the checked recruit's row and of the funds, the funds, and where the recruit went.
struct PersonnelRun
{
    Base* base = nullptr;
    bool tabOpened = false;
    bool hireTabOpened = false;
    bool boxClicked = false;
    bool hireClicked = false;
    bool hired = false;
    int32_t recruitId = -1;
    int32_t cost = 0;
    int32_t fundsBefore = 0;
    int32_t fundsAfter = 0;
    std::string fundsTextBefore;
    std::string fundsTextAfter;
    bool recruitAtBase = false;
    bool recruitInPool = true;
    size_t poolAfter = 0;
    TRect rowRect;
    TRect fundsRect;
    GeoscapeRun before;
    GeoscapeRun after;
    std::string state;
};

constexpr int kPersonnelFrameLimit = 400;
constexpr int32_t kRoomForRecruits = 4;

// The steps: a new campaign with a laid-out first base, its management screen opened from the geoscape,
// the personnel tab and its hire tab clicked through SDL, the first recruit's check box and the hire button
// clicked, and the frames read back before and after.
class PersonnelSteps
{
public:
    explicit PersonnelSteps(PersonnelRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        PersonnelView* view = View();
        if (frame == 1)
        {
            if (StartGeoscapeCampaign(m_run.base))
            {
                m_run.base->SetupStartingBase();
                // The starting staff fill the starting quarters: room for the recruit, as a new quarters gives.
                m_run.base->livingSpace += kRoomForRecruits - m_run.base->GetFreeLivingSpace();
            }
        }
        else if (frame == 2)
        {
            if (NavigationBar* bar = FindNavigationBar())
                bar->OpenBase(m_run.base->name);
        }
        else if (!view && !m_run.tabOpened && frame > 4 && frame % 10 == 0)
            ClickIn(FindOpenManagementBar(), "personnel");
        else if (view && !m_run.hireTabOpened && frame % 10 == 0)
        {
            m_run.tabOpened = true;
            if (TWindow* manage = view->FindChild("manage_tab", 1))
                ClickIn(manage, "hirebtn");
            m_run.hireTabOpened = true;
        }
        else if (view && m_run.hireTabOpened && !m_run.boxClicked && frame % 10 == 0)
            ClickFirstBox(*view);
        else if (view && m_run.boxClicked && !m_run.hireClicked && view->pendingHires == 1 && frame % 10 == 0)
            ClickHire(*view);
        else if (m_run.hireClicked && !m_run.hired && GetGameShell().game.corporation.funds != m_run.fundsBefore)
        {
            m_run.hired = true;
            m_hiredAt = frame;
        }
        else if (m_run.hired && frame == m_hiredAt + 10)
        {
            Read(m_run.after, m_run.fundsTextAfter);
            Game& game = GetGameShell().game;
            m_run.fundsAfter = game.corporation.funds;
            m_run.poolAfter = game.soldierIds.size();
            m_run.recruitInPool = std::find(game.soldierIds.begin(), game.soldierIds.end(), m_run.recruitId) !=
                                  game.soldierIds.end();
            for (const Soldier* soldier : m_run.base->soldiers)
                m_run.recruitAtBase = m_run.recruitAtBase || soldier->id == m_run.recruitId;
            std::raise(SIGTERM);
        }
        if (FrameLimitReached(frame, kPersonnelFrameLimit))
        {
            m_run.state = std::string("top window ") + GetWindowManager()->GetTopModal()->GetName().CStr();
            if (view)
                m_run.state += " pending " + std::to_string(view->pendingHires) + " free " +
                               std::to_string(m_run.base->GetFreeLivingSpace()) + " funds " +
                               std::to_string(GetGameShell().game.corporation.funds) + " cost " +
                               std::to_string(GetGameShell().game.GetConfig().soldierCost);
            std::raise(SIGTERM);
        }
    }

private:
    static PersonnelView* View()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToPersonnelView(bar->FindChild(PersonnelView::kWindowName, TWindow::kUnlimitedDepth))
                   : nullptr;
    }
    static void ClickIn(const TWindow* root, const char* name)
    {
        if (TWindow* window = root ? root->FindChild(name, TWindow::kUnlimitedDepth) : nullptr)
            PushClickOnScreenRect(window->GetScreenRectCopy());
    }
    void Read(GeoscapeRun& frame, std::string& fundsText)
    {
        ReadScreen(frame);
        ManagementBar* bar = FindOpenManagementBar();
        if (TWindow* funds = bar ? bar->FindChild("funds", TWindow::kUnlimitedDepth) : nullptr)
        {
            fundsText = static_cast<TText*>(funds)->GetText().CStr();
            m_run.fundsRect = funds->GetScreenRectCopy();
        }
    }
    void ClickFirstBox(PersonnelView& view)
    {
        ListControl* recruits = CastToListControl(view.FindChild(PersonnelView::kHireList, TWindow::kUnlimitedDepth));
        TWindow* row = recruits ? recruits->FindChild("0", 1) : nullptr;
        TWindow* box = row ? row->FindChild("checkbox", 1) : nullptr;
        const std::vector<int32_t>& pool = GetGameShell().game.soldierIds;
        if (!box || pool.empty())
            return;
        m_run.recruitId = pool.front();
        m_run.rowRect = row->GetScreenRectCopy();
        PushClickOnScreenRect(box->GetScreenRectCopy());
        m_run.boxClicked = true;
    }
    void ClickHire(PersonnelView& view)
    {
        TWindow* hire = view.FindChild("hiresoldiersbtn", TWindow::kUnlimitedDepth);
        if (!hire)
            return;
        m_run.cost = GetGameShell().game.GetConfig().soldierCost;
        m_run.fundsBefore = GetGameShell().game.corporation.funds;
        Read(m_run.before, m_run.fundsTextBefore);
        PushClickOnScreenRect(hire->GetScreenRectCopy());
        m_run.hireClicked = true;
    }

    PersonnelRun& m_run;
    int m_hiredAt = -1;
};

// The game on the bundled data: the personnel tab of a new campaign's base, opened by clicks on its tab
// button and on its hire tab, lists the recruits; a click on the first recruit's check box and one on the
// hire button send him to the base and pay for him, and the funds and his row are drawn anew.
TEST(GameProgramTest, ARecruitCheckedAndHiredOnThePersonnelTabIsPaidForAndLeavesThePool)
{
    const CampaignKeeper keeper;
    TempFolder home;
    PersonnelRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<PersonnelSteps>(home, base, run, kPersonnelFrameLimit, 1280, 800);

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.tabOpened) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.boxClicked) << run.state << ": no recruit row with a check box";
    ASSERT_TRUE(run.hireClicked) << run.state << ": the check box was not set";
    ASSERT_TRUE(run.hired) << run.state;
    EXPECT_GT(run.cost, 0);
    EXPECT_EQ(run.fundsAfter, run.fundsBefore - run.cost);
    EXPECT_NE(run.fundsTextAfter, run.fundsTextBefore);
    EXPECT_TRUE(run.recruitAtBase) << "the checked recruit, not his neighbour, is hired";
    EXPECT_FALSE(run.recruitInPool);
    EXPECT_EQ(run.poolAfter, 12u) << "a new recruit takes the place";
    ASSERT_EQ(run.after.pixels.size(), static_cast<size_t>(run.after.width) * static_cast<size_t>(run.after.height));
    EXPECT_GT(ChangedPixelsIn(run.before, run.after, run.fundsRect), 10) << "the funds are drawn anew";
    EXPECT_GT(ChangedPixelsIn(run.before, run.after, run.rowRect), 50) << "the hired recruit's row is rebuilt";
}

struct EquipRun
{
    Base* base = nullptr;
    bool tabClicked = false;
    bool listShown = false;
    bool pressed = false;
    bool released = false;
    bool dropped = false;
    Soldier* soldier = nullptr;
    int32_t stockBefore = -1;
    int32_t stockAfter = -1;
    int32_t clipsBefore = -1;
    int32_t clipsAfter = -1;
    std::string rightHand;
    std::string leftHand;
    int32_t rounds = -1;
    int32_t clipSize = -1;
    // Of the points sampled over the right hand, how many show the weapon's picture before and after.
    int32_t samples = 0;
    int32_t matchingBefore = -1;
    int32_t matchingAfter = -1;
    bool insideHand = false;
    std::string state;
};

constexpr int kEquipFrameLimit = 400;
constexpr int kEquipStepGap = 4;
// A weapon the stores hold in counted units (not unlimited) and the workshop makes from the start; it takes
// both hands and a clip of its own.
constexpr char kDraggedWeapon[] = "weapon.scattergun";
constexpr char kDraggedClip[] = "ammo.scattergun";
constexpr char kDraggedPicture[] = "uitextures/equipment/drag_scattergun.png";
constexpr int32_t kStockedWeapons = 3;
constexpr int32_t kStockedClips = 5;
// The sample points over the hand: a 9 x 9 grid between a fifth and four fifths of each side, away from the
// picture's rim and the rounds written in its corner; only the points where the picture is opaque count (a
// rendered picture is see-through around its object).
constexpr int kSampleSide = 9;
constexpr uint32_t kOpaqueAlpha = 0xF8;
constexpr int32_t kColourTolerance = 48;

bool ColoursClose(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)) >
            kColourTolerance)
            return false;
    return true;
}

// The part of a rectangle sampled, as shares of its width (u) and height (v).
struct SampleArea
{
    double u0 = 0.2;
    double u1 = 0.8;
    double v0 = 0.2;
    double v1 = 0.8;
};

// The points of the rectangle of the screen (a grid over the area, where the picture is opaque) whose colour
// in the frame is the picture's colour at the same place of the picture.
int32_t PointsShowingPicture(const GeoscapeRun& frame, const TRect& rect, const std::vector<uint32_t>& picture,
                             int32_t pictureWidth, int32_t pictureHeight, int32_t& samples,
                             const SampleArea& area = SampleArea())
{
    int32_t matching = 0;
    samples = 0;
    for (int row = 0; row < kSampleSide; ++row)
        for (int column = 0; column < kSampleSide; ++column)
        {
            const double u = area.u0 + (area.u1 - area.u0) * column / (kSampleSide - 1);
            const double v = area.v0 + (area.v1 - area.v0) * row / (kSampleSide - 1);
            const auto x = static_cast<int32_t>(rect.left + u * (rect.right - rect.left));
            const auto y = static_cast<int32_t>(rect.top + v * (rect.bottom - rect.top));
            const auto px = static_cast<int32_t>(u * pictureWidth);
            const auto py = static_cast<int32_t>(v * pictureHeight);
            const uint32_t colour =
                picture[static_cast<size_t>(py) * static_cast<size_t>(pictureWidth) + static_cast<size_t>(px)];
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height || (colour >> 24) < kOpaqueAlpha)
                continue;
            ++samples;
            matching += ColoursClose(PixelAt(frame, x, y), colour) ? 1 : 0;
        }
    return matching;
}

// The picture as the game reads it from its data (a name under the assets folder); false when it cannot.
bool ReadPicture(const std::string& name, std::vector<uint32_t>& picture, int32_t& width, int32_t& height)
{
    uint8_t* pixels = nullptr;
    int pictureWidth = 0;
    int pictureHeight = 0;
    bool hasAlpha = false;
    const str file(name.c_str());
    if (!LoadPngImage(file, pixels, pictureWidth, pictureHeight, hasAlpha))
        return false;
    width = pictureWidth;
    height = pictureHeight;
    picture.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::memcpy(picture.data(), pixels, picture.size() * sizeof(uint32_t));
    FreePixels(pixels, file);
    return true;
}

// The steps: a new campaign's first base with its starting squad and some weapons in its stores, the base
// opened from the geoscape, the equipment tab and the weapons button clicked through SDL, then the weapon's
// stock picture pressed, dragged over the first soldier's right hand and released there with SDL mouse
// events, and the frame read back.
class EquipSteps
{
public:
    explicit EquipSteps(EquipRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (frame == 2)
            Recruit();
        if (!OpensNewCampaignBase(frame, *m_run.base) && frame > m_lastStep + kEquipStepGap)
            Step(frame);
        EndAtFrameLimit(frame, kEquipFrameLimit, m_run.state);
    }

private:
    // The squad and the weapons to equip them with, before the base opens.
    void Recruit()
    {
        m_run.base->CreateStartingSquad();
        const Game& game = GetGameShell().game;
        m_run.base->AddItems(game.FindItem(str(kDraggedWeapon)), kStockedWeapons);
        m_run.base->AddItems(game.FindItem(str(kDraggedClip)), kStockedClips);
    }
    static SoldierEquipView* View()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToSoldierEquipView(bar->FindChild(ManagementBar::kSoldierEquipView, TWindow::kUnlimitedDepth))
                   : nullptr;
    }
    int32_t Stock(const char* name) const
    {
        return m_run.base->GetItemCount(GetGameShell().game.FindItem(str(name)));
    }
    void Step(int frame)
    {
        m_lastStep = frame;
        ManagementBar* bar = FindOpenManagementBar();
        SoldierEquipView* view = View();
        WeaponSlot* hand = view ? CastToWeaponSlot(view->FindChild("primary", TWindow::kUnlimitedDepth)) : nullptr;
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (bar && !view && !m_run.tabClicked)
        {
            if (TWindow* tab = bar->FindChild("equip", TWindow::kUnlimitedDepth))
                PushClickOnScreenRect(tab->GetScreenRectCopy());
            m_run.tabClicked = true;
        }
        else if (view && hand && !m_run.listShown)
        {
            m_run.soldier = view->GetSelectedSoldier();
            if (TWindow* weapons = view->FindChild("weaponsbutton", TWindow::kUnlimitedDepth))
                PushClickOnScreenRect(weapons->GetScreenRectCopy());
            m_run.listShown = true;
        }
        else if (view && hand && !m_run.pressed)
        {
            DragSource* source = CastToDragSource(
                view->FindChild(str("ds.") + kDraggedWeapon, TWindow::kUnlimitedDepth));
            if (!source || !m_run.soldier)
                return;
            m_run.stockBefore = Stock(kDraggedWeapon);
            m_run.clipsBefore = Stock(kDraggedClip);
            ReadScreen(m_before);
            m_from = CentreOf(source->GetScreenRectCopy());
            m_to = CentreOf(hand->GetScreenRectCopy());
            PushSdlMotion(window, WindowPointOf(m_from), false);
            PushSdlButton(window, WindowPointOf(m_from), true);
            m_run.pressed = true;
        }
        else if (m_run.pressed && !m_run.released)
        {
            // Over the way in a few steps, then the release over the hand.
            for (int part = 1; part <= 4; ++part)
                PushSdlMotion(window,
                              WindowPointOf(TPoint(m_from.x + (m_to.x - m_from.x) * part / 4,
                                                   m_from.y + (m_to.y - m_from.y) * part / 4)),
                              true);
            PushSdlButton(window, WindowPointOf(m_to), false);
            m_run.released = true;
        }
        else if (m_run.released && hand && !m_run.dropped)
        {
            m_run.dropped = true;
            Finish(*hand);
            std::raise(SIGTERM);
        }
    }
    void Finish(WeaponSlot& hand)
    {
        const EquipmentSet& kit = m_run.soldier->carried;
        m_run.rightHand = kit.hand1 ? kit.hand1->name.CStr() : "";
        m_run.leftHand = kit.hand2 ? kit.hand2->name.CStr() : "";
        if (const auto* weapon = dynamic_cast<const Weapon*>(kit.hand1.get()))
        {
            m_run.rounds = weapon->clipRounds;
            m_run.clipSize = weapon->clipSize;
        }
        m_run.stockAfter = Stock(kDraggedWeapon);
        m_run.clipsAfter = Stock(kDraggedClip);
        ReadScreen(m_after);

        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> picture;
        if (!ReadPicture(kDraggedPicture, picture, width, height))
        {
            m_run.state = std::string("no picture ") + kDraggedPicture;
            return;
        }
        // The hand's picture lies where the weapon's window in the hand is; before the drop the hand was empty.
        const DragSource* shown = nullptr;
        for (TWindow* child : hand.GetChildren())
            shown = shown ? shown : CastToDragSource(child);
        if (!shown)
        {
            m_run.state = "no picture window in the hand";
            return;
        }
        const TRect rect = shown->GetScreenRectCopy();
        const TRect slot = hand.GetScreenRectCopy();
        m_run.insideHand = rect.left >= slot.left && rect.top >= slot.top && rect.right <= slot.right &&
                           rect.bottom <= slot.bottom;
        m_run.matchingBefore = PointsShowingPicture(m_before, rect, picture, width, height, m_run.samples);
        m_run.matchingAfter = PointsShowingPicture(m_after, rect, picture, width, height, m_run.samples);
    }

    EquipRun& m_run;
    GeoscapeRun m_before;
    GeoscapeRun m_after;
    TPoint m_from;
    TPoint m_to;
    int m_lastStep = 0;
};

// The game on the bundled data: on the equipment tab of a new campaign's base, a weapon pressed in the stock
// list, dragged with SDL mouse events and released over the first soldier's right hand is in his hands
// (both, as it takes two) with a clip loaded, the stores hold one weapon and one clip fewer, and the frame
// shows the weapon's picture where the empty hand was.
TEST(GameProgramTest, AWeaponDraggedFromTheStockListIntoAHandIsHeldAndDrawnThere)
{
    const CampaignKeeper keeper;
    TempFolder home;
    EquipRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<EquipSteps>(home, base, run, kEquipFrameLimit, 1280, 800);
    // The sizes the screen measured are process-wide; later tests start from the defaults.
    InventoryCellScale = InventoryCellSizes{};

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.tabClicked) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.listShown) << run.state;
    ASSERT_NE(run.soldier, nullptr) << "the first soldier is shown";
    ASSERT_TRUE(run.pressed) << run.state << ": no stock picture of " << kDraggedWeapon;
    ASSERT_TRUE(run.dropped) << run.state;
    EXPECT_EQ(run.rightHand, kDraggedWeapon);
    EXPECT_EQ(run.leftHand, kDraggedWeapon) << "the weapon takes both hands";
    EXPECT_EQ(run.rounds, run.clipSize) << "a clip from the stores went in";
    EXPECT_EQ(run.stockAfter, run.stockBefore - 1);
    EXPECT_EQ(run.clipsAfter, run.clipsBefore - 1);
    ASSERT_GT(run.samples, 0) << run.state;
    EXPECT_TRUE(run.insideHand) << "the picture fits in the hand";
    EXPECT_GE(run.matchingAfter, run.samples * 4 / 5) << "the frame shows the weapon's picture in the hand";
    EXPECT_LT(run.matchingBefore, run.samples / 5) << "the empty hand showed none of it";
}

// --- the soldier's figure on the equipment tab ---

// What a run that opens the equipment tab saw of the first soldier's figure: how many points sampled over
// his body show his armour's picture, and over his head his head's picture.
struct FigureRun
{
    Base* base = nullptr;
    bool tabClicked = false;
    bool read = false;
    std::string armour;
    int32_t bodySamples = 0;
    int32_t bodyMatching = -1;
    int32_t headSamples = 0;
    int32_t headMatching = -1;
    std::string state;
};

constexpr int kFigureFrameLimit = 300;
// Frames the tab gets to settle before the frame is read.
constexpr int kFigureSettleFrames = 6;
// The layers share one frame: the middle of the body shows the armour alone, the middle of the head the
// head's picture alone (the back piece lies behind, the hands beside).
constexpr SampleArea kBodyArea{0.38, 0.62, 0.30, 0.55};
constexpr SampleArea kHeadArea{0.42, 0.58, 0.07, 0.19};

// The steps: a new campaign's first base with its starting squad, opened from the geoscape, the equipment
// tab clicked through SDL; a few frames later the frame is read back over the figure.
class FigureSteps
{
public:
    explicit FigureSteps(FigureRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (frame == 2)
            m_run.base->CreateStartingSquad();
        if (!OpensNewCampaignBase(frame, *m_run.base) && !m_run.read)
            Step(frame);
        EndAtFrameLimit(frame, kFigureFrameLimit, m_run.state);
    }

private:
    void Step(int frame)
    {
        ManagementBar* bar = FindOpenManagementBar();
        SoldierEquipView* view =
            bar ? CastToSoldierEquipView(bar->FindChild(ManagementBar::kSoldierEquipView, TWindow::kUnlimitedDepth))
                : nullptr;
        if (bar && !view && !m_run.tabClicked)
        {
            if (TWindow* tab = bar->FindChild("equip", TWindow::kUnlimitedDepth))
                PushClickOnScreenRect(tab->GetScreenRectCopy());
            m_run.tabClicked = true;
            return;
        }
        if (!view)
            return;
        if (m_shownAt < 0)
            m_shownAt = frame;
        if (frame < m_shownAt + kFigureSettleFrames)
            return;
        // The pictures load behind the screen: the frame is read again until the figure shows them, and
        // the last reading stands should it never.
        m_run.state.clear();
        Read(*view);
        if (m_run.bodyMatching >= m_run.bodySamples * 4 / 5 && m_run.headMatching >= m_run.headSamples * 4 / 5 &&
            m_run.bodySamples > 0)
        {
            m_run.read = true;
            std::raise(SIGTERM);
        }
    }
    void Read(const SoldierEquipView& view)
    {
        const Soldier* soldier = view.GetSelectedSoldier();
        const TWindow* armour = view.FindChild("soldierarmour", TWindow::kUnlimitedDepth);
        const TWindow* head = view.FindChild("soldierface", TWindow::kUnlimitedDepth);
        if (!soldier || !soldier->carried.armour || !armour || !head)
        {
            m_run.state = "no soldier in armour, or no figure";
            return;
        }
        m_run.armour = soldier->carried.armour->name.CStr();
        GeoscapeRun frame;
        ReadScreen(frame);
        Sample(frame, *armour, std::string(soldier->GetArmourImageName().CStr()) + ".png", kBodyArea,
               m_run.bodySamples, m_run.bodyMatching);
        Sample(frame, *head, std::string(soldier->GetBodyImageName().CStr()) + ".png", kHeadArea,
               m_run.headSamples, m_run.headMatching);
    }
    void Sample(const GeoscapeRun& frame, const TWindow& layer, const std::string& file, const SampleArea& area,
                int32_t& samples, int32_t& matching)
    {
        std::vector<uint32_t> picture;
        int32_t width = 0;
        int32_t height = 0;
        if (!ReadPicture(file, picture, width, height))
        {
            m_run.state += "no picture " + file + "; ";
            return;
        }
        matching = PointsShowingPicture(frame, layer.GetScreenRectCopy(), picture, width, height, samples, area);
    }

    FigureRun& m_run;
    int m_shownAt = -1;
};

// The game on the bundled data: the equipment tab of a new campaign's base draws the first soldier's figure,
// his armour over the body and his head above it, in the frame read back.
TEST(GameProgramTest, TheEquipmentTabDrawsTheSoldiersFigureInHisArmour)
{
    const CampaignKeeper keeper;
    TempFolder home;
    FigureRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<FigureSteps>(home, base, run, kFigureFrameLimit, 1280, 800);
    InventoryCellScale = InventoryCellSizes{};

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.tabClicked) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_GE(run.bodyMatching, 0) << "the figure was never read: " << run.state;
    EXPECT_FALSE(run.armour.empty()) << run.state;
    ASSERT_GT(run.bodySamples, 0) << run.state;
    ASSERT_GT(run.headSamples, 0) << run.state;
    EXPECT_GE(run.bodyMatching, run.bodySamples * 4 / 5) << "the body shows the picture of " << run.armour;
    EXPECT_GE(run.headMatching, run.headSamples * 4 / 5) << "the head is drawn over the armour";
}

// --- a role's loadout and an aircraft seat on the soldier equipment tab ---

// What a run on the equipment tab saw of the soldier taken off the dropship: his kit after the loadout
// button, his aircraft after the choice in the aircraft list, and the dropship's seat strip before and after.
struct LoadoutRun
{
    Base* base = nullptr;
    Soldier* soldier = nullptr;
    std::string dropship;
    std::string loadoutWeapon;
    bool tabClicked = false;
    bool filtered = false;
    bool equipClicked = false;
    bool comboOpened = false;
    bool chosen = false;
    bool read = false;
    std::string rightHand;
    std::string aircraftAfter;
    int32_t seatsUsedBefore = -1;
    int32_t seatsUsedAfter = -1;
    // The dropship's seat icons, and of them those whose middle the frame shows filled.
    int32_t seatIcons = 0;
    int32_t filledBefore = -1;
    int32_t filledAfter = -1;
    std::string listed;
    std::string pixels;
    std::string state;
    int32_t messagesClosed = 0;
};

constexpr int kLoadoutFrameLimit = 400;
constexpr int kLoadoutStepGap = 4;
// A taken seat's picture is filled in the middle and drawn black; a free one is an outline.
constexpr uint32_t kFilledSeat = 0x000000u;

void PushGameKey(SDL_Keycode key, SDL_Scancode position, const char* text);

// The steps: a new campaign's first base with its starting squad, whose last soldier on the dropship leaves
// it with his kit back in the stores; on the equipment tab, through SDL clicks, the unassigned entry, the
// loadout's equip button, the aircraft list and the dropship's entry in it; the frame read before and after.
class LoadoutSteps
{
public:
    explicit LoadoutSteps(LoadoutRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (frame == 2)
            Recruit();
        if (!OpensNewCampaignBase(frame, *m_run.base) && frame > m_lastStep + kLoadoutStepGap)
            Step(frame);
        EndAtFrameLimit(frame, kLoadoutFrameLimit, m_run.state);
    }

private:
    void Recruit()
    {
        Base& base = *m_run.base;
        base.CreateStartingSquad();
        Airplane* dropship = base.airplanes.empty() ? nullptr : base.airplanes.front();
        Soldier* last = nullptr;
        for (Soldier* soldier : base.soldiers)
            if (dropship && soldier->aircraftName == dropship->GetName())
                last = soldier;
        const Loadout* loadout = last ? GetGameShell().game.corporation.FindLoadout(last->loadoutName) : nullptr;
        if (!loadout)
        {
            m_run.state = "no soldier with a role on the dropship";
            return;
        }
        dropship->RemoveSoldier(last);
        last->SetSquadNumber(-1);
        last->aircraftName = str();
        last->ReturnEquipmentToBase(&base);
        last->RefreshEquipmentLinks();
        m_run.soldier = last;
        m_run.dropship = dropship->GetName().CStr();
        m_run.loadoutWeapon = loadout->rightHand.CStr();
        m_run.seatsUsedBefore = dropship->seatsUsed;
    }
    static SoldierEquipView* View()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToSoldierEquipView(bar->FindChild(ManagementBar::kSoldierEquipView, TWindow::kUnlimitedDepth))
                   : nullptr;
    }
    void Click(const TWindow& window, int frame)
    {
        PushClickOnScreenRect(window.GetScreenRectCopy());
        m_lastStep = frame;
    }
    // The dropship's seat icons in the frame: how many there are and how many show a filled middle.
    int32_t FilledSeats(const SoldierEquipView& view)
    {
        GeoscapeRun frame;
        ReadScreen(frame);
        // The aircraft list has an entry of the same name: the slot is the assignment list's own.
        const TWindow* list = view.FindChild(str("assignmentlist"), TWindow::kUnlimitedDepth);
        const TWindow* slot = list ? list->FindChild(str(m_run.dropship.c_str()), 1) : nullptr;
        int32_t filled = 0;
        m_run.seatIcons = 0;
        const TWindow::TChildList none;
        for (const TWindow* seat : slot ? slot->GetChildren() : none)
        {
            const TRect rect = seat->GetScreenRectCopy();
            // Only the soldiers' seats: a vehicle's place is four seats wide.
            if (seat->GetName() != str("nohighlight") || rect.right - rect.left > rect.bottom - rect.top)
                continue;
            ++m_run.seatIcons;
            const TPoint middle = CentreOf(rect);
            if (middle.x < 0 || middle.y < 0 || middle.x >= frame.width || middle.y >= frame.height)
                continue;
            m_run.pixels += str::Format(" %06x", PixelAt(frame, middle.x, middle.y)).CStr();
            if (ColoursClose(PixelAt(frame, middle.x, middle.y), kFilledSeat))
                ++filled;
        }
        return filled;
    }
    void Step(int frame)
    {
        ManagementBar* bar = FindOpenManagementBar();
        SoldierEquipView* view = View();
        if (!m_run.soldier)
            return;
        // A role whose kit the stores cannot fill says so in a message box over the tab (the new base has no
        // scattergun for a rifleman): the player closes it and goes on.
        if (GetWindowManager()->GetTopModal()->GetName() == str("messagebox"))
        {
            PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, nullptr);
            m_lastStep = frame;
            ++m_run.messagesClosed;
            return;
        }
        if (bar && !view && !m_run.tabClicked)
        {
            if (TWindow* tab = bar->FindChild("equip", TWindow::kUnlimitedDepth))
                Click(*tab, frame);
            m_run.tabClicked = true;
        }
        else if (view && !m_run.filtered)
        {
            // The aircraft list has an entry of the same name: the slot is the assignment list's own.
            TWindow* list = view->FindChild(str("assignmentlist"), TWindow::kUnlimitedDepth);
            if (TWindow* unassigned = list ? list->FindChild(str("unassigned"), 1) : nullptr)
            {
                m_run.filledBefore = FilledSeats(*view);
                Click(*unassigned, frame);
                m_run.filtered = true;
            }
        }
        else if (view && !m_run.equipClicked && view->GetSelectedSoldier() != m_run.soldier)
        {
            const Soldier* shown = view->GetSelectedSoldier();
            m_run.listed = std::string("the list of ") + view->GetAssignmentFilter().CStr() + " shows " +
                           (shown ? shown->GetName().CStr() : "nobody");
        }
        else if (view && !m_run.equipClicked)
        {
            if (TWindow* equip = view->FindChild(str("equiploadoutbutton"), TWindow::kUnlimitedDepth))
                Click(*equip, frame);
            m_run.equipClicked = true;
        }
        else if (view && m_run.equipClicked && !m_run.comboOpened)
        {
            m_run.rightHand = m_run.soldier->carried.hand1 ? m_run.soldier->carried.hand1->name.CStr() : "";
            TWindow* combo = view->FindChild(str("assigncombo"), TWindow::kUnlimitedDepth);
            // A press on the shown entry opens the list.
            if (TWindow* label = combo ? combo->FindChild(str("textlabel"), TWindow::kUnlimitedDepth) : nullptr)
                Click(*label, frame);
            m_run.comboOpened = true;
        }
        else if (view && m_run.comboOpened && !m_run.chosen)
        {
            // The open list lies in the top window now; the entry is the combo box's own.
            auto* combo = dynamic_cast<ComboBox*>(view->FindChild(str("assigncombo"), TWindow::kUnlimitedDepth));
            ListControl* list = combo ? combo->GetList() : nullptr;
            TWindow* entry = list ? list->FindChild(str(m_run.dropship.c_str()), 1) : nullptr;
            m_run.listed = std::string(ComboBox::GetOpenComboBox() == combo ? "open" : "closed") +
                           (entry ? (entry->GetFlags() & TWindow::kFlagShown ? ", entry enabled" : ", entry disabled")
                                  : ", no entry");
            if (entry)
                Click(*entry, frame);
            m_run.chosen = true;
        }
        else if (view && m_run.chosen && !m_run.read)
        {
            m_run.read = true;
            m_run.aircraftAfter = m_run.soldier->aircraftName.CStr();
            if (const Airplane* dropship = m_run.base->FindAirplane(str(m_run.dropship.c_str())))
                m_run.seatsUsedAfter = dropship->seatsUsed;
            m_run.filledAfter = FilledSeats(*view);
            std::raise(SIGTERM);
        }
    }

    LoadoutRun& m_run;
    int m_lastStep = 0;
};

TEST(GameProgramTest, ARolesLoadoutAndADropshipSeatAreChosenOnTheEquipmentTabWithTheMouse)
{
    const CampaignKeeper keeper;
    TempFolder home;
    LoadoutRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<LoadoutSteps>(home, base, run, kLoadoutFrameLimit, 1280, 800);
    InventoryCellScale = InventoryCellSizes{};

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_NE(run.soldier, nullptr) << run.state;
    ASSERT_TRUE(run.tabClicked) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.filtered) << run.state;
    ASSERT_TRUE(run.equipClicked) << run.state << ", " << run.listed << ": the soldier off the dropship was never shown";
    EXPECT_EQ(run.rightHand, run.loadoutWeapon) << "the loadout's weapon came back from the stores";
    ASSERT_TRUE(run.read) << run.state;
    EXPECT_EQ(run.aircraftAfter, run.dropship) << run.listed << ", message boxes closed: " << run.messagesClosed;
    EXPECT_EQ(run.seatsUsedAfter, run.seatsUsedBefore + 1);
    ASSERT_GT(run.seatIcons, 0);
    EXPECT_LT(run.filledBefore, run.seatIcons) << "a free seat was drawn before";
    EXPECT_EQ(run.filledAfter, run.filledBefore + 1) << "the frame shows one more seat taken:" << run.pixels;
}

// --- selling on the stores tab of the management screen ---

// What a run on the stores tab saw: the frames before and after the sale, the funds and stock around it and
// the places of the sale half's funds text and of the sold item's row.
struct StoresRun
{
    Base* base = nullptr;
    bool tabOpened = false;
    bool marked = false;
    bool confirmed = false;
    bool sold = false;
    int32_t price = 0;
    int32_t stockBefore = 0;
    int32_t stockAfter = 0;
    int32_t fundsBefore = 0;
    int32_t fundsAfter = 0;
    std::string fundsTextBefore;
    std::string fundsTextAfter;
    std::string quantityText;
    TRect fundsRect;
    TRect rowRect;
    GeoscapeRun before;
    GeoscapeRun after;
    std::string state;
};

constexpr int kStoresFrameLimit = 300;
constexpr int kStoresClickGap = 4;
constexpr char kSoldItem[] = "item.alloys";
constexpr int32_t kSoldStock = 5;

// The steps: a new campaign's first base with alloys in its stores, opened from the geoscape; clicks through
// SDL on the stores tab, on the alloys row's "+" and on the sale half's confirm button; the frame read back.
class StoresSteps
{
public:
    explicit StoresSteps(StoresRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (frame == 1)
        {
            if (StartGeoscapeCampaign(m_run.base))
            {
                m_run.base->SetupStartingBase();
                m_run.base->AddItems(SoldItem(), kSoldStock);
            }
        }
        else if (frame == 2)
        {
            if (NavigationBar* bar = FindNavigationBar())
                bar->OpenBase(m_run.base->name);
        }
        else if (frame > m_lastClick + kStoresClickGap)
            Step(frame);
        if (FrameLimitReached(frame, kStoresFrameLimit))
        {
            m_run.state = std::string("top window ") + GetWindowManager()->GetTopModal()->GetName().CStr();
            std::raise(SIGTERM);
        }
    }

private:
    static const Item* SoldItem() { return GetGameShell().game.FindItem(kSoldItem); }
    static StoreView* View()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToStoreView(bar->FindChild(StoreView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
    }
    static TWindow* Find(const TWindow& root, const char* name)
    {
        return root.FindChild(name, TWindow::kUnlimitedDepth);
    }
    static std::string TextOf(const TWindow* window)
    {
        return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<const TText*>(window)->GetText().CStr()
                                                               : "";
    }
    void Click(const TWindow& window, int frame)
    {
        PushClickOnScreenRect(window.GetScreenRectCopy());
        m_lastClick = frame;
    }
    void Read(StoreView& view, GeoscapeRun& screen, std::string& fundsText)
    {
        ReadScreen(screen);
        TWindow* sale = Find(view, "saleview");
        TWindow* funds = sale ? Find(*sale, "currfundslabel") : nullptr;
        fundsText = TextOf(funds);
        if (funds)
            m_run.fundsRect = funds->GetScreenRectCopy();
    }
    void Step(int frame)
    {
        ManagementBar* bar = FindOpenManagementBar();
        StoreView* view = View();
        ListControl* list = view ? CastToListControl(Find(*view, "sourceitems")) : nullptr;
        TWindow* row = list ? list->FindChild(kSoldItem, 1) : nullptr;
        if (bar && !view && !m_run.tabOpened)
        {
            if (TWindow* tab = Find(*bar, "store"))
                Click(*tab, frame);
            m_run.tabOpened = true;
        }
        else if (row && !m_run.marked)
        {
            if (TWindow* add = row->FindChild("addSell", 1))
            {
                m_run.price = SoldItem()->sellValue;
                m_run.stockBefore = m_run.base->GetItemCount(SoldItem());
                m_run.fundsBefore = GetGameShell().game.corporation.funds;
                Read(*view, m_run.before, m_run.fundsTextBefore);
                Click(*add, frame);
                m_run.marked = true;
            }
        }
        else if (row && !m_run.confirmed && view->GetSaleAmount(SoldItem()) == 1)
        {
            if (TWindow* confirm = Find(*Find(*view, "saleview"), "confirmbtn"))
                Click(*confirm, frame);
            m_run.confirmed = true;
        }
        else if (view && m_run.confirmed && !m_run.sold && m_run.base->GetItemCount(SoldItem()) < m_run.stockBefore)
        {
            m_run.sold = true;
            m_soldAt = frame;
        }
        else if (view && m_run.sold && frame >= m_soldAt + 10)
        {
            Read(*view, m_run.after, m_run.fundsTextAfter);
            m_run.fundsAfter = GetGameShell().game.corporation.funds;
            m_run.stockAfter = m_run.base->GetItemCount(SoldItem());
            if (row)
            {
                m_run.rowRect = row->GetScreenRectCopy();
                m_run.quantityText = TextOf(row->FindChild("itemQuantity", 1));
            }
            std::raise(SIGTERM);
        }
    }

    StoresRun& m_run;
    int m_lastClick = 0;
    int m_soldAt = -1;
};

// The game on the bundled data: on the stores tab of a new campaign's base, a click through SDL on the "+" of
// the alloys and one on the confirm button sell one unit; the funds in the sale half and the row's stock are
// drawn anew with the changed values.
TEST(GameProgramTest, TheStoresTabSellsAClickedItemAndShowsTheFundsAndStockChanged)
{
    const CampaignKeeper keeper;
    TempFolder home;
    StoresRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<StoresSteps>(home, base, run, kStoresFrameLimit, 1280, 800);

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.tabOpened) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.marked) << run.state << ": no alloys row";
    ASSERT_TRUE(run.confirmed) << run.state;
    ASSERT_TRUE(run.sold) << run.state;
    EXPECT_GT(run.price, 0);
    EXPECT_EQ(run.stockAfter, run.stockBefore - 1);
    EXPECT_EQ(run.fundsAfter, run.fundsBefore + run.price);
    EXPECT_NE(run.fundsTextAfter, run.fundsTextBefore);
    EXPECT_EQ(run.quantityText, std::to_string(run.stockAfter));
    ASSERT_EQ(run.after.pixels.size(), static_cast<size_t>(run.after.width) * static_cast<size_t>(run.after.height));
    ASSERT_GT(run.fundsRect.right, run.fundsRect.left);
    EXPECT_GT(ChangedPixelsIn(run.before, run.after, run.fundsRect), 10) << "the funds are drawn anew";
    ASSERT_GT(run.rowRect.right, run.rowRect.left);
    EXPECT_GT(ChangedPixelsIn(run.before, run.after, run.rowRect), 10) << "the row's stock is drawn anew";
}


// --- saving from the pause menu and loading that save ---

// What a run that saves and loads saw, step by step, and what the saved file holds.
struct SaveLoadRun
{
    bool pauseMenuOpened = false;
    bool saveWindowOpened = false;
    bool saved = false;
    bool loadWindowOpened = false;
    bool rowClicked = false;
    bool loaded = false;
    std::string headerName;
    std::string state;
};

constexpr int kSaveLoadFrameLimit = 400;
// Frames between two steps, for the events pushed to be handled and the windows they open to be built.
constexpr int kSaveLoadStepGap = 4;
constexpr int32_t kSavedFunds = 654321;
constexpr int32_t kSpentFunds = 12;
constexpr char kTypedSaveName[] = "Headless run";

// A key of the game's window pressed and released through SDL.
void PushGameKey(SDL_Keycode key, SDL_Scancode position, const char* text = nullptr)
{
    PushSdlKey(SDL_GL_GetCurrentWindow(), key, position, text);
}

// A text typed into the game's window key by key through SDL, then Enter.
void TypeIntoGameAndEnter(const char* typed)
{
    for (const char* letter = typed; *letter; ++letter)
    {
        const char text[] = {*letter, 0};
        PushGameKey(SDL_Keycode(std::tolower(*letter)), SDL_SCANCODE_UNKNOWN, text);
    }
    PushGameKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
}

// The steps: a new campaign on the geoscape; Escape opens the pause menu, its "save" the save window, a click
// on the name edit, the typed name and Enter save the campaign; the funds are spent, Escape and "load" open
// the load window, the save's row and "load" are clicked, and the campaign has its saved funds again.
class SaveLoadSteps
{
public:
    SaveLoadSteps(SaveLoadRun& run, Base* base) : m_run(run), m_base(base) {}

    void AfterFrame(int frame)
    {
        if (frame == 1)
        {
            StartGeoscapeCampaign(m_base);
            // Escape opens no pause menu while the shell counts a notice as open; a test before this one in
            // the program may have left it so.
            GetGameShell().dialogOpen = false;
            GetGameShell().game.corporation.funds = kSavedFunds;
            m_next = frame + kSaveLoadStepGap;
        }
        else if (frame >= m_next)
            Step(frame);
        if (FrameLimitReached(frame, kSaveLoadFrameLimit))
        {
            const GameShell& shell = GetGameShell();
            m_run.state = std::string("top window ") + Top() + (shell.dialogOpen ? ", a notice open" : "") +
                          (IsNavigationBarVisible() ? "" : ", no navigation bar");
            std::raise(SIGTERM);
        }
    }

private:
    static std::string Top() { return GetWindowManager()->GetTopModal()->GetName().CStr(); }
    void Click(const char* name)
    {
        if (TWindow* window = FindInTop(name))
            PushClickOnScreenRect(window->GetScreenRectCopy());
    }
    void Step(int frame)
    {
        m_next = frame + kSaveLoadStepGap;
        const std::string top = Top();
        const bool saveExists = std::filesystem::exists(std::string(GetSaveFolder().CStr()) + kTypedSaveName + ".sav");
        if (!m_run.pauseMenuOpened && top != "pausemenu")
            PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        else if (!m_run.saveWindowOpened && top == "pausemenu")
        {
            m_run.pauseMenuOpened = true;
            Click("save");
        }
        else if (!m_run.saveWindowOpened && top == "saveload")
        {
            m_run.saveWindowOpened = true;
            Click("savename");
        }
        else if (m_run.saveWindowOpened && !m_typed)
        {
            m_typed = true;
            TypeIntoGameAndEnter(kTypedSaveName);
        }
        else if (m_typed && !m_run.saved && saveExists && top != "saveload" && top != "pausemenu")
        {
            m_run.saved = true;
            SaveFile header;
            if (header.OpenForReading(GetSaveFolder() + kTypedSaveName + ".sav"))
                m_run.headerName = header.saveName.CStr();
            GetGameShell().game.corporation.funds = kSpentFunds;
            PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        }
        else if (m_run.saved && !m_run.loadWindowOpened && top == "pausemenu")
            Click("load");
        else if (m_run.saved && !m_run.rowClicked && top == "saveload")
        {
            m_run.loadWindowOpened = true;
            m_run.rowClicked = true;
            Click((std::string(kTypedSaveName) + ".sav").c_str());
        }
        else if (m_run.rowClicked && !m_loadClicked && top == "saveload")
        {
            m_loadClicked = true;
            Click("load");
        }
        else if (m_loadClicked && top != "saveload" && top != "pausemenu")
        {
            m_run.loaded = GetGameShell().game.corporation.funds == kSavedFunds;
            m_run.state = std::string("top window ") + top;
            std::raise(SIGTERM);
        }
    }

    SaveLoadRun& m_run;
    Base* m_base;
    int m_next = 0;
    bool m_typed = false;
    bool m_loadClicked = false;
};

// The game on the bundled data: in a running campaign the pause menu saves under a name typed through SDL,
// and the load window opened from the pause menu loads that save back.
TEST(GameProgramTest, ThePauseMenuSavesUnderATypedNameAndItsLoadWindowLoadsThatSave)
{
    const CampaignKeeper keeper;
    TempFolder home;
    SaveLoadRun run;
    // The campaign owns its base: loading frees the bases it replaces.
    SaveLoadSteps steps(run, new Base(TPoint(2000, 1000), "Base.Saved", "NA"));
    const GameRun game = RunGameWithSteps(
        home.Path(), [&](int frame) { steps.AfterFrame(frame); }, kSaveLoadFrameLimit, 1280, 800);
    Game& campaign = GetGameShell().game;
    for (Base* base : campaign.corporation.bases)
        delete base;
    campaign.corporation.bases.clear();

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.pauseMenuOpened) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.saveWindowOpened) << run.state;
    ASSERT_TRUE(run.saved) << run.state << "\n" << ReadLog(home.Path());
    EXPECT_EQ(run.headerName, kTypedSaveName);
    ASSERT_TRUE(run.loadWindowOpened) << run.state;
    EXPECT_TRUE(run.loaded) << run.state << "\n" << ReadLog(home.Path());
}

// --- from the main menu to a new campaign, saved and loaded back ---

// What a run from the main menu through a new campaign to its save loaded back saw: the menu's frame read
// back at rest, the clipboard's place on it, the choices made, the first base, what the save held, and where
// the run got to with the windows it passed.
struct NewCampaignRun
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> menuPixels;
    TRect clipboardRect;
    bool veteranChosen = false;
    std::string afterStart;
    bool placingBase = false;
    std::string baseName;
    int32_t difficulty = -1;
    std::string headerName;
    int32_t savedFunds = -1;
    size_t basesAtMenu = 0;
    std::string loadedBaseName;
    int32_t loadedFunds = -1;
    int32_t loadedDifficulty = -1;
    std::string stoppedAt = "the menu";
    std::string topWindows;
};

constexpr int kNewCampaignFrameLimit = 1500;
constexpr char kNewCampaignSaveName[] = "First base";

// A screen point over a region's land of the Earth view as it shows the map now, searched from the middle of
// its lower two thirds (the bar lies over the top); false when the view shows no land there.
bool LandOnScreen(EarthView& view, TPoint& point)
{
    const TRect screen = view.GetScreenRectCopy();
    const int32_t width = screen.right - screen.left;
    const int32_t height = screen.bottom - screen.top;
    constexpr int32_t kSteps = 12;
    for (int32_t ring = 0; ring < kSteps; ++ring)
        for (int32_t dy = -ring; dy <= ring; ++dy)
            for (int32_t dx = -ring; dx <= ring; ++dx)
            {
                const TPoint at(screen.left + width / 2 + dx * width / (2 * kSteps + 2),
                                screen.top + height * 2 / 3 + dy * height / (3 * kSteps + 3));
                // The view maps its own pixels, not the screen's.
                TPoint inView = at;
                view.ScreenToClient(inView);
                if (FindRegionAtMapPoint(view, view.ScreenToMap(inView)) >= 0)
                {
                    point = at;
                    return true;
                }
            }
    return false;
}

// The player's way through real clicks and keys: New Game, the veteran difficulty, Start, the first base
// notice's OK, a click on land, a name and OK; on the geoscape Escape, "save", a typed name and Enter; Escape
// and "quit" back to the main menu; there "loadgame", the save's row and "load".
// Frames after a click on land without the naming dialog before the base is placed again.
constexpr int kPlaceRetryFrames = 30;

class NewCampaignSteps
{
public:
    explicit NewCampaignSteps(NewCampaignRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (FrameLimitReached(frame, kNewCampaignFrameLimit))
            std::raise(SIGTERM);
        MainMenu* menu = FindTopMainMenu();
        TWindowManager* manager = GetWindowManager();
        const std::string top = manager->GetTopModal() ? manager->GetTopModal()->GetName().CStr() : "";
        if (top != m_lastTop)
            m_run.topWindows += (m_run.topWindows.empty() ? "" : ", ") + top;
        m_lastTop = top;
        const std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
        if (m_step == Step::Menu && menu && !menu->IsScrolling() && frame > 2)
        {
            ReadMenu(*menu);
            Click(menu, "newgame");
            Next(Step::Difficulty, "the difficulty dialog");
        }
        else if (m_step == Step::Difficulty && menu && !menu->IsScrolling() && Find(menu, "diffselectorwnd"))
        {
            Click(menu, "veteran");
            Next(Step::Start, "the veteran choice");
        }
        else if (m_step == Step::Start && menu && IsToggled(menu, "veteran"))
        {
            m_run.veteranChosen = true;
            Click(menu, "startgame");
            Next(Step::FirstBaseNotice, "the first base notice");
        }
        else if (m_step == Step::FirstBaseNotice && top == "initialbase")
        {
            m_run.afterStart = top;
            m_run.difficulty = GetGameShell().game.difficulty;
            Click(manager->GetTopModal(), "initialbaseok");
            Next(Step::Place, "placing the base");
        }
        // The map may still be loading behind the Earth view's text, which takes no click.
        else if (m_step == Step::Place && top != "initialbase" && FindEarthView() &&
                 FindEarthView()->IsMapLoaded())
        {
            EarthView* view = FindEarthView();
            m_run.placingBase = view->IsBuildBaseMode();
            TPoint land;
            if (m_run.placingBase && LandOnScreen(*view, land))
            {
                PushSdlClick(SDL_GL_GetCurrentWindow(), WindowPointOf(land));
                Next(Step::Name, "the base's name");
                m_clickedAt = frame;
            }
        }
        else if (m_step == Step::Name && top != "enterbasenamedlg" && frame > m_clickedAt + kPlaceRetryFrames)
        {
            // The map was still turning to its start when the click came (a slow machine draws few frames
            // a second): land is looked for again and clicked anew.
            Next(Step::Place, "placing the base");
        }
        else if (m_step == Step::Name && top == "enterbasenamedlg")
        {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            std::strcpy(text.text.text, "Nord");
            PushSdlEvent(text);
            Next(Step::Confirm, "the name's OK");
        }
        else if (m_step == Step::Confirm && top == "enterbasenamedlg")
        {
            Click(manager->GetTopModal(), "enterbasenameok");
            Next(Step::Built, "the base");
        }
        else if (m_step == Step::Built && !bases.empty())
        {
            m_run.baseName = bases.front()->name.CStr();
            Next(Step::PauseMenu, "the pause menu", frame);
        }
        else if (frame < m_next)
            return;
        else if (m_step == Step::PauseMenu && top != "pausemenu")
        {
            // Escape is made again until no notice holds it back.
            PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            m_next = frame + kSaveLoadStepGap;
        }
        else if (m_step == Step::PauseMenu)
        {
            Click(manager->GetTopModal(), "save");
            Next(Step::SaveWindow, "the save window", frame);
        }
        else if (m_step == Step::SaveWindow && top == "saveload")
        {
            Click(manager->GetTopModal(), "savename");
            Next(Step::TypeName, "the typed save name", frame);
        }
        else if (m_step == Step::TypeName)
        {
            m_run.savedFunds = GetGameShell().game.corporation.funds;
            TypeIntoGameAndEnter(kNewCampaignSaveName);
            Next(Step::Saved, "the save", frame);
        }
        else if (m_step == Step::Saved && top != "saveload" && top != "pausemenu")
        {
            SaveFile header;
            if (header.OpenForReading(GetSaveFolder() + kNewCampaignSaveName + ".sav"))
                m_run.headerName = header.saveName.CStr();
            PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            Next(Step::Quit, "the pause menu's quit", frame);
        }
        else if (m_step == Step::Quit && top == "pausemenu")
        {
            Click(manager->GetTopModal(), "quit");
            Next(Step::MenuAgain, "the main menu again", frame);
        }
        else if (m_step == Step::MenuAgain && menu && !menu->IsScrolling())
        {
            m_run.basesAtMenu = bases.size();
            Click(menu, "loadgame");
            Next(Step::LoadWindow, "the main menu's load window", frame);
        }
        else if (m_step == Step::LoadWindow && menu && !menu->IsScrolling() && Find(menu, "saveloadwindowmm"))
        {
            Click(menu, (std::string(kNewCampaignSaveName) + ".sav").c_str());
            Next(Step::Load, "the load button", frame);
        }
        else if (m_step == Step::Load && menu)
        {
            Click(menu, "load");
            Next(Step::Loaded, "the loaded campaign", frame);
        }
        else if (m_step == Step::Loaded && !menu && !bases.empty())
        {
            m_run.loadedBaseName = bases.front()->name.CStr();
            m_run.loadedFunds = GetGameShell().game.corporation.funds;
            m_run.loadedDifficulty = GetGameShell().game.difficulty;
            m_quietFrom = std::chrono::steady_clock::now();
            Next(Step::Quiet, "the end");
        }
        // The dialogs' one-shot sounds end before the run does: a sound still playing at the quit is not
        // let go.
        else if (m_step == Step::Quiet && std::chrono::steady_clock::now() - m_quietFrom > kSoundsEnd)
            std::raise(SIGTERM);
    }

private:
    enum class Step
    {
        Menu,
        Difficulty,
        Start,
        FirstBaseNotice,
        Place,
        Name,
        Confirm,
        Built,
        PauseMenu,
        SaveWindow,
        TypeName,
        Saved,
        Quit,
        MenuAgain,
        LoadWindow,
        Load,
        Loaded,
        Quiet,
    };
    static constexpr auto kSoundsEnd = std::chrono::seconds(4);

    // The next step, waited for from now on; taken no earlier than a few frames after the given one, so
    // that the events pushed are handled and the windows they open are built.
    void Next(Step step, const char* waitingFor, int frame = 0)
    {
        m_step = step;
        m_run.stoppedAt = waitingFor;
        m_next = frame + kSaveLoadStepGap;
    }
    static TWindow* Find(TWindow* root, const char* name)
    {
        return root ? root->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
    }
    static bool IsToggled(TWindow* root, const char* name)
    {
        auto* button = dynamic_cast<TButton*>(Find(root, name));
        return button && button->IsToggled();
    }
    static void Click(TWindow* root, const char* name)
    {
        if (TWindow* window = Find(root, name))
            PushClickOnScreenRect(window->GetScreenRectCopy());
    }
    void ReadMenu(MainMenu& menu)
    {
        const TRect screen = GetWindowManager()->GetRootRect();
        m_run.width = screen.right - screen.left;
        m_run.height = screen.bottom - screen.top;
        TRenderer::GetDevice()->ReadPixels(TRect(0, 0, m_run.width, m_run.height), m_run.menuPixels);
        if (TWindow* clipboard = Find(&menu, "clipboard"))
            m_run.clipboardRect = clipboard->GetScreenRectCopy();
    }

    NewCampaignRun& m_run;
    Step m_step = Step::Menu;
    int m_next = 0;
    int m_clickedAt = 0;
    std::string m_lastTop;
    std::chrono::steady_clock::time_point m_quietFrom;
};

// Loop screens: the green text of the console loops.
bool IsLoopGreen(uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return g > 150 && r < 140 && b < 190;
}

// The game on the bundled data, from its main menu through real clicks and keys: a new veteran campaign
// whose first base is placed and named, saved from the pause menu under a typed name, left for the main
// menu, and loaded back from the main menu's load window.
TEST(GameProgramTest, ANewCampaignFromTheMainMenuIsSavedFromThePauseMenuAndLoadedFromTheMainMenu)
{
    const CampaignKeeper keeper;
    TempFolder home;
    NewCampaignRun run;
    NewCampaignSteps steps(run);
    const GameRun game = RunGameWithSteps(
        home.Path(), [&](int frame) { steps.AfterFrame(frame); }, kNewCampaignFrameLimit, kFallbackStartWidth,
        kFallbackStartHeight);
    std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
    for (Base* base : bases)
        delete base;
    bases.clear();
    const std::string where = "stopped at " + run.stoppedAt + " after the windows " + run.topWindows;

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_FALSE(run.menuPixels.empty());
    ASSERT_GT(run.clipboardRect.right, run.clipboardRect.left);
    // The room's picture fills the screen: the console loops play left of the clipboard, the Earth's blue
    // fills the bottom beside it, and the clipboard's dark panel lies in the middle.
    GeoscapeRun frame;
    frame.width = run.width;
    frame.height = run.height;
    frame.pixels = run.menuPixels;
    const TRect leftOfClipboard(0, 0, run.clipboardRect.left, run.height / 2);
    const int32_t leftArea = (leftOfClipboard.right - leftOfClipboard.left) * (leftOfClipboard.bottom - leftOfClipboard.top);
    EXPECT_GT(CountIn(frame, leftOfClipboard, IsLoopGreen), leftArea / 50);
    const TRect bottom(0, run.height * 3 / 4, run.width, run.height);
    const auto earthBlue = [](uint32_t p)
    {
        const uint8_t bgra[] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)};
        return IsEarthBlue(bgra);
    };
    EXPECT_GT(CountIn(frame, bottom, earthBlue), run.width * (run.height / 4) / 2);

    EXPECT_TRUE(run.veteranChosen) << where;
    EXPECT_EQ(run.afterStart, "initialbase") << where;
    EXPECT_EQ(run.difficulty, Game::kDifficultyVeteran);
    EXPECT_TRUE(run.placingBase) << where;
    ASSERT_EQ(run.baseName, "Nord") << where << "\n" << ReadLog(home.Path());
    EXPECT_EQ(run.headerName, kNewCampaignSaveName) << where;
    EXPECT_EQ(run.basesAtMenu, 0u) << "quitting ends the campaign";
    EXPECT_EQ(run.loadedBaseName, "Nord") << where << "\n" << ReadLog(home.Path());
    EXPECT_EQ(run.loadedFunds, run.savedFunds);
    EXPECT_EQ(run.loadedDifficulty, Game::kDifficultyVeteran);
}

// --- the geoscape behind the main menu ---

// A run that goes on until its steps end it or the time-out passes.
constexpr int kUntilDone = 1000000;

bool IsPastDeadline(std::chrono::steady_clock::time_point deadline, std::string& state, const char* waitingFor)
{
    if (std::chrono::steady_clock::now() < deadline)
        return false;
    state = std::string("still waiting for ") + waitingFor;
    std::raise(SIGTERM);
    return true;
}

// What a start left alone saw: whether the geoscape's bar existed at the main menu's first full frame, and
// where the geoscape was once it was ready.
struct MenuFirstRun
{
    bool menuShown = false;
    bool barAtFirstMenuFrame = true;
    bool ready = false;
    std::string topWhenReady;
    bool barInsideMenu = true;
    bool barInScreen = false;
    std::string state;
};

// The game starts on the main menu without waiting for the geoscape, whose pictures and map load behind
// it; once they are in, the geoscape is built beneath the menu, which stays on top.
TEST(GameProgramTest, TheMainMenuShowsWhileTheGeoscapeLoadsAndTheGeoscapeIsReadyBehindIt)
{
    TempFolder home;
    MenuFirstRun run;
    const auto deadline = std::chrono::steady_clock::now() + kFrameTimeout;
    const GameRun game = RunGameWithSteps(
        home.Path(),
        [&](int)
        {
            TModalWindow* top = GetWindowManager()->GetTopModal();
            if (!run.menuShown)
            {
                run.menuShown = top && top->GetName() == str("mainmenu") && ArePicturesIn(*top);
                if (run.menuShown)
                    run.barAtFirstMenuFrame = FindNavigationBar() != nullptr;
                IsPastDeadline(deadline, run.state, "the main menu");
                return;
            }
            if (!GetGameShell().geoscapeLoad.IsReady())
            {
                IsPastDeadline(deadline, run.state, "the geoscape");
                return;
            }
            run.ready = true;
            run.topWhenReady = top ? top->GetName().CStr() : "";
            run.barInsideMenu = top && top->FindChild(NavigationBar::kWindowName, TWindow::kUnlimitedDepth);
            run.barInScreen = FindNavigationBar() != nullptr;
            std::raise(SIGTERM);
        },
        kUntilDone, kFallbackStartWidth, kFallbackStartHeight);

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.menuShown) << run.state;
    EXPECT_FALSE(run.barAtFirstMenuFrame) << "the menu came before the geoscape's screen";
    ASSERT_TRUE(run.ready) << run.state << "\n" << ReadLog(home.Path());
    EXPECT_EQ(run.topWhenReady, "mainmenu");
    EXPECT_TRUE(run.barInScreen);
    EXPECT_FALSE(run.barInsideMenu);
}

// What a new campaign started at once saw of the geoscape.
struct EarlyStartRun
{
    bool newGameClicked = false;
    bool startClicked = false;
    bool readyAtStart = true;
    bool geoscapeShown = false;
    bool viewMade = false;
    bool mapIn = false;
    bool readyAfter = false;
    std::string state;
};

// New Game at the first chance, before the geoscape has loaded: the start waits only for what the geoscape's
// screen needs, the geoscape comes up under the campaign's first notices, and its map follows.
TEST(GameProgramTest, ANewGameStartedBeforeTheGeoscapeIsInShowsTheGeoscapeAndItsMapFollows)
{
    const CampaignKeeper keeper;
    TempFolder home;
    EarlyStartRun run;
    const auto deadline = std::chrono::steady_clock::now() + kFrameTimeout;
    // A click is handled, and the windows it opens built, before the next step.
    int nextStep = 0;
    const GameRun game = RunGameWithSteps(
        home.Path(),
        [&](int frame)
        {
            if (IsPastDeadline(deadline, run.state, "the steps") || frame < nextStep)
                return;
            MainMenu* menu = FindTopMainMenu();
            TWindow* start = menu ? menu->FindChild("startgame", TWindow::kUnlimitedDepth) : nullptr;
            // The menu takes clicks from its third frame on.
            if (!run.newGameClicked && menu && !menu->IsScrolling() && frame > 2)
            {
                if (TWindow* newGame = menu->FindChild("newgame", TWindow::kUnlimitedDepth))
                    PushClickOnScreenRect(newGame->GetScreenRectCopy());
                run.newGameClicked = true;
                nextStep = frame + kSaveLoadStepGap;
            }
            else if (run.newGameClicked && !run.startClicked && start && !menu->IsScrolling())
            {
                run.readyAtStart = GetGameShell().geoscapeLoad.IsReady();
                PushClickOnScreenRect(start->GetScreenRectCopy());
                run.startClicked = true;
                nextStep = frame + kSaveLoadStepGap;
            }
            else if (run.startClicked && !run.geoscapeShown && IsNavigationBarVisible())
            {
                run.geoscapeShown = true;
                run.viewMade = FindEarthView() != nullptr;
            }
            else if (run.viewMade && FindEarthView()->IsMapLoaded())
            {
                run.mapIn = true;
                run.readyAfter = GetGameShell().geoscapeLoad.IsReady();
                std::raise(SIGTERM);
            }
        },
        kUntilDone, kFallbackStartWidth, kFallbackStartHeight);
    for (Base* base : GetGameShell().game.corporation.bases)
        delete base;
    GetGameShell().game.corporation.bases.clear();

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.startClicked) << run.state;
    EXPECT_FALSE(run.readyAtStart) << "the start came before the geoscape was in";
    ASSERT_TRUE(run.geoscapeShown) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.viewMade);
    EXPECT_TRUE(run.mapIn) << run.state;
    EXPECT_TRUE(run.readyAfter);
}

// --- the role editor ---

// What a run that made a role in the role editor saw: the organisation's roles before and after, and the
// new role's row in the frame read back (its picture sampled over its button, white text over its name).
struct RoleEditorRun
{
    Base* base = nullptr;
    bool tabClicked = false;
    bool editorClicked = false;
    bool addClicked = false;
    bool chooserConfirmed = false;
    bool nameTyped = false;
    bool read = false;
    size_t rolesBefore = 0;
    size_t rolesAfter = 0;
    std::string newName;
    std::string newPicture;
    std::string rowText;
    int32_t pictureSamples = 0;
    int32_t pictureMatching = -1;
    int32_t brightInName = 0;
    std::string state;
};

constexpr int kRoleEditorFrameLimit = 500;
// Frames between two steps, for the events pushed to be handled and the windows they open to be built.
constexpr int kRoleEditorStepGap = 4;
constexpr char kTypedRoleName[] = "Medic";
// The suggested name is erased with more presses than it has letters.
constexpr int kRoleNameErasures = 12;
// The middle of a role picture, which its shape covers.
constexpr SampleArea kRolePictureArea{0.35, 0.65, 0.35, 0.65};

// The steps: a new campaign's first base with its starting squad, opened from the geoscape; through SDL the
// equipment tab, the screen's roles button, the picture of the editor's row that adds a role, the picture
// chooser's "ok", a click on the name dialog's edit, the suggested name erased and the new one typed with
// Enter; a few frames later the frame is read back over the new role's row.
class RoleEditorSteps
{
public:
    explicit RoleEditorSteps(RoleEditorRun& run) : m_run(run) {}

    void AfterFrame(int frame)
    {
        if (frame == 2)
            m_run.base->CreateStartingSquad();
        if (!OpensNewCampaignBase(frame, *m_run.base) && !m_run.read && frame >= m_lastStep + kRoleEditorStepGap)
            Step(frame);
        EndAtFrameLimit(frame, kRoleEditorFrameLimit, m_run.state);
    }

private:
    void Step(int frame)
    {
        const TModalWindow* modal = GetWindowManager()->GetTopModal();
        const std::string top = modal ? modal->GetName().CStr() : "";
        ManagementBar* bar = FindOpenManagementBar();
        SoldierEquipView* view =
            bar ? CastToSoldierEquipView(bar->FindChild(ManagementBar::kSoldierEquipView, TWindow::kUnlimitedDepth))
                : nullptr;
        if (top == "roleeditor" && !m_run.addClicked)
        {
            m_run.rolesBefore = GetGameShell().game.corporation.loadouts.size();
            TWindow* row = FindInTop("addNewRole");
            if (TWindow* picture = row ? row->FindChild(str::Format("button%zu", m_run.rolesBefore + 1),
                                                         TWindow::kUnlimitedDepth)
                                       : nullptr)
                Clicked(*picture, frame);
            m_run.addClicked = true;
        }
        else if (top == "roleeditor" && m_run.nameTyped)
            Read();
        else if (top == "changeroleimagedlg" && !m_run.chooserConfirmed)
        {
            if (TWindow* ok = FindInTop("ok"))
                Clicked(*ok, frame);
            m_run.chooserConfirmed = true;
        }
        else if (top == "enterrolenamedlg" && !m_run.nameTyped)
            TypeName(frame);
        else if (bar && !view && !m_run.tabClicked)
        {
            if (TWindow* tab = bar->FindChild("equip", TWindow::kUnlimitedDepth))
                Clicked(*tab, frame);
            m_run.tabClicked = true;
        }
        else if (view && !m_run.editorClicked)
        {
            if (TWindow* roles = view->FindChild("changeloadoutbutton", TWindow::kUnlimitedDepth))
                Clicked(*roles, frame);
            m_run.editorClicked = true;
        }
    }
    void Clicked(const TWindow& window, int frame)
    {
        PushClickOnScreenRect(window.GetScreenRectCopy());
        m_lastStep = frame;
    }
    void TypeName(int frame)
    {
        TWindow* edit = FindInTop("rolenameeditfield");
        if (!edit)
            return;
        Clicked(*edit, frame);
        for (int press = 0; press < kRoleNameErasures; ++press)
            PushGameKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        TypeIntoGameAndEnter(kTypedRoleName);
        // The pointer leaves the editor, whose rows would show their hover pictures under it.
        PushSdlMotion(SDL_GL_GetCurrentWindow(), TPoint(1, 1), false);
        m_run.nameTyped = true;
    }
    void Read()
    {
        m_run.read = true;
        const std::vector<Loadout>& roles = GetGameShell().game.corporation.loadouts;
        const TWindow* label = FindInTop(str::Format("label%zu", m_run.rolesBefore + 1).CStr());
        const TWindow* picture = FindInTop(str::Format("button%zu", m_run.rolesBefore + 1).CStr());
        const auto* text = dynamic_cast<const TText*>(label);
        m_run.rolesAfter = roles.size();
        if (!roles.empty())
        {
            m_run.newName = roles.back().name.CStr();
            m_run.newPicture = roles.back().image.CStr();
        }
        if (roles.size() != m_run.rolesBefore + 1 || !text || !picture)
        {
            m_run.state = "no new role's row";
            std::raise(SIGTERM);
            return;
        }
        m_run.rowText = text->GetText().CStr();
        GeoscapeRun frame;
        ReadScreen(frame);
        std::vector<uint32_t> pixels;
        int32_t width = 0;
        int32_t height = 0;
        const std::string file = std::string(roles.back().image.CStr()) + ".png";
        if (ReadPicture(file, pixels, width, height))
            m_run.pictureMatching = PointsShowingPicture(frame, picture->GetScreenRectCopy(), pixels, width, height,
                                                         m_run.pictureSamples, kRolePictureArea);
        else
            m_run.state = "no picture " + file;
        m_run.brightInName = BrightPixelsIn(frame, label->GetScreenRectCopy());
        std::raise(SIGTERM);
    }

    RoleEditorRun& m_run;
    int m_lastStep = 0;
};

// The game on the bundled data: on the equipment tab of a new campaign's base the role editor opens, a role
// made with real clicks and typing takes the first picture and the typed name, and its row is drawn.
TEST(GameProgramTest, TheRoleEditorMakesARoleFromClicksAndTypingAndShowsItsRow)
{
    const CampaignKeeper keeper;
    TempFolder home;
    RoleEditorRun run;
    Base base(TPoint(2000, 1000), "Base.Layout", "NA");
    const GameRun game = RunStepsOnBase<RoleEditorSteps>(home, base, run, kRoleEditorFrameLimit, 1280, 800);
    InventoryCellScale = InventoryCellSizes{};

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.addClicked) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_TRUE(run.read) << run.state << "\n" << ReadLog(home.Path());
    ASSERT_EQ(run.rolesAfter, run.rolesBefore + 1) << run.state;
    EXPECT_EQ(run.newName, kTypedRoleName);
    EXPECT_EQ(run.newPicture, "uitextures/roles/assault") << "the first picture, as suggested";
    EXPECT_EQ(run.rowText, kTypedRoleName);
    ASSERT_GT(run.pictureSamples, 0) << run.state;
    EXPECT_GE(run.pictureMatching, run.pictureSamples * 4 / 5) << "the new row shows the role's picture";
    EXPECT_GT(run.brightInName, 20) << "the new row shows the name in white";
}


// --- Escape over a notice of the geoscape ---

// The layer of the screen itself: the geoscape with nothing over it.
constexpr char kScreenLayerName[] = "_screen_";

// The layers on top after each Escape over a notice, and whether a notice still counted as open.
struct NoticeEscapeRun
{
    bool noticeShown = false;
    std::string afterFirst;
    bool openAfterFirst = true;
    std::string afterSecond;
    std::string state;
};

constexpr int kNoticeEscapeFrameLimit = 300;

// The steps: a new campaign on the geoscape; a notice is queued and shows; Escape, then Escape again.
class NoticeEscapeSteps
{
public:
    NoticeEscapeSteps(NoticeEscapeRun& run, Base* base) : m_run(run), m_base(base) {}

    void AfterFrame(int frame)
    {
        const std::string top = GetWindowManager()->GetTopModal()->GetName().CStr();
        if (frame == 1)
        {
            StartGeoscapeCampaign(m_base);
            GetGameShell().dialogOpen = false;
            QueueMessageBoxText(str("#A notice of the geoscape"));
        }
        else if (!m_run.noticeShown && top == "messagebox")
        {
            m_run.noticeShown = true;
            m_next = frame + kSaveLoadStepGap;
        }
        else if (m_run.noticeShown && frame == m_next && m_escapes == 0)
        {
            PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            ++m_escapes;
            m_next = frame + kSaveLoadStepGap;
        }
        else if (frame == m_next && m_escapes == 1)
        {
            m_run.afterFirst = top;
            m_run.openAfterFirst = GetGameShell().dialogOpen;
            PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            ++m_escapes;
            m_next = frame + kSaveLoadStepGap;
        }
        else if (frame == m_next && m_escapes == 2)
        {
            m_run.afterSecond = top;
            std::raise(SIGTERM);
        }
        EndAtFrameLimit(frame, kNoticeEscapeFrameLimit, m_run.state);
    }

private:
    NoticeEscapeRun& m_run;
    Base* m_base;
    int m_next = -1;
    int m_escapes = 0;
};

// Escape over a notice of the geoscape closes the notice, as its last button does; the next Escape opens
// the pause menu.
TEST(GameProgramTest, EscapeOverANoticeOfTheGeoscapeClosesItAndTheNextEscapeOpensThePauseMenu)
{
    const CampaignKeeper keeper;
    TempFolder home;
    NoticeEscapeRun run;
    Base base(TPoint(2000, 1000), "Base.Notice", "NA");
    NoticeEscapeSteps steps(run, &base);
    const GameRun game = RunGameWithSteps(
        home.Path(), [&](int frame) { steps.AfterFrame(frame); }, kNoticeEscapeFrameLimit, 1280, 800);
    GetGameShell().game.corporation.bases.clear();
    GetGameShell().dialogOpen = false;

    EXPECT_EQ(game.exitCode, 0);
    ASSERT_TRUE(run.noticeShown) << run.state << "\n" << ReadLog(home.Path());
    EXPECT_EQ(run.afterFirst, kScreenLayerName) << run.state;
    EXPECT_FALSE(run.openAfterFirst);
    EXPECT_EQ(run.afterSecond, "pausemenu") << run.state;
}

// --- the scripted player: a new campaign from the main menu to a battle, saved and loaded ---

// What the scripted player got done, step by step, and the campaign's state before the save and after the
// load.
struct PlayedCampaign
{
    // Each step reached, with the game's date and the seconds since the run began.
    std::string trail;
    // The step waited for when the run ended.
    std::string waitingFor = "the main menu";
    int32_t difficulty = -1;
    std::string baseName;
    std::string research;
    std::string ordered;
    bool topSpeed = false;
    std::string launchedAt;
    bool airFightWon = false;
    std::string crashSite;
    bool dropshipSent = false;
    int32_t lowFuelNotices = 0;
    // The tips closed with Escape.
    int32_t tipsEscaped = 0;
    bool battleLoaded = false;
    bool battleLeft = false;
    bool debriefed = false;
    bool saved = false;
    bool loaded = false;
    std::vector<uint8_t> bodyBeforeSave;
    std::vector<uint8_t> bodyAfterLoad;
    // The clock's minutes of the month when the body was taken.
    double minutesBeforeSave = 0.0;
    double minutesAfterLoad = 0.0;
    double seconds = 0.0;
};

// The game's days from its start: a time limit of the campaign's own clock.
constexpr int32_t kScriptedGameDays = 45;
// The whole run's wall-clock guard: far above what it needs, so that only a stuck run meets it.
constexpr auto kScriptedDeadline = std::chrono::seconds(300);
// The engine time a frame of the hunt lasts at least: a frame of a 60 Hz display, ten game minutes at top
// speed, as in the game played on a screen. Longer frames would move the campaign on in leaps of hours
// that the player could not answer.
constexpr int32_t kHuntFrameMs = 17;

// Engine time for the scripted player: the steady clock, going on from the engine time it replaced, plus
// the time skipped. While the player waits for the campaign at top speed every frame skips ahead, so that
// game days pass in a few seconds of frames instead of minutes of waiting. Read by the sound and loader
// threads too.
class ScriptedClock
{
public:
    ScriptedClock() : m_base(GetEngineMilliseconds()), m_start(std::chrono::steady_clock::now())
    {
        s_clock = this;
        m_previous = SetMillisecondSource(&Now);
    }
    ScriptedClock(const ScriptedClock&) = delete;
    ScriptedClock& operator=(const ScriptedClock&) = delete;
    ~ScriptedClock()
    {
        SetMillisecondSource(m_previous);
        s_clock = nullptr;
    }

    // Skips ahead so that the time since the last call is at least the milliseconds.
    void LastAtLeast(int32_t ms)
    {
        const int32_t now = Now();
        const int32_t shortBy = ms - WrapSub(now, m_lastFrame);
        if (shortBy > 0)
            m_skipped += shortBy;
        m_lastFrame = WrapAdd(now, std::max(shortBy, 0));
    }

private:
    static int32_t Now()
    {
        const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                s_clock->m_start);
        return WrapAdd(WrapAdd(s_clock->m_base, static_cast<int32_t>(real.count())), s_clock->m_skipped.load());
    }

    static inline ScriptedClock* s_clock = nullptr;
    int32_t m_base;
    std::chrono::steady_clock::time_point m_start;
    std::atomic<int32_t> m_skipped{0};
    int32_t m_lastFrame = 0;
    TMillisecondSource m_previous = nullptr;
};
constexpr char kScriptedSaveName[] = "Scripted";
// The map point of the first base, and the seed of the campaign's draws from the moment time runs at top
// speed: the same campaign in every run.
constexpr int32_t kScriptedBaseMapX = 4384;
constexpr int32_t kScriptedBaseMapY = 880;
constexpr uint32_t kScriptedSeed = 1979;
constexpr char kScriptedBaseName[] = "Nord";

// The campaign's state as a save's body holds it.
std::vector<uint8_t> CampaignBody()
{
    SaveFile file;
    file.OpenMemoryForWriting();
    GetGameShell().game.WriteBody(file);
    return file.GetMemoryBytes();
}

// A window found by name on any layer, the top one first.
TWindow* FindOnAnyLayer(const char* name)
{
    TModalWindow* top = GetWindowManager()->GetTopModal();
    if (TWindow* found = top ? top->FindChild(name, TWindow::kUnlimitedDepth) : nullptr)
        return found;
    TWindow* root = top;
    while (root && root->GetParent())
        root = root->GetParent();
    return root ? root->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
}

// The button below the window whose label reads the text.
TWindow* FindButtonLabelled(TWindow* root, const str& text)
{
    if (!root)
        return nullptr;
    for (TWindow* child : root->GetChildren())
    {
        if (dynamic_cast<TButton*>(child))
        {
            std::function<bool(TWindow*)> shows = [&](TWindow* window)
            {
                if (auto* label = dynamic_cast<TText*>(window); label && label->GetText() == text)
                    return true;
                for (TWindow* inner : window->GetChildren())
                    if (shows(inner))
                        return true;
                return false;
            };
            if (shows(child))
                return child;
        }
        if (TWindow* found = FindButtonLabelled(child, text))
            return found;
    }
    return nullptr;
}

// The player: looks at the screen and the campaign after every frame and answers with real clicks and keys,
// a step at a time. The campaign's notices that the step has no use for are put away with Escape.
class ScriptedPlayer
{
public:
    explicit ScriptedPlayer(PlayedCampaign& run) : m_run(run), m_start(std::chrono::steady_clock::now()) {}

    void Act(int frame)
    {
        m_run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        if (IsPastDeadline(m_start + kScriptedDeadline, m_state, m_run.waitingFor.c_str()))
            return;
        const Game& game = GetGameShell().game;
        if (m_step > Step::Built && m_step < Step::Save && game.clock.dayOfYear > m_startDay + kScriptedGameDays)
        {
            Note(("the game's time ran out waiting for " + m_run.waitingFor).c_str());
            std::raise(SIGTERM);
            return;
        }
        // The hunt waits for the campaign: a frame drawn faster than the display's skips ahead.
        if (m_step == Step::Hunt)
            m_clock.LastAtLeast(kHuntFrameMs);
        if (frame < m_next)
            return;
        const std::string top = Top();
        if (top != m_lastTop)
            m_seenLayers += (m_seenLayers.empty() ? "" : ", ") + top;
        m_lastTop = top;
        if (Play(frame, top))
            m_next = frame + kStepGap;
        else if (top == "explanatoryTooltipDlg")
        {
            // A tip, such as the introductions of the battle's first turn: read and put away with Escape.
            // One that stays after it is a failure of the run.
            const int32_t tip = GetWindowManager()->GetTopModal()->GetSerial();
            if (tip == m_escapedTip)
            {
                Note("a tip stays on Escape");
                m_state = "a tip stays on Escape";
                std::raise(SIGTERM);
                return;
            }
            ++m_run.tipsEscaped;
            m_escapedTip = tip;
            Escape();
            m_next = frame + kStepGap;
        }
        else if (IsInTheWay(top))
        {
            // A notice the step has no use for: the player reads it and puts it away.
            PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            m_next = frame + kStepGap;
        }
    }

    std::string State() const
    {
        const GameShell& shell = GetGameShell();
        const Game& game = shell.game;
        return "waiting for " + m_run.waitingFor + " (" + m_state + "); the layers seen: " + m_seenLayers +
               str::Format("; at the end the clock read %02d.%02d. %02d:%02.0f, time %s, %zu battle requests, notice %d, pause menus %d, battle start %d",
                           game.clock.day, game.clock.month, game.clock.hour, game.clock.minutes,
                           game.timeLocked ? "locked" : "running", shell.groundCombatRequests.size(),
                           shell.dialogOpen, shell.pauseMenusOpen, shell.battleStartState)
                   .CStr();
    }

private:
    enum class Step
    {
        Menu,
        Difficulty,
        Start,
        FirstBaseNotice,
        Place,
        Name,
        ConfirmName,
        Built,
        ResearchTab,
        Research,
        WorkshopTab,
        Workshop,
        Geoscape,
        Hunt,
        Battle,
        Debriefing,
        Save,
        Load,
        Quiet,
    };
    static constexpr int kStepGap = 4;
    // Frames after a click on land without the naming dialog before land is clicked again.
    static constexpr int kPlaceRetryFrames = 30;
    // Frames that the battle's screen is left to settle before its leave button is clicked.
    static constexpr int kBattleSettleFrames = 5;
    static constexpr auto kSoundsEnd = std::chrono::seconds(4);

    static std::string Top()
    {
        TModalWindow* top = GetWindowManager()->GetTopModal();
        return top ? top->GetName().CStr() : "";
    }
    static bool IsInTheWay(const std::string& top)
    {
        return !top.empty() && top != kScreenLayerName && top != "mainmenu" && top != "managementBarDLG" &&
               top != "combatWindow" && top != "pausemenu" && top != "saveload";
    }
    static bool Click(const char* name)
    {
        TWindow* window = FindOnAnyLayer(name);
        if (!window || (window->GetFlags() & TWindow::kFlagVisible) == 0)
            return false;
        PushClickOnScreenRect(window->GetScreenRectCopy());
        return true;
    }
    static void Escape() { PushGameKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }
    static Base* FirstBase()
    {
        const std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
        return bases.empty() ? nullptr : bases.front();
    }
    static Airplane* Craft(bool dropship)
    {
        Base* base = FirstBase();
        if (!base)
            return nullptr;
        for (Airplane* craft : base->airplanes)
            if ((craft->soldierSeats > 0) == dropship)
                return craft;
        return nullptr;
    }
    void Note(const char* what)
    {
        const GameClock& clock = GetGameShell().game.clock;
        m_run.trail += str::Format("%02d.%02d. %02d:00 (%.1f s) ", clock.day, clock.month, clock.hour,
                                   m_run.seconds)
                           .CStr() +
                       std::string(what) + "\n";
    }
    void Next(Step step, const char* waitingFor)
    {
        m_step = step;
        m_run.waitingFor = waitingFor;
    }

    // The step's own move; false when the screen gives it nothing to do yet.
    bool Play(int frame, const std::string& top)
    {
        switch (m_step)
        {
        case Step::Menu:
        case Step::Difficulty:
        case Step::Start:
            return PlayMenu(frame);
        case Step::FirstBaseNotice:
        case Step::Place:
        case Step::Name:
        case Step::ConfirmName:
        case Step::Built:
            return PlayFirstBase(frame, top);
        case Step::ResearchTab:
        case Step::Research:
        case Step::WorkshopTab:
        case Step::Workshop:
        case Step::Geoscape:
            return PlayBase(top);
        case Step::Hunt:
            return PlayHunt(top);
        case Step::Battle:
        case Step::Debriefing:
            return PlayBattle(top);
        case Step::Save:
        case Step::Load:
            return PlaySaveAndLoad(top);
        case Step::Quiet:
            if (std::chrono::steady_clock::now() - m_quietFrom > kSoundsEnd)
                std::raise(SIGTERM);
            return true;
        }
        return false;
    }

    bool PlayMenu(int frame)
    {
        MainMenu* menu = FindTopMainMenu();
        if (!menu || menu->IsScrolling())
            return false;
        if (m_step == Step::Menu && frame > 2)
        {
            Click("newgame");
            Next(Step::Difficulty, "the difficulty dialog");
            return true;
        }
        if (m_step == Step::Difficulty && menu->FindChild("diffselectorwnd", TWindow::kUnlimitedDepth))
        {
            Click("normal");
            Next(Step::Start, "the normal difficulty");
            return true;
        }
        auto* normal = dynamic_cast<TButton*>(menu->FindChild("normal", TWindow::kUnlimitedDepth));
        if (m_step == Step::Start && normal && normal->IsToggled())
        {
            Click("startgame");
            Next(Step::FirstBaseNotice, "the first base notice");
            return true;
        }
        return false;
    }

    bool PlayFirstBase(int frame, const std::string& top)
    {
        EarthView* view = FindEarthView();
        if (m_step == Step::FirstBaseNotice && top == "initialbase")
        {
            m_run.difficulty = GetGameShell().game.difficulty;
            Click("initialbaseok");
            Next(Step::Place, "placing the base");
            return true;
        }
        // The map may still be loading behind the Earth view's text, which takes no click.
        if (m_step == Step::Place && top == kScreenLayerName && view && view->IsMapLoaded() && view->IsBuildBaseMode())
        {
            // In the middle of Europe, near the big cities, as the first base notice advises.
            TPoint land = view->MapToScreen(kScriptedBaseMapX, kScriptedBaseMapY);
            const TRect viewRect = view->GetScreenRectCopy();
            land = TPoint(land.x + viewRect.left, land.y + viewRect.top);
            if (FindRegionAtMapPoint(*view, TPoint(kScriptedBaseMapX, kScriptedBaseMapY)) < 0 &&
                !LandOnScreen(*view, land))
                return false;
            PushSdlClick(SDL_GL_GetCurrentWindow(), WindowPointOf(land));
            m_clickedAt = frame;
            Next(Step::Name, "the base's name");
            return true;
        }
        if (m_step == Step::Name && top == "enterbasenamedlg")
        {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            std::strcpy(text.text.text, kScriptedBaseName);
            PushSdlEvent(text);
            Next(Step::ConfirmName, "the name's OK");
            return true;
        }
        if (m_step == Step::Name && frame > m_clickedAt + kPlaceRetryFrames)
        {
            // The map was still turning to its start when the click came: land is clicked anew.
            Next(Step::Place, "placing the base");
            return false;
        }
        if (m_step == Step::ConfirmName && top == "enterbasenamedlg")
        {
            Click("enterbasenameok");
            Next(Step::Built, "the base");
            return true;
        }
        if (m_step == Step::Built && FirstBase())
        {
            m_run.baseName = FirstBase()->name.CStr();
            m_startDay = GetGameShell().game.clock.dayOfYear;
            Note("the first base stands");
            Next(Step::ResearchTab, "the research tab");
            return false;
        }
        return false;
    }

    static ResearchView* OpenResearchView()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToResearchView(bar->FindChild(ResearchView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
    }
    static WorkshopView* OpenWorkshopView()
    {
        ManagementBar* bar = FindOpenManagementBar();
        return bar ? CastToWorkshopView(bar->FindChild(WorkshopView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
    }
    static Research* RunningResearch()
    {
        for (Research* research : GetGameShell().game.corporation.availableResearches)
            if (research->active)
                return research;
        return nullptr;
    }

    bool PlayBase(const std::string& top)
    {
        if (m_step == Step::ResearchTab && top == kScreenLayerName && IsNavigationBarVisible())
        {
            PushClickOnScreenRect(ScreenRectOf("research"));
            Next(Step::Research, "a running research project");
            return true;
        }
        ResearchView* research = OpenResearchView();
        if (m_step == Step::Research && research)
        {
            if (Research* running = RunningResearch())
            {
                m_run.research = running->name.CStr();
                Note(("research runs: " + m_run.research).c_str());
                Next(Step::WorkshopTab, "the workshop tab");
                return false;
            }
            if (!research->GetSelectedResearch())
                return ClickAvailableResearch(*research);
            return Click("commencebtn");
        }
        if (m_step == Step::WorkshopTab && FindOpenManagementBar())
        {
            if (OpenWorkshopView())
            {
                Next(Step::Workshop, "a workshop order");
                return false;
            }
            TWindow* tab = FindOpenManagementBar()->FindChild("workshop", TWindow::kUnlimitedDepth);
            if (tab)
                PushClickOnScreenRect(tab->GetScreenRectCopy());
            return tab != nullptr;
        }
        WorkshopView* workshop = OpenWorkshopView();
        if (m_step == Step::Workshop && workshop)
        {
            if (!m_run.ordered.empty() && FirstBase()->FindProject(str(m_run.ordered.c_str())))
            {
                Note(("the workshop makes " + m_run.ordered).c_str());
                Next(Step::Geoscape, "the geoscape");
                return false;
            }
            if (!workshop->GetSelectedProject())
            {
                auto* projects =
                    CastToListControl(workshop->FindChild("activeworks", TWindow::kUnlimitedDepth));
                const std::vector<TWindow*> rows = projects ? projects->GetRows() : std::vector<TWindow*>();
                if (rows.empty() || rows.front()->GetName() == "-1")
                    return false;
                PushClickOnScreenRect(rows.front()->GetScreenRectCopy());
                return true;
            }
            m_run.ordered = workshop->GetSelectedProject()->name.CStr();
            return Click("commencebtn");
        }
        if (m_step == Step::Geoscape)
        {
            if (top == kScreenLayerName && IsNavigationBarVisible())
            {
                Next(Step::Hunt, "a UFO in range");
                return false;
            }
            // Back from the management screen, as a player would.
            Escape();
            return true;
        }
        return false;
    }

    bool ClickAvailableResearch(ResearchView& view)
    {
        auto* list = static_cast<ListControl*>(view.FindChild("availabletechlist", TWindow::kUnlimitedDepth));
        const std::vector<Research*>& researches = GetGameShell().game.corporation.availableResearches;
        for (TWindow* row : list ? list->GetRows() : std::vector<TWindow*>())
        {
            const int32_t position = row->GetName().ToInt();
            if (position < 0 || static_cast<size_t>(position) >= researches.size() ||
                researches[position]->instant)
                continue;
            PushClickOnScreenRect(row->GetScreenRectCopy());
            return true;
        }
        return false;
    }

    // The geoscape at top speed until the dropship is over a crash site: the interceptor goes at every
    // UFO reported while it is at home, fights by auto-resolve, and the dropship goes to the crash site.
    bool PlayHunt(const std::string& top)
    {
        Game& game = GetGameShell().game;
        FlightControl& flights = game.flightControl;
        Airplane* interceptor = Craft(false);
        Airplane* dropship = Craft(true);
        if (top == "ufodetecteddialog")
        {
            if (!interceptor || flights.HasFlight(interceptor))
                return false;
            Note("a UFO is reported: intercept");
            return Click("ufodetecteddialogbutton1");
        }
        if (top == "interceptdialog")
            return PlayInterceptDialog(interceptor, dropship);
        if (top == "engage")
        {
            TWindow* layer = GetWindowManager()->GetTopModal();
            if (TWindow* resolve = FindButtonLabelled(layer, FormatLocalizedText(str("ENGAGE.AUTORESOLVEBUTTON"))))
            {
                Note("the interceptor meets the UFO: auto-resolve");
                PushClickOnScreenRect(resolve->GetScreenRectCopy());
                return true;
            }
            return false;
        }
        if (top == "autoresolvedialog")
        {
            auto* dialog = dynamic_cast<ACAutoresolveDialog*>(FindOnAnyLayer("autoresolveframe"));
            const bool won = dialog && dialog->PlayerWon();
            m_run.airFightWon = m_run.airFightWon || won;
            Note(won ? "the air fight is won" : "the air fight is lost");
            return Click("returntobase");
        }
        if (top == "crashsitediscovered")
        {
            if (!dropship || flights.HasFlight(dropship))
                return false;
            Note("a crash site is found: deploy the strike team");
            return Click("csdiscovereddeploy");
        }
        if (top == "lowfueldialog")
        {
            ++m_run.lowFuelNotices;
            Note("low fuel notice");
            return false;
        }
        if (top == "begingcconfirm" && m_run.dropshipSent)
        {
            Note("the dropship is over the crash site: begin the mission");
            Next(Step::Battle, "the battle");
            return Click("begingcconfirmbutton1");
        }
        if (top == kScreenLayerName && IsNavigationBarVisible() && GetSelectedGameSpeed() != Game::kSpeedCount &&
            !game.timeLocked)
        {
            if (!m_run.topSpeed)
            {
                Note("time at top speed");
                game.random.Seed(kScriptedSeed);
                game.alienDirector.random.Seed(kScriptedSeed);
            }
            m_run.topSpeed = true;
            PushClickOnScreenRect(ScreenRectOf(str::Format("speed%d", Game::kSpeedCount).CStr()));
            return true;
        }
        return false;
    }

    bool PlayInterceptDialog(Airplane* interceptor, Airplane* dropship)
    {
        auto* dialog = CastToInterceptDialog(FindOnAnyLayer("interceptframe"));
        Airplane* target = dialog ? dialog->GetTargetCraft() : nullptr;
        const bool toSite = target && GetGameShell().game.flightControl.IsLanded(target);
        Airplane* craft = toSite ? dropship : interceptor;
        auto* list = CastToListControl(FindOnAnyLayer("airplanelist"));
        if (!craft || !list || !target)
            return Click("close");
        const std::vector<str> selection = list->GetSelection();
        if (std::find(selection.begin(), selection.end(), craft->GetName()) == selection.end())
        {
            if (m_rowClicks++ > 2)
            {
                // The row takes no click: the craft cannot go (out of reach, say).
                Note(("the intercept dialog cannot send " + std::string(craft->GetName().CStr())).c_str());
                m_rowClicks = 0;
                return Click("close");
            }
            TWindow* row = list->FindChild(craft->GetName(), 1);
            if (!row || row->GetChildren().empty())
                return Click("close");
            PushClickOnScreenRect(row->GetChildren().back()->GetScreenRectCopy());
            return true;
        }
        m_rowClicks = 0;
        if (m_launchClicks++ > 2)
        {
            Note(("the launch button does not send " + std::string(craft->GetName().CStr())).c_str());
            m_launchClicks = 0;
            return Click("close");
        }
        Click("launch");
        m_pendingLaunch = craft;
        m_pendingTarget = target;
        m_pendingToSite = toSite;
        return true;
    }

    // The launch is checked once the dialog has gone: the craft flies at its target.
    void CheckLaunch()
    {
        if (!m_pendingLaunch || Top() == "interceptdialog")
            return;
        FlightControl& flights = GetGameShell().game.flightControl;
        m_launchClicks = 0;
        const bool flies = flights.HasFlight(m_pendingLaunch) &&
                           flights.GetFlight(m_pendingLaunch).target == m_pendingTarget;
        if (flies && m_pendingToSite)
        {
            m_run.dropshipSent = true;
            m_run.crashSite = m_pendingTarget->GetName().CStr();
            Note(("the dropship flies to " + m_run.crashSite).c_str());
        }
        else if (flies)
        {
            m_run.launchedAt = m_pendingTarget->GetName().CStr();
            Note(("the interceptor flies at " + m_run.launchedAt).c_str());
        }
        m_pendingLaunch = nullptr;
    }

    bool PlayBattle(const std::string& top)
    {
        GameShell& shell = GetGameShell();
        CombatWindowInterface* window = CombatWindowInterface::GetInstance();
        if (m_step == Step::Battle)
        {
            if (!shell.IsBattleRunning() || (window && window->IsLoading()))
                return false;
            if (!m_run.battleLoaded)
            {
                m_run.battleLoaded = true;
                Note("the battle has loaded");
            }
            if (top == "soldierLeavingDialog")
            {
                m_run.battleLeft = Click("leaveconfirm");
                Note("leave the battle: confirmed");
                Next(Step::Debriefing, "the debriefing");
                return m_run.battleLeft;
            }
            if (top != "combatWindow" || ++m_settled <= kBattleSettleFrames)
                return false;
            m_settled = 0;
            return Click("leave_battle");
        }
        if (TWindow* close = FindOnAnyLayer("debriefclose"); close && !m_run.debriefed)
        {
            m_run.debriefed = Click("debriefclose");
            Note("the debriefing is closed");
            return true;
        }
        if (m_run.debriefed && !shell.IsBattleRunning() && IsNavigationBarVisible() && top == kScreenLayerName)
        {
            Next(Step::Save, "the pause menu's save");
            return false;
        }
        return false;
    }

    bool SaveExists() const
    {
        return std::filesystem::exists(std::string(GetSaveFolder().CStr()) + kScriptedSaveName + ".sav");
    }

    bool PlaySaveAndLoad(const std::string& top)
    {
        if (m_step == Step::Save)
        {
            if (!m_typed && top == kScreenLayerName)
            {
                Escape();
                return true;
            }
            if (!m_typed && top == "pausemenu")
            {
                m_run.bodyBeforeSave = CampaignBody();
                m_run.minutesBeforeSave = ClockMinutes();
                Note("the pause menu: save");
                return Click("save");
            }
            if (!m_typed && top == "saveload")
            {
                Click("savename");
                TypeIntoGameAndEnter(kScriptedSaveName);
                Note("the save's name is typed");
                m_typed = true;
                return true;
            }
            if (m_typed && SaveExists() && top != "saveload" && top != "pausemenu")
            {
                m_run.saved = true;
                Note("saved");
                Next(Step::Load, "the load");
            }
            return false;
        }
        if (!m_loadClicked && top == kScreenLayerName)
        {
            Escape();
            return true;
        }
        if (!m_loadClicked && top == "pausemenu")
            return Click("load");
        if (!m_loadClicked && top == "saveload")
        {
            if (!m_rowChosen)
            {
                m_rowChosen = Click((std::string(kScriptedSaveName) + ".sav").c_str());
                return m_rowChosen;
            }
            m_loadClicked = Click("load");
            return m_loadClicked;
        }
        return false;
    }

public:
    // Called before every game update, once the frame's clicks and keys are handled: a load that the last
    // click made is read back here, before the campaign's clock moves the loaded craft on. A load that
    // failed leaves the save window open, under its message.
    void BeforeUpdate()
    {
        if (m_step != Step::Load || !m_loadClicked || m_run.loaded || Top() != kScreenLayerName)
            return;
        m_run.minutesAfterLoad = ClockMinutes();
        m_run.bodyAfterLoad = CampaignBody();
        m_run.loaded = true;
        Note("loaded");
        m_quietFrom = std::chrono::steady_clock::now();
        Next(Step::Quiet, "the end");
    }

    // Called after every frame, before Act: what the last moves did.
    void Watch()
    {
        CheckLaunch();
        WatchCraft(Craft(false), m_interceptorState);
        WatchCraft(Craft(true), m_dropshipState);
        WatchNotice();
    }

private:
    // Notes each change of the notice flag and the time lock, with the window on top when it changed.
    void WatchNotice()
    {
        const GameShell& shell = GetGameShell();
        const std::string now = std::string("notice ") + (shell.dialogOpen ? "open" : "closed") + ", time " +
                                (shell.game.timeLocked ? "locked" : "running");
        if (m_run.battleLoaded || now == m_noticeState)
            return;
        m_noticeState = now;
        Note((now + " under " + Top()).c_str());
    }
    std::string m_noticeState;

    // Notes each change of the craft's flight: its order, its target and how far that is.
    void WatchCraft(Airplane* craft, std::string& last)
    {
        if (!craft)
            for (const FlightControl::Flight& flight : GetGameShell().game.flightControl.flights)
                if (flight.leader->homeBase.IsNotEmpty() && (flight.leader->soldierSeats > 0) == (&last == &m_dropshipState))
                    craft = flight.leader;
        if (!craft)
            return;
        FlightControl& flights = GetGameShell().game.flightControl;
        std::string now = std::string(craft->GetName().CStr()) + " status " + std::to_string(craft->status);
        if (flights.HasFlight(craft))
        {
            const FlightControl::Flight& flight = flights.GetFlight(craft);
            now += " order " + std::to_string(flight.order) + " speed " + std::to_string(int(craft->currentSpeed)) +
                   (flight.target ? std::string(" at ") + flight.target->GetName().CStr() : std::string());
            if (const Airplane* target = flight.target; target && flights.HasFlight(target))
                now += " (its order " + std::to_string(flights.GetFlight(target).order) + " speed " +
                       std::to_string(int(target->currentSpeed)) + " altitude " +
                       std::to_string(int(target->altitude)) + ")";
        }
        if (now != last)
            Note((now + str::Format(" fuel %.0f/%.0f", craft->fuel, craft->maxFuel).CStr()).c_str());
        last = now;
    }
    std::string m_interceptorState;
    std::string m_dropshipState;

public:

private:
    PlayedCampaign& m_run;
    ScriptedClock m_clock;
    std::chrono::steady_clock::time_point m_start;
    Step m_step = Step::Menu;
    std::string m_state;
    int m_next = 0;
    int m_clickedAt = 0;
    int m_settled = 0;
    int m_rowClicks = 0;
    int m_launchClicks = 0;
    // The serial of the last tip put away with Escape.
    int32_t m_escapedTip = -1;
    Airplane* m_pendingLaunch = nullptr;
    Airplane* m_pendingTarget = nullptr;
    bool m_pendingToSite = false;
    int32_t m_startDay = 0;
    bool m_typed = false;
    bool m_rowChosen = false;
    bool m_loadClicked = false;
    std::string m_lastTop;
    std::string m_seenLayers;
    std::chrono::steady_clock::time_point m_quietFrom;
};

// A player plays a new campaign on Normal from the main menu with real clicks and keys: places and names
// the first base in Europe, starts research, orders in the workshop, runs time at top speed, sends the
// interceptor at any UFO reported, sends the dropship to the first crash site found (the quickest: the one
// the campaign's story brings down in the first week), begins the battle, puts its tips away with Escape,
// leaves it and closes the debriefing, saves from the pause menu under a typed name and loads that save:
// the campaign read back before the first game update after the load is the one saved. Interceptions and
// air fights have their own tests.
// Not yet run by default: the dropship sent from the crash site notice through the intercept dialog
// reaches the site, but once the dialog has gone time stays locked with a notice counted as open and none
// on screen, so the battle's request is never shown and the run waits until its deadline. Run it with
// --gtest_also_run_disabled_tests.
TEST(GameProgramTest, AScriptedPlayerPlaysANewCampaignFromTheMainMenuToABattleAndSavesAndLoadsIt)
{
    const CampaignKeeper keeper;
    TempFolder home;
    PlayedCampaign run;
    ScriptedPlayer player(run);
    g_beforeUpdate = [&] { player.BeforeUpdate(); };
    const GameRun game = RunGameWithSteps(
        home.Path(),
        [&](int frame)
        {
            player.Watch();
            player.Act(frame);
        },
        kUntilDone, kFallbackStartWidth, kFallbackStartHeight);
    g_beforeUpdate = nullptr;
    std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
    for (Base* base : bases)
        delete base;
    bases.clear();
    const std::string where = player.State() + "\n" + run.trail;

    EXPECT_EQ(game.exitCode, 0);
    EXPECT_EQ(run.difficulty, Game::kDifficultyNormal) << where;
    ASSERT_EQ(run.baseName, kScriptedBaseName) << where << ReadLog(home.Path());
    ASSERT_FALSE(run.research.empty()) << where;
    ASSERT_FALSE(run.ordered.empty()) << where;
    ASSERT_TRUE(run.topSpeed) << where;
    ASSERT_TRUE(run.dropshipSent) << where;
    ASSERT_TRUE(run.battleLoaded) << where << ReadLog(home.Path());
    EXPECT_GT(run.tipsEscaped, 0) << "the battle's first turn explains itself" << where;
    ASSERT_TRUE(run.battleLeft) << where;
    ASSERT_TRUE(run.debriefed) << where;
    ASSERT_TRUE(run.saved) << where << ReadLog(home.Path());
    ASSERT_TRUE(run.loaded) << where << ReadLog(home.Path());
    ASSERT_FALSE(run.bodyBeforeSave.empty());
    EXPECT_EQ(run.minutesAfterLoad, run.minutesBeforeSave) << "the clock stood while the pause menu was open";
    const auto differ = std::mismatch(run.bodyBeforeSave.begin(), run.bodyBeforeSave.end(),
                                      run.bodyAfterLoad.begin(), run.bodyAfterLoad.end());
    const size_t at = static_cast<size_t>(differ.first - run.bodyBeforeSave.begin());
    EXPECT_TRUE(run.bodyAfterLoad == run.bodyBeforeSave)
        << "saved " << run.bodyBeforeSave.size() << " bytes, loaded " << run.bodyAfterLoad.size()
        << ", first difference at " << at << ": "
        << std::string(run.bodyBeforeSave.begin() + static_cast<std::ptrdiff_t>(at - std::min<size_t>(at, 40)),
                       run.bodyBeforeSave.begin() +
                           static_cast<std::ptrdiff_t>(std::min(at + 24, run.bodyBeforeSave.size())))
        << "\n" << where;
}

} // namespace
} // namespace GameProgramTestFile
} // namespace Skarvelans
