/*
 * Sets up and tears down the state behind the platform facade: the owned services, folders and
 * names, engine clock and single-instance lock. The constructor reads paths and names from
 * TSettings, so those must be stored before it runs, and it stops early when another instance
 * holds the lock. The clock methods measure from the reading taken there, while setting changes
 * arrive through OnSettingChanged, which finds the record through the facade. The destructor gives
 * back what lies outside the record, such as the lock, the framework and the fonts.
 */
#include "engine/foundation/TPlatformData.h"

#include "engine/foundation/CollectSpecs.h"
#include "engine/foundation/EngineTime.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TStringTable.h"
#include "engine/foundation/Version.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDxTextureData.h"
#include "engine/render/TFontCache.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TWindowManager.h"
#include "platform/DeviceFramework.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformCursor.h"

#include <cstdlib>

namespace KW50
{

namespace
{

// Kept outside the record, so it can be read without one; GetEngineCommandLine returns a
// reference, which sees later changes.
str g_commandLine;

constexpr const char kDefaultInternalName[] = "KilnworksGame";
constexpr const char kDefaultGameName[] = "Kilnworks Application";
constexpr const char kInstanceSuffix[] = "_MUTEX";
constexpr const char kAssetsFolderName[] = "assets/";
constexpr float kMillisecondsPerSecond = 1000.0f;

// The single-instance name: the program's path, lower-cased, without its separators.
str MakeInstanceName(const str& programPath)
{
    // "C:/Games/Play.exe" becomes "cgamesplay.exe_MUTEX", so copies started from different folders
    // do not block each other.
    str name(programPath);
    name.ToLower();
    name.Replace("/", "", TStrFlags(kStrAll));
    name.Replace(":", "", TStrFlags(kStrAll));
    return name + str(kInstanceSuffix);
}

TInstanceLock g_instanceLock = kNoInstanceLock;

} // namespace

// Reads the setting on each call, whereas m_gameName keeps the value found at construction.
str GetConfiguredGameName()
{
    return TSettings::Get("gamename", kDefaultGameName);
}

const str& GetEngineCommandLine()
{
    return g_commandLine;
}

void SetEngineCommandLine(const str& commandLine)
{
    g_commandLine = commandLine;
}

TPlatformData::TPlatformData(const str& commandLine, int showCommand, bool allowMultiple)
    : m_showCommand(showCommand)
{
    SetEngineCommandLine(commandLine);
    m_windowManager = std::make_unique<TWindowManager>();
    m_assetManager = std::make_unique<TAssetManager>();
    m_stringTable = std::make_unique<TStringTable>();

    // The program path must be read before the lock is tried, because the lock's name is made from
    // it.
    m_programFolder = TSettings::Get("programdir", str());
    m_programPath = TSettings::Get("exepath", str());
    m_startupFolder = TSettings::Get("startupdir", str());

    if (!allowMultiple)
    {
        str name = MakeInstanceName(m_programPath);
        TInstanceLockResult result = PlatformAcquireInstanceLock(name.CStr(), &g_instanceLock);
        if (result == TInstanceLockResult::HeldElsewhere)
        {
            // Another process cannot raise our window on this platform; the running game stays as it is.
            // The engine's entry says so: this start has no log of its own.
            m_anotherInstance = true;
            // The services exist by now, but the folders derived below, the names and the clock
            // start keep their defaults. m_instanceLocked stays false, so the destructor leaves
            // the other process's lock alone.
            return;
        }
        if (result == TInstanceLockResult::Failed)
            LogWrite("The single-instance lock could not be taken; starting anyway.");
        m_instanceLocked = result == TInstanceLockResult::Acquired;
    }

    // The parts are joined without a separator, so "programdir" has to end in one: "C:/Game/"
    // gives "C:/Game/assets/".
    m_assetsFolder = m_programFolder + str(kAssetsFolderName);
    m_clockStart = static_cast<uint32_t>(GetEngineMilliseconds());
    m_clockAdjustment = 0;
    // The data folders start as the program folder until SetDataFolders replaces them.
    m_userDataFolder = m_programFolder;
    m_commonDataFolder = m_programFolder;
    m_desktopFolder = m_programFolder;
    m_version = GetVersionText();
    m_internalName = TSettings::Get("internalname", kDefaultInternalName);
    m_gameName = GetConfiguredGameName();
    TraceEngineStep("platform data created");
}

TPlatformData::~TPlatformData()
{
    m_cursorTexture.reset();
    ReleasePlatformCursors();
    if (m_instanceLocked)
        PlatformReleaseInstanceLock(&g_instanceLock);
    // The device layer learns from this setting that the device goes away for good.
    TSettings::Set("shutdown", "1");
    // The callbacks are replaced with default ones before the framework shuts down, while this
    // record is being torn down.
    FrameworkSetCallbacks(TFrameworkCallbacks());
    FrameworkShutdown(FrameworkGetExitCode());
    m_events.clear();
    // The vector fonts (and the spans drawn from them) live as long as the platform data.
    TFontCache::DeleteAll();
    TraceEngineStep("platform data destroyed");
}

std::unique_ptr<TTextureData> TPlatformData::CreateTextureData()
{
    return std::make_unique<TDxTextureData>();
}

// The three Delete methods let the caller choose the order in which the services end; afterwards
// the matching getter returns null.
void TPlatformData::DeleteWindowManager()
{
    m_windowManager.reset();
}

void TPlatformData::DeleteStringTable()
{
    m_stringTable.reset();
}

void TPlatformData::DeleteAssetManager()
{
    m_assetManager.reset();
}

void TPlatformData::SetDataFolders(const str& user, const str& common, const str& desktop)
{
    m_userDataFolder = user;
    m_commonDataFolder = common;
    m_desktopFolder = desktop;
}

// Unsigned arithmetic keeps the result right across a wrap: a start of 4294967000 and a reading of
// 200 give 496. A negative adjustment works the same way.
uint32_t TPlatformData::GetMilliseconds() const
{
    // Engine time, the clock the animations and window tasks read too, so that they all move on together.
    return static_cast<uint32_t>(GetEngineMilliseconds()) + static_cast<uint32_t>(m_clockAdjustment) -
           m_clockStart;
}

// Each call uses up the interval it reports, so a second caller would shorten the first one's
// frame times. Readings of 1000 and then 1016 give 0.016.
float TPlatformData::TakeUpdateSeconds(float firstSeconds)
{
    const uint32_t now = GetMilliseconds();
    const uint32_t last = m_lastUpdateMs;
    m_lastUpdateMs = now;
    // A separate flag marks the first call because 0 is a valid clock reading.
    if (!m_updateTimed)
    {
        m_updateTimed = true;
        return firstSeconds;
    }
    // Engine time wraps: the difference of the wrapped readings is the time that passed.
    return static_cast<float>(now - last) / kMillisecondsPerSecond;
}

void TPlatformData::SetHosted(bool hosted, bool ownHost)
{
    m_hosted = hosted;
    m_ownHost = ownHost;
}

void TPlatformData::SetBuildTag()
{
    TSettings::Set("buildtag", m_internalName);
}

// The scale is written even when the result is false; the result only says whether the platform is
// hosted.
bool TPlatformData::GetViewportScale(float& scale) const
{
    scale = m_viewportScale;
    return m_hosted;
}

void TPlatformData::SetDeviceLostPause(bool pause)
{
    m_deviceLostPause = pause;
    UpdateSoundPause();
}

// Sound resumes only when the window is active and no device-lost pause is set, so ending one
// cause cannot override the other.
void TPlatformData::UpdateSoundPause()
{
    if (TSoundManager* sound = TSoundManager::GetInstance())
        sound->SetSuspended(!m_active || m_deviceLostPause);
}

// TSettings::Set calls its hook after storing the value and without holding the lock, so this may
// call Set itself. "getspecs" does: the nested call arrives with "specs", which matches no branch,
// and the recursion ends there.
void TPlatformData::OnSettingChanged(const str& key, const str& value)
{
    TPlatform* platform = TPlatform::Get();
    TPlatformData* data = platform ? platform->GetData() : nullptr;
    if (!data)
        return;
    if (key == str("memorymax"))
        LogInit(str::Format("__MEMORYMAX__=%d", value.ToInt()).CStr());
    else if (key == str("viewportscale"))
        data->m_viewportScale = value.ToFloat();
    else if (key == str("collectspecs"))
        WriteSystemReport(value); // our own collector stands in for the system information tool
    else if (key == str("getspecs"))
        TSettings::Set("specs", CollectSpecs());
    else if (RendererImpl* device = RendererImpl::Get())
    {
        // These keys act whatever their value is, and do nothing while there is no renderer.
        if (key == str("collectdxspecs"))
            device->EnableResourceStats(true);
        else if (key == str("stopdxspecs"))
            device->EnableResourceStats(false);
        else if (key == str("dumpdxspecs"))
            device->ReportResourceStats();
    }
}

} // namespace KW50
