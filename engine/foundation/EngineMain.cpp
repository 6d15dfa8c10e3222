#include "engine/foundation/EngineMain.h"

#include "engine/foundation/CommandLine.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/FolderPaths.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TCodeCipher.h"
#include "engine/foundation/TGameState.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/ThreadIndex.h"
#include "engine/render/TRenderer.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/web/TDllGameState.h"
#include "platform/CRuntimeRand.h"
#include "platform/DeviceFramework.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformTime.h"
#include "platform/ProgramFolder.h"

#include <climits>
#include <cstdio>
#include <string>

namespace KW50
{

namespace
{

constexpr int kExitInvalidHost = -1;
constexpr int kExitNoDisplay = 1;
// A start while the game runs is refused: a failure, so that whoever started it can tell.
constexpr int kExitAnotherInstance = 2;
constexpr uint32_t kSeedMultiplier = 8627;
constexpr uint32_t kSeedModulus = 104729;
constexpr int kFolderBufferSize = PATH_MAX;
constexpr const char kPluginExtension[] = ".mwmod";
constexpr const char kMetricsPlugin[] = "scoutline.mwmod";

// The folder the process was in before the engine made its program folder the current one; empty
// while the engine has not moved the process.
std::string& StartupFolder()
{
    static std::string folder;
    return folder;
}

str RemoveTrailingSlash(const str& folder)
{
    if (folder.Length() > 1 && folder.CharAt(-1) == '/')
        return folder.Substr(0, folder.Length() - 1);
    return folder;
}

// A plug-in library is a top-level file of the assets folder whose name ends exactly in ".mwmod".
// Names under "user:" or "common:" are never loaded: files there are not the program's own.
bool IsPluginName(const str& name)
{
    if (name.FindChar(':') >= 0 || name.FindChar('/') >= 0)
        return false;
    if (name == str(kMetricsPlugin))
        return false;
    str extension(kPluginExtension);
    return name.Length() > extension.Length() && name.Find(extension, TStrFlags(kStrBackward | kStrAnchored),
                                                           name.Length() - extension.Length()) >= 0;
}

// The start ends because the game runs already: said on standard error and at the end of the running game's
// log, which this start must not begin anew.
void ReportAnotherInstance()
{
    const str game = GetConfiguredGameName();
    const str line = str::Format("%s is already running; this start ends without opening a second window.",
                                 game.CStr());
    std::fprintf(stderr, "%s\n", line.CStr());
    char buffer[kFolderBufferSize];
    if (GetDataFolder(false, game.CStr(), buffer, sizeof buffer) == 0)
        LogAppend(RemoveTrailingSlash(str(buffer)).CStr(), line);
}

void Shutdown(TPlatform* facade, const TGameCallbacks& callbacks)
{
    // The sound output takes a few of its chunks to drain, and the loader finishes the asset in its hands:
    // both run beside the rest of the shutdown, which waits for them only at its end.
    if (TSoundManager* sound = TSoundManager::GetInstance())
        sound->StopOutput();
    if (TLoader* loader = TLoader::Get())
        loader->RequestStop();
    // A screen waiting inside a window's code (a tab that opened a dialog) unwinds through that code: it
    // ends before the game's tables and the windows go.
    if (TWindowManager* manager = GetWindowManager())
        if (TWindowScript* script = manager->GetScript())
            script->EndWaitingScreen();
    if (callbacks.shutdown)
        callbacks.shutdown();
    if (TWindowManager* manager = GetWindowManager())
        manager->DestroyWindows();
    TGameState::Destroy();
    delete facade;
    // No thread of the engine's outlives its return.
    TSoundManager::WaitForOutputStopped();
    TraceEngineStep("engine shut down");
}

} // namespace

void LoadPlugins()
{
    str cursor;
    while (FindNextFileName(str(), cursor, false))
    {
        if (!IsPluginName(cursor))
            continue;
        auto* handler = new TDllGameState;
        if (handler->Load(cursor))
            AddGameStateHandler(handler);
        else
            delete handler;
    }
}

void InitPathSettings()
{
    std::string& startup = StartupFolder();
    // Started again before its shutdown, the engine keeps the folder the process really started in.
    if (startup.empty())
        startup = GetCurrentFolder();
    TSettings::Set("exepath", str(GetProgramPath().c_str()));
    TSettings::Set("programdir", str(GetProgramFolder().c_str()));
    TSettings::Set("startupdir", str(startup.c_str()));
    SetCurrentFolder(GetProgramFolder().c_str());
}

void RestoreStartupFolder()
{
    std::string& startup = StartupFolder();
    if (startup.empty())
        return;
    if (!SetCurrentFolder(startup.c_str()))
        LogWrite(str::Format("The start-up folder %s could not be entered again.", startup.c_str()));
    startup.clear();
}

void EnginePreInit()
{
    AssignMainThreadIndex();
    InitPathSettings();
    LoadSettingsFile();
    LoadCodeCipherSettings();
}

TPlatformData* CreatePlatformData(const str& commandLine, int showCommand, bool allowMultiple)
{
    PlatformSrand((PlatformGetMilliseconds() * kSeedMultiplier) % kSeedModulus);
    auto* data = new TPlatformData(commandLine, showCommand, allowMultiple);
    if (data->IsAnotherInstance())
    {
        delete data;
        return nullptr;
    }
    return data;
}

void InitDataFolders(TPlatformData* data, const str& title)
{
    if (!data->IsHosted())
    {
        char buffer[kFolderBufferSize];
        str user = GetDataFolder(false, title.CStr(), buffer, sizeof buffer) == 0 ? str(buffer) : str();
        // There is no machine-wide folder a game may write to here: the common folder stays empty and
        // is neither scanned nor resolved.
        str common = GetDataFolder(true, title.CStr(), buffer, sizeof buffer) == 0 ? str(buffer) : str();
        str desktop = GetDesktopPath(buffer, sizeof buffer) == 0 ? str(buffer) : str();
        if (desktop.IsEmpty())
            desktop = user;
        data->SetDataFolders(RemoveTrailingSlash(user), RemoveTrailingSlash(common), desktop);
    }
    str workingFolder = GetWorkingFolder(GetEngineCommandLine());
    if (workingFolder.IsNotEmpty() && !SetCurrentFolder(workingFolder.CStr()))
        LogWrite(str::Format("The working folder %s could not be entered.", workingFolder.CStr()));
    TSettings::Set("userdata", data->GetUserDataDir());
    TSettings::Set("commondata", data->GetCommonDataDir());
    TSettings::Set("workingdir", data->GetAssetsDir());
}

int EngineMain(const char* commandLineText, int showCommand, const TGameCallbacks& callbacks,
               bool allowMultiple)
{
    str commandLine(commandLineText ? commandLineText : "");
    bool hostWindow = HasSwitch(commandLine, kSwitchHostWindow);
    bool cheat = HasSwitch(commandLine, kSwitchCheat);
    if (hostWindow || HasSwitch(commandLine, kSwitchMultiple))
        allowMultiple = true;

    TPlatformData* data = CreatePlatformData(commandLine, showCommand, allowMultiple);
    if (!data)
    {
        ReportAnotherInstance();
        RestoreStartupFolder();
        return kExitAnotherInstance;
    }
    data->GetCallbacks() = callbacks;

    // There are no foreign host windows on this platform: a host window handle is always invalid.
    if (hostWindow)
    {
        LogWrite("-wnd= names a host window, which this platform does not have.");
        delete data;
        RestoreStartupFolder();
        return kExitInvalidHost;
    }
    if (HasSwitch(commandLine, kSwitchAxTest))
        data->SetHosted(true, true);
    if (HasSwitch(commandLine, kSwitchHost))
        LogWrite("-host= is ignored: host mode does not exist on this platform.");

    InitDataFolders(data, data->GetGameName());
    if (!data->IsHosted())
        LogInit(data->GetUserDataDir().CStr());
    std::string noDisplay;
    if (!PlatformHasDisplay(&noDisplay))
    {
        const str line = str::Format("no display: %s", noDisplay.c_str());
        LogWrite(line);
        std::fprintf(stderr, "%s\n", line.CStr());
        delete data;
        return kExitNoDisplay;
    }

    auto* facade = new TPlatform(data);
    if (data->IsHosted())
        TSettings::Set("activex", "1");
    TRenderer::GetInstance();
    new TSoundManager;
    TSettings::Set("installkey", data->GetProgramDir());
    TSettings::Set("startupdir", data->GetStartupDir());
    if (cheat)
        TSettings::Set("cheatcode", GetCheatCode(commandLine));
    ParseOptions(commandLine, [](const str& key, const str& value) { TSettings::Set(key, value); });
    LoadPlugins();

    TGameState* store = TGameState::Get();
    store->SetState("cmdline", commandLine);
    store->SetState("commondatadir", data->GetCommonDataDir());
    store->SetState("userdatadir", data->GetUserDataDir());

    RegisterFrameworkCallbacks(data);
    TraceEngineStep("game initialising");
    if (callbacks.init && callbacks.init(commandLine.CStr()))
    {
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->PushViewport(renderer->GetViewport());
        TraceEngineStep("main loop");
        RunMainLoop();
    }
    else
    {
        LogWrite("mwInit returned FALSE: going to immediate shutdown.");
    }
    Shutdown(facade, callbacks);
    return FrameworkGetExitCode();
}

} // namespace KW50
