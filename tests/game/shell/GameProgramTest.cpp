#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/model/Base.h"
#include "game/model/Equipable.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/UpdateMessage.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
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
namespace
{

using namespace KW50;

// The top of the build folder: the tests' working folder as the test program starts, before a test's
// engine start makes the program's own folder the current one.
const std::filesystem::path kBuildFolder = std::filesystem::current_path();
// The program sits at the top of the build folder, beside its assets link.
const std::string kProgram = (kBuildFolder / "skarvelans").string();
// Start-up under the sanitizers on a shared machine takes its time.
constexpr auto kFrameTimeout = std::chrono::seconds(120);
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
// Runs after each frame is drawn, with the frame's number (from 1); empty for a plain run.
std::function<void(int)> g_afterFrame;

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
    if (g_run.frames != kFramesBeforeQuit)
        return;
    if (TWindowManager* manager = GetWindowManager(); manager && manager->GetTopModal())
        g_run.topModal = manager->GetTopModal()->GetName().CStr();
    for (const auto& shadow : GetGameShell().unitShadows)
        g_run.loadedShadows += shadow && shadow->IsFinished() ? 1 : 0;
    // The window system turns the termination signal into its quit event.
    std::raise(SIGTERM);
}

void CountShutdown()
{
    OnEngineShutdown();
    ++g_run.shutdowns;
}

// Runs the engine with the game's callbacks on the data folder "assets" of the world folder; the fifth
// frame asks to quit.
GameRun RunGame(const std::string& world, const std::string& home)
{
    g_run = GameRun();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    EnginePreInit();
    TSettings::Set("gamename", "Skarvelans");
    TSettings::Set("softwaretextureculling", "1");
    // The launcher's library stands on the game's: this run starts as the launcher would with nothing
    // stored on a display too small to fill.
    SetLauncher(
        [](const TDisplayModeList&) -> std::optional<StartMode> {
            return StartMode{kFallbackStartWidth, kFallbackStartHeight, true};
        });
    TGameCallbacks callbacks;
    callbacks.init = &InitAndListen;
    callbacks.message = &OnEngineMessage;
    callbacks.frame = &FrameThenQuit;
    callbacks.update = &OnEngineUpdate;
    callbacks.shutdown = &CountShutdown;
    const std::string commandLine = "skarvelans --multiple -wd=\"" + world + "\"";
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

} // namespace
} // namespace Skarvelans
