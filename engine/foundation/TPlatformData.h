#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TTaskList.h"
#include "engine/foundation/str.h"

#include <deque>
#include <memory>

namespace KW50
{

class TAssetManager;
class TStringTable;
class TTexture;
class TTextureData;
class TWindowManager;
struct TPlatformMessage;

// The five callbacks through which the engine drives the game.
using TInitCallback = bool (*)(const char* commandLine);
using TMessageCallback = bool (*)(const TPlatformEvent* event);
using TFrameCallback = void (*)();
using TUpdateCallback = void (*)(float elapsedSeconds);
using TShutdownCallback = void (*)();

struct TGameCallbacks
{
    TInitCallback init = nullptr;
    TMessageCallback message = nullptr;
    TFrameCallback frame = nullptr;
    TUpdateCallback update = nullptr;
    TShutdownCallback shutdown = nullptr;
};

// The window and device side of the platform behind the facade: the event queue and the window
// procedure, the device callbacks, the folders, the display fields and the single-instance lock.
class TPlatformData
{
public:
    // Builds the record; ends the process with exit code 0 when another instance runs and allow
    // multiple is false.
    TPlatformData(const str& commandLine, int showCommand, bool allowMultiple);
    TPlatformData(const TPlatformData&) = delete;
    // True when the constructor found another instance running and stopped there.
    bool IsAnotherInstance() const { return m_anotherInstance; }
    TPlatformData& operator=(const TPlatformData&) = delete;
    virtual ~TPlatformData();

    // --- events (the window procedure and the queue) ---
    int PushEvent(int32_t type, int32_t param, int32_t modifiers, const int32_t position[2], bool queue);
    void PushKeyEvent(uint32_t virtualKey, bool down, int32_t modifiers, bool queue);
    void DrainEvents();
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    // The engine's handling of one window message; *handled stops the framework's own handling.
    int64_t WindowProc(const TPlatformMessage& message, bool* handled);

    // --- display ---
    void SetVideoMode(int32_t width, int32_t height, bool fullscreen, bool keepAspect, int32_t multisample);
    bool FitsDesktop(int32_t width, int32_t height) const;
    bool CanRunWindowed() const;
    void GetCentringOffset(int32_t* x, int32_t* y) const;
    bool GetViewportScale(float& scale) const;
    bool GetKeepAspect() const { return m_keepAspect; }
    int32_t GetRequestedWidth() const { return m_requestedWidth; }
    int32_t GetRequestedHeight() const { return m_requestedHeight; }
    void SetRequestedSize(int32_t width, int32_t height);

    // --- textures ---
    // The texture-data store of this platform (a new TDxTextureData); needs no platform record.
    static std::unique_ptr<TTextureData> CreateTextureData();

    // --- cursor ---
    void SetCursor(std::shared_ptr<TTexture> texture, int32_t hotX, int32_t hotY);
    void ReapplyCursor();
    bool IsCursorShown() const { return m_cursorShown; }
    void SetCursorShown(bool shown) { m_cursorShown = shown; }

    // --- settings hook ---
    static void OnSettingChanged(const str& key, const str& value);
    void SetBuildTag();

    // --- sound pause ---
    void SetDeviceLostPause(bool pause);
    void UpdateSoundPause();

    // --- owned services ---
    TWindowManager* GetWindowManager() const { return m_windowManager.get(); }
    TAssetManager* GetAssetManager() const { return m_assetManager.get(); }
    TStringTable* GetStringTable() const { return m_stringTable.get(); }
    void DeleteWindowManager();
    void DeleteStringTable();
    void DeleteAssetManager();
    TTaskList* GetPlatformTaskList() { return &m_platformTasks; }
    TMersenneTwister& GetRandom() { return m_random; }

    // --- names, folders, clock ---
    const str& GetGameName() const { return m_gameName; }
    const str& GetVersion() const { return m_version; }
    const str& GetInternalName() const { return m_internalName; }
    const str& GetUserDataDir() const { return m_userDataFolder; }
    const str& GetCommonDataDir() const { return m_commonDataFolder; }
    const str& GetDesktopDir() const { return m_desktopFolder; }
    const str& GetAssetsDir() const { return m_assetsFolder; }
    const str& GetProgramDir() const { return m_programFolder; }
    const str& GetStartupDir() const { return m_startupFolder; }
    void SetDataFolders(const str& user, const str& common, const str& desktop);
    uint32_t GetMilliseconds() const;
    // The seconds of engine time since the last call, the frame time the game's update is given; the
    // first call answers firstSeconds.
    float TakeUpdateSeconds(float firstSeconds);

    // --- host mode and callbacks ---
    bool IsHosted() const { return m_hosted; }
    void SetHosted(bool hosted, bool ownHost);
    TGameCallbacks& GetCallbacks() { return m_callbacks; }

private:
    void DeliverNow(TPlatformEvent& event);
    void ResolvePosition(TPlatformEvent& event, const int32_t position[2]) const;
    void HandleKeyMessage(const TPlatformMessage& message, bool down, bool system);
    void HandleMouseMessage(const TPlatformMessage& message);

    int m_showCommand = 0;
    bool m_hosted = false;
    bool m_ownHost = false;
    float m_viewportScale = 1.0f;
    bool m_cursorShown = true;
    std::shared_ptr<TTexture> m_cursorTexture;
    int32_t m_cursorHotX = 0;
    int32_t m_cursorHotY = 0;
    bool m_active = true;
    bool m_deviceLostPause = false;

    str m_assetsFolder;
    str m_programFolder;
    str m_programPath;
    str m_userDataFolder;
    str m_commonDataFolder;
    str m_desktopFolder;
    str m_startupFolder;

    uint32_t m_clockStart = 0;
    int32_t m_clockAdjustment = 0;
    bool m_updateTimed = false;
    uint32_t m_lastUpdateMs = 0;
    bool m_hoverArmed = false;
    bool m_leaveArmed = false;

    std::unique_ptr<TWindowManager> m_windowManager;
    std::unique_ptr<TAssetManager> m_assetManager;
    std::unique_ptr<TStringTable> m_stringTable;
    TMersenneTwister m_random;

    bool m_keepAspect = false;
    int32_t m_requestedWidth = 0;
    int32_t m_requestedHeight = 0;
    int32_t m_backBufferWidth = 0;
    int32_t m_backBufferHeight = 0;

    TTaskList m_platformTasks;
    TGameCallbacks m_callbacks;
    std::deque<TPlatformEvent> m_events;

    str m_gameName;
    str m_version;
    str m_internalName;
    bool m_instanceLocked = false;
    bool m_anotherInstance = false;
};

// Delivers one event to the game's message callback; false (and nothing called) without a callback,
// a facade or a window manager.
bool DeliverEvent(TMessageCallback callback, const TPlatformEvent* event);

// The game's name as the settings give it ("gamename"), which names its user data folder.
str GetConfiguredGameName();

// The command line the process was started with (read by the facade and the link opener).
const str& GetEngineCommandLine();
void SetEngineCommandLine(const str& commandLine);

} // namespace KW50
