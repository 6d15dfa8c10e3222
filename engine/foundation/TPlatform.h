#pragma once

#include "engine/foundation/TTaskList.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TAssetManager;
class TDisplayModeList;
class TPlatformData;
class TStringTable;
class TTask;
class TTexture;
class TWindowManager;

// The engine's single facade: every subsystem reaches the window manager, the asset manager, the
// string table, the engine clock, random numbers, the clipboard, the cursor, links, the display mode
// and the task lists through TPlatform::Get.
class TPlatform
{
public:
    // The facade; null before start-up and after shutdown.
    static TPlatform* Get();

    // Takes the platform data.
    explicit TPlatform(TPlatformData* data);
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;
    virtual ~TPlatform();

    TPlatformData* GetData() const { return m_data.get(); }
    TWindowManager* GetWindowManager() const;
    TAssetManager* GetAssetManager() const;
    TStringTable* GetStringTable() const;

    void AddTask(TTask* task);
    TTaskList* GetResetTaskList() { return &m_resetTasks; }
    void AddPlatformTask(TTask* task);
    bool RemovePlatformTask(TTask* task);
    TTaskList* GetPlatformTaskList() const;

    // Engine time in milliseconds since the platform data was made.
    uint32_t GetMilliseconds() const;
    void Sleep(int32_t milliseconds);
    // Ends the main loop; shutdown follows.
    void Exit(int32_t code);
    bool IsForeground() const;
    // Opens an http or https link in the desktop's browser.
    void OpenUrl(const str& url);
    bool StringToClipboard(const str& text);
    str GetClipboardText();
    void ShowCursor(bool shown);
    void SetCursor(std::shared_ptr<TTexture> texture, int32_t hotX, int32_t hotY);
    static void RegisterSystemCursorImage();
    str GetTimeString(const str& format);

    uint32_t Rand();
    float RandFloat();
    int32_t RandRange(int32_t low, int32_t high);

    void SetDialogBoxMode(bool on);
    bool IsDeviceReady() const;
    int32_t GetMouseMode() const { return 0; }
    void ReportOutOfVideoMemory() {}

    void GetDisplayInfo(int32_t* width, int32_t* height, bool* fullscreen, bool* keepAspect,
                        int32_t* multisample) const;
    void EnumerateDisplayModes(TDisplayModeList* list) const;
    void SetDisplayMode(int32_t width, int32_t height, bool fullscreen, bool keepAspect, int32_t multisample);
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;
    bool CanRunWindowed() const;

private:
    TTaskList m_resetTasks;
    std::unique_ptr<TPlatformData> m_data;
};

// Sleeps briefly while a request is waited for.
void SleepBriefly();

// Shows or hides the system's mouse cursor; nothing while there is no platform.
inline void ShowHardwareCursor(bool shown)
{
    if (TPlatform* platform = TPlatform::Get())
        platform->ShowCursor(shown);
}

} // namespace KW50
