#pragma once

#include "engine/foundation/TRect.h"

#include <memory>

namespace KW50
{

class TScript;
class TWindow;
class TWindowScript;
struct TPlatformEvent;

// The registry of the window tree: the screen window and its modal layers, the script host, event
// dispatch and the per-frame update and draw of the windows.
class TWindowManager
{
public:
    TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;
    virtual ~TWindowManager();

    // Destroys the manager's windows; a second call does nothing.
    void DestroyWindows();

    // The window script becomes the Lua host and runs every frame as a platform task; the platform
    // task list owns it, the manager only refers to it.
    void SetScript(TWindowScript* script);
    TWindowScript* GetScript() const { return m_script; }
    // A byte option of the window script's state; answers the previous value.
    bool SetTextOptionFlag(bool on);
    bool GetTextOptionFlag() const { return m_textOption; }

    // Takes the screen window; it becomes the bottom of the modal stack.
    void SetScreenWindow(TWindow* window);
    TWindow* GetScreenWindow() const { return m_screen.get(); }

    void DispatchEvent(const TPlatformEvent* event);
    void Invalidate() { m_invalid = true; }
    bool IsInvalid() const { return m_invalid; }
    void Update();
    void Draw();

    bool GetMovieInputFlag() const { return m_movieInput; }
    void SetMovieInputFlag(bool on) { m_movieInput = on; }
    const TRect& GetRootRect() const { return m_rootRect; }

private:
    TWindowScript* m_script = nullptr;
    std::unique_ptr<TWindow> m_screen;
    TRect m_rootRect;
    bool m_textOption = false;
    bool m_invalid = false;
    bool m_movieInput = false;
    bool m_windowsDestroyed = false;
};

// The window manager of the facade; null before start-up and after shutdown.
TWindowManager* GetWindowManager();

} // namespace KW50
