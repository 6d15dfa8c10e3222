/*
 * Builds, serves and tears down the engine's facade. The constructor publishes the instance, takes
 * over the data object and then prepares settings, random numbers, file access, strings and asset
 * factories, in an order that matters because later steps use what earlier ones set up. In
 * between, the methods mostly forward to that data object or to the platform layer. The destructor
 * stops users of shared objects before it deletes those objects, and clears the global settings
 * and file table near the end.
 */
#include "engine/foundation/TPlatform.h"

#include "engine/foundation/CommandLine.h"
#include "engine/foundation/ComputerId.h"
#include "engine/foundation/EngineMain.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Guid.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/SystemCursorImage.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TGameState.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSilhouette.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/web/MetricsPosts.h"
#include "engine/web/TScoutlineHandler.h"
#include "engine/web/TSimpleHttpRequest.h"
#include "platform/DeviceFramework.h"
#include "platform/PlatformClipboard.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformEvents.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformTime.h"
#include "platform/PlatformUrl.h"

namespace KW50
{

namespace
{

TPlatform* g_platform = nullptr;

constexpr const char* kMemoryMaxDefault = "536870912";  // 512 MiB
constexpr const char* kVirtualVramDefault = "54525952"; // 52 MiB
constexpr int kSeedGuids = 3;
constexpr uint32_t kBriefSleepMs = 50;
// Just below 2^-32, so that the largest draw still gives a float below 1.
constexpr double kRandFloatFactor = 2.3283063671497593e-10;
constexpr const char kStringFilePrefix[] = "string";
constexpr const char kXmlExtension[] = ".xml";
constexpr const char kSystemCursorName[] = "__systemcursor__.png";

// Loads every string file directly in a data root ("user:" or "common:") into the table.
void LoadStringFilesOf(const char* root, TStringTable* table)
{
    str cursor;
    while (FindNextFileName(root, cursor, false))
    {
        // Cuts off the root so that the prefix is tested against the bare name: "user:strings.xml"
        // becomes "strings.xml". Load still gets the full name.
        str name = cursor.Substr(str(root).Length());
        if (name.Find(kStringFilePrefix, TStrFlags(kStrAnchored)) == 0 && name.Find(kXmlExtension) >= 0)
            table->Load(cursor);
    }
}

// The platform layer's own messages go to the engine's log while the facade exists.
void WritePlatformLogLine(const char* line)
{
    LogWrite(line);
}

} // namespace

TPlatform* TPlatform::Get()
{
    return g_platform;
}

TPlatform::TPlatform(TPlatformData* data)
{
    EvaluateCheatMode();
    TraceEngineStep("image decoders registered");
    // Published before m_data is filled, so code called from the rest of the constructor can
    // already use Get, but sees a facade that is only partly set up.
    g_platform = this;
    // These defaults and the command-line settings below are written before OnSettingChanged is
    // hooked in and before m_data is set.
    TSettings::Set("memorymax", kMemoryMaxDefault);
    TSettings::Set("virtualvram", kVirtualVramDefault);

    const str& commandLine = GetEngineCommandLine();
    if (HasSwitch(commandLine, kSwitchUrl))
        TSettings::Set("downloadurl", GetSwitchWord(commandLine, kSwitchUrl));
    if (HasSwitch(commandLine, kSwitchStringTest))
        TSettings::Set("stringtest", "1");

    // The facade owns the data object from here on; the raw pointer stays usable below because
    // m_data keeps the object alive.
    m_data.reset(data);
    TSettings::SetHook(&TPlatformData::OnSettingChanged);
    SetPlatformLogSink(&WritePlatformLogLine);

    // Every run draws a different sequence.
    uint32_t key[kSeedGuids * kGuidWordCount];
    for (int i = 0; i < kSeedGuids; ++i)
    {
        TGuid guid;
        NewGuid(&guid);
        for (int w = 0; w < kGuidWordCount; ++w)
            key[i * kGuidWordCount + w] = guid.words[w];
    }
    // All words of the three GUIDs form one key, so each of them influences the starting state.
    data->GetRandom().SeedByArray(key, kSeedGuids * kGuidWordCount);

    data->GetWindowManager()->SetScript(new TWindowScript);
    TSettings::Set("computerid", GetComputerId());
    SetFileRoots(data->GetUserDataDir(), data->GetCommonDataDir(), data->GetDesktopDir());

    bool scoutline = IsSettingEnabled("scoutline");
    if (scoutline)
        SetListFileSwitch(true);
    // When scoutline is on, the || stops there and PostSettings(false) is not called.
    if (scoutline || PostSettings(false))
        AddGameStateHandler(new TScoutlineHandler);

    // Set before InitFileTable, so that the hook is already in place when the table starts.
    SetFileTableStartHook(&TPlatform::RegisterSystemCursorImage);
    InitFileTable();
    if (data->GetStringTable()->Reload())
        data->GetWindowManager()->SetTextOptionFlag(true);
    // These loads need the file roots set above. They follow Reload, and the user root comes
    // before the common one; swapping them would change which file is loaded last.
    LoadStringFilesOf(kUserRoot, data->GetStringTable());
    LoadStringFilesOf(kCommonRoot, data->GetStringTable());

    data->SetBuildTag();
    LogWrite(str::Format("%s, version %s.", data->GetGameName().CStr(), data->GetVersion().CStr()));
    TSettings::Set("gamename", data->GetGameName());
    TSettings::Set("version", data->GetVersion());
    RegisterOggBuilder();
    TSound::RegisterAssetFactories(data->GetAssetManager());
    RegisterTextureFactories(data->GetAssetManager());
    TAnimatedTexture::RegisterAssetFactories(data->GetAssetManager());
    RegisterContainerFileFactory(data->GetAssetManager());
    TraceEngineStep("sound sources registered");
    data->GetAssetManager()->GetLoader();
    TTexture::SetNoFlipCenter(IsSettingEnabled("noflipcenter"));
    TraceEngineStep("facade constructed");
}

TPlatform::~TPlatform()
{
    TSilhouette::FreeBuffers();
    TraceEngineStep("silhouette buffers freed");
    // The script goes with the platform's tasks, after the window manager: a screen that still waits must
    // unwind first, while the manager its frames may use stands.
    if (TWindowManager* manager = m_data->GetWindowManager())
        if (TWindowScript* script = manager->GetScript())
            script->EndWaitingScreen();
    m_data->DeleteWindowManager();
    m_data->GetPlatformTaskList()->Clear();
    TMwMiniVecDraw::DeleteInstance();
    // Only the loader stops here. The manager itself is deleted further down, after the renderer
    // and the sound manager are gone.
    if (TAssetManager* assets = m_data->GetAssetManager())
        assets->StopLoader();
    TRenderer::Destroy();
    // Deleting null does nothing, so a sound manager that was never made needs no check.
    delete TSoundManager::GetInstance();
    // Detached before m_data goes, so that later setting changes no longer call into TPlatformData
    // and platform messages no longer take the route through this sink.
    TSettings::SetHook(nullptr);
    SetPlatformLogSink(nullptr);
    // From here Get returns null although the string table and the asset manager still exist, so
    // nothing that runs during their deletion may count on the facade.
    g_platform = nullptr;
    m_data->DeleteStringTable();
    m_data->DeleteAssetManager();
    m_data.reset();
    // Runs after m_data is gone but before TSettings::Clear: the settings are still filled, while
    // the facade's data can no longer be used.
    if (PostSettings(true))
        PostExitStats();
    // No request thread outlives the engine.
    TSimpleHttpRequest::StopAll();
    // Cleared only after StopAll, so the settings and the file table outlast the request threads.
    TSettings::Clear();
    ClearFileTable();
    RestoreStartupFolder();
    TraceEngineStep("image decoders unregistered");
    TraceEngineStep("facade destroyed");
}

TWindowManager* TPlatform::GetWindowManager() const
{
    // Null while the constructor has not yet taken its data and again once the destructor has
    // dropped it. The asset manager and string table getters do the same; AddPlatformTask,
    // GetMilliseconds and Rand make no such check and need m_data.
    return m_data ? m_data->GetWindowManager() : nullptr;
}

TAssetManager* TPlatform::GetAssetManager() const
{
    return m_data ? m_data->GetAssetManager() : nullptr;
}

TStringTable* TPlatform::GetStringTable() const
{
    return m_data ? m_data->GetStringTable() : nullptr;
}

void TPlatform::AddTask(TTask* task)
{
    // Kept in the facade's own list, apart from the one in m_data that AddPlatformTask fills and
    // the destructor clears explicitly.
    m_resetTasks.Add(task);
}

void TPlatform::AddPlatformTask(TTask* task)
{
    m_data->GetPlatformTaskList()->Add(task);
}

bool TPlatform::RemovePlatformTask(TTask* task)
{
    return m_data->GetPlatformTaskList()->Remove(task);
}

TTaskList* TPlatform::GetPlatformTaskList() const
{
    return m_data->GetPlatformTaskList();
}

uint32_t TPlatform::GetMilliseconds() const
{
    return m_data->GetMilliseconds();
}

void TPlatform::Sleep(int32_t milliseconds)
{
    // Negative times count as 0; cast directly, -1 would become 4294967295 ms, a sleep of over 49
    // days.
    PlatformSleep(milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 0);
}

void SleepBriefly()
{
    PlatformSleep(kBriefSleepMs);
}

void TPlatform::Exit(int32_t code)
{
    PlatformPostQuitMessage(code);
}

bool TPlatform::IsForeground() const
{
    return FrameworkIsForeground();
}

void TPlatform::OpenUrl(const str& url)
{
    // Only web links are handed to the desktop; anything else could open a local program or file.
    if (!IsOpenableUrl(url.CStr()))
    {
        LogWrite(str::Format("Refused to open a link that is not http or https: %s", url.CStr()));
        return;
    }
    // This only logs that the switch has no effect; the link is still opened below.
    if (m_data->IsHosted() && HasSwitch(GetEngineCommandLine(), kSwitchHost))
        LogWrite("The -host= switch is not supported on this platform; the desktop's browser is used.");
    if (!PlatformOpenUrl(url.CStr()))
        LogWrite(str::Format("Could not open the link %s", url.CStr()));
}

void TPlatform::RegisterSystemCursorImage()
{
    // A file that already exists under this name takes precedence over the built-in image.
    if (!FileExists(kSystemCursorName))
        AddMemoryFile(kSystemCursorName, kSystemCursorImage, kSystemCursorImageSize);
}

bool TPlatform::StringToClipboard(const str& text)
{
    return PlatformSetClipboardText(text.CStr());
}

str TPlatform::GetClipboardText()
{
    return str(PlatformGetClipboardText().c_str());
}

void TPlatform::ShowCursor(bool shown)
{
    // Repeated calls with the same value stop here, so the platform layer hears only of changes.
    if (shown == m_data->IsCursorShown())
        return;
    m_data->SetCursorShown(shown);
    PlatformShowCursor(shown);
}

void TPlatform::SetCursor(std::shared_ptr<TTexture> texture, int32_t hotX, int32_t hotY)
{
    m_data->SetCursor(std::move(texture), hotX, hotY);
}

str TPlatform::GetTimeString(const str& format)
{
    return str(PlatformGetTimeString(format.CStr()).c_str());
}

uint32_t TPlatform::Rand()
{
    return m_data->GetRandom().NextUInt32();
}

float TPlatform::RandFloat()
{
    // The largest draw, 2^32 - 1, gives slightly less than 1 - 2^-25 in double, which rounds to
    // the float 1 - 2^-24. A factor of exactly 2^-32 would give 1 - 2^-32, which rounds up to
    // 1.0f.
    return static_cast<float>(static_cast<double>(m_data->GetRandom().NextUInt32()) * kRandFloatFactor);
}

int32_t TPlatform::RandRange(int32_t low, int32_t high)
{
    // Shares its generator with Rand and RandFloat, so an added or dropped call shifts the numbers
    // that later callers of all three get.
    return m_data->GetRandom().RandRange(low, high);
}

void TPlatform::SetDialogBoxMode(bool)
{
    // OpenGL has no dialog-box mode: the back buffer is always shown as it is, so nothing can fail here.
}

bool TPlatform::IsDeviceReady() const
{
    // False both before a device exists and while an existing one is lost.
    return FrameworkHasDevice() && !FrameworkIsDeviceLost();
}

} // namespace KW50
