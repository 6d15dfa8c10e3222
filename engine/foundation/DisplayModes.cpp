// Display modes: the video mode with its fallbacks, full screen and window, the keep-aspect back
// buffer and the list of modes offered to the game.
#include "engine/foundation/DisplayAspect.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TScreen.h"
#include "engine/ui/TWindowManager.h"
#include "platform/DeviceFramework.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformEvents.h"

namespace KW50
{

namespace
{

constexpr const char kDefaultWindowTitle[] = "Kilnworks Application";
constexpr uint32_t kFrameTimerId = 0;
constexpr uint32_t kFrameTimerMs = 250;
constexpr int kPrimaryDisplay = 0;
constexpr int kMultisampleStep = 2;

// Used both for the level asked of the device and for the level reported to the game; any other
// count becomes 0.
bool IsMultisampleLevel(int m)
{
    return m == 2 || m == 4 || m == 6;
}

// Callback for PlatformEnumerateDisplayModes. The context must be the TDisplayModeList that
// EnumerateDisplayModes passes in, since the cast is unchecked.
void AddMode(int width, int height, int bitsPerPixel, void* context)
{
    static_cast<TDisplayModeList*>(context)->Add(new TDisplayMode{width, height, bitsPerPixel});
}

// Stops the loader from touching the device while it is being replaced.
void PauseLoader(TPlatformData* data)
{
    if (TAssetManager* assets = data->GetAssetManager())
        assets->GetLoader()->Pause();
}

} // namespace

// --- platform data ------------------------------------------------------------------------------

// The client area counts, not the frame around it: a window as large as the desktop is what the game asks
// for by default, and the desktop places and trims its frame (without a window manager there is none).
bool TPlatformData::FitsDesktop(int32_t width, int32_t height) const
{
    int dw = 0, dh = 0;
    // An unknown desktop size counts as too small, so SetVideoMode then chooses full screen.
    if (!FrameworkGetDesktopResolution(kPrimaryDisplay, &dw, &dh))
        return false;
    return width <= dw && height <= dh;
}

bool TPlatformData::CanRunWindowed() const
{
    return FitsDesktop(m_requestedWidth, m_requestedHeight);
}

void TPlatformData::GetCentringOffset(int32_t* x, int32_t* y) const
{
    // The qualification is needed: inside this member the unqualified name finds the member
    // itself, not the free function that does the arithmetic.
    KW50::GetCentringOffset(m_backBufferWidth, m_backBufferHeight, m_requestedWidth, m_requestedHeight, x, y);
}

// Makes the back buffer equal to the requested size, which gives a centring offset of 0 until
// SetVideoMode stores the real back buffer size.
void TPlatformData::SetRequestedSize(int32_t width, int32_t height)
{
    m_requestedWidth = m_backBufferWidth = width;
    m_requestedHeight = m_backBufferHeight = height;
}

// Records the request, works out the back buffer, makes sure a window exists, creates the device
// and then reads back the size it really got. The requested size remains the game's drawing area,
// while the back buffer may be larger in full screen.
void TPlatformData::SetVideoMode(int32_t width, int32_t height, bool fullscreen, bool keepAspect,
                                 int32_t multisample)
{
    // A window that does not fit the desktop is turned into full screen rather than refused.
    // Callers that want a refusal must test first, as SetFullscreen does.
    if (!fullscreen && !FitsDesktop(width, height))
        fullscreen = true;
    SetRequestedSize(width, height);
    m_keepAspect = keepAspect;

    uint32_t backWidth = static_cast<uint32_t>(width);
    uint32_t backHeight = static_cast<uint32_t>(height);
    // Only full screen is widened; a window keeps the game's size. If the desktop size cannot be
    // read, the plain size is used, so the requested mode is still tried.
    if (fullscreen && keepAspect)
    {
        int dw = 0, dh = 0;
        if (FrameworkGetDesktopResolution(kPrimaryDisplay, &dw, &dh))
            WidenToDesktopAspect(backWidth, backHeight, static_cast<uint32_t>(dw), static_cast<uint32_t>(dh),
                                 &backWidth, &backHeight);
    }

    if (!FrameworkHasWindow())
    {
        str title = TSettings::Get("windowtitle", kDefaultWindowTitle);
        if (!FrameworkCreateWindow(title.CStr(), kFrameworkDefaultPosition, kFrameworkDefaultPosition))
        {
            LogWrite("The game window could not be created.");
            PlatformPostQuitMessage(-1);
        }
    }
    if (RendererImpl* device = RendererImpl::Get())
        device->SetTargetSize(width, height);
    TraceEngineStep("target size set");

    TDeviceSettings settings;
    settings.displayIndex = kPrimaryDisplay;
    settings.backBufferWidth = static_cast<int>(backWidth);
    settings.backBufferHeight = static_cast<int>(backHeight);
    settings.windowed = !fullscreen;
    // Full screen waits for the vertical sync regardless of the setting; a window does so only
    // when "vsyncwinmode" is on.
    settings.vsync = fullscreen || IsSettingEnabled("vsyncwinmode");

    // Multisampling falls back 6 -> 4 -> 2 -> none until the device accepts a level.
    for (int m = multisample;; m -= kMultisampleStep)
    {
        settings.multisample = IsMultisampleLevel(m) ? m : 0;
        bool created = FrameworkCreateDevice(settings);
        // A driver may grant more samples than asked for; that counts as the level asked for.
        int granted = created ? FrameworkGetDeviceSettings().multisample : -1;
        // With 6 asked and 4 granted the round fails, and the next one asks for 4. A failed
        // creation counts as -1 and so never satisfies the request. The test on m ends the loop
        // after the try at 0 or below, even when no device could be created.
        if ((created && granted >= settings.multisample) || m <= 0)
            break;
    }
    // The new device gets every state again, and the game's area as its target.
    if (RendererImpl* device = RendererImpl::Get())
    {
        device->ResetAppliedState();
        device->SetTargetSize(width, height);
    }
    TraceEngineStep("render state reset");

    // The framework may deliver another size than the one asked for. The centring offset is
    // computed from these fields, so they must hold the actual size.
    int bw = 0, bh = 0;
    FrameworkGetBackBufferSize(&bw, &bh);
    m_backBufferWidth = bw;
    m_backBufferHeight = bh;
    PlatformSetTimer(kFrameTimerId, kFrameTimerMs);
}

void TPlatformData::SetCursor(std::shared_ptr<TTexture> texture, int32_t hotX, int32_t hotY)
{
    // The texture is kept, not just passed on, so that ReapplyCursor can build the cursor again
    // later without the caller. A null texture selects the arrow.
    m_cursorTexture = std::move(texture);
    m_cursorHotX = hotX;
    m_cursorHotY = hotY;
    ReapplyCursor();
}

void TPlatformData::ReapplyCursor()
{
    // An image cursor is made from the texture's pixels by the device layer; without one the system
    // arrow serves.
    RendererImpl* device = RendererImpl::Get();
    if (m_cursorTexture && device)
        device->SetCursor(m_cursorTexture, m_cursorHotX, m_cursorHotY);
    else
        PlatformSetArrowCursor();
    // Visibility is applied after either branch, so a hidden cursor stays hidden when its image
    // changes.
    PlatformShowCursor(m_cursorShown);
}

// --- facade ---------------------------------------------------------------------------------------

void TPlatform::GetDisplayInfo(int32_t* width, int32_t* height, bool* fullscreen, bool* keepAspect,
                               int32_t* multisample) const
{
    // Each output is optional; SetFullscreen, for one, passes null for the multisample level.
    if (width)
        *width = m_data->GetRequestedWidth();
    if (height)
        *height = m_data->GetRequestedHeight();
    if (fullscreen)
        *fullscreen = IsFullscreen();
    if (keepAspect)
        *keepAspect = m_data->GetKeepAspect();
    if (multisample)
    {
        // This is the level the device runs with, which may be lower than the one requested
        // because of the fallback in SetVideoMode.
        int m = FrameworkHasDevice() ? FrameworkGetDeviceSettings().multisample : 0;
        *multisample = IsMultisampleLevel(m) ? m : 0;
    }
}

void TPlatform::EnumerateDisplayModes(TDisplayModeList* list) const
{
    if (!list)
        return;
    // Lists the modes of the display the device is on; before there is a device, the primary
    // display stands in.
    int display = FrameworkHasDevice() ? FrameworkGetDeviceSettings().displayIndex : kPrimaryDisplay;
    PlatformEnumerateDisplayModes(display, &AddMode, list);
}

// Changes the mode for the whole engine. The loader is paused before SetVideoMode replaces the
// device, and the renderer's size options and clip rectangle follow once the new mode is in place.
void TPlatform::SetDisplayMode(int32_t width, int32_t height, bool fullscreen, bool keepAspect,
                               int32_t multisample)
{
    TRenderer* renderer = TRenderer::GetInstance();
    PauseLoader(m_data.get());
    TWindowManager* manager = m_data->GetWindowManager();
    // A screen window is made only when the manager has none; an existing one is left as it is
    // here.
    if (manager && !manager->GetScreenWindow())
    {
        auto* screen = new TScreen;
        screen->SetSize(width, height);
        manager->SetScreenWindow(screen);
    }
    m_data->SetVideoMode(width, height, fullscreen, keepAspect, multisample);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", str::Format("%d", width));
    renderer->SetOption("height", str::Format("%d", height));
    // Swaps the top clip rectangle for one covering the new game area. Pushing without the pop
    // would make the stack one deeper with every mode change.
    renderer->PopClipRect();
    renderer->PushClipRect(0, 0, width, height);
    TMwMiniVecDraw::GetInstance();
}

// Keeps the current size and aspect choice and changes only between window and full screen. True
// also means that the wanted state was already active; false means that the game's area does not
// fit the desktop as a window.
bool TPlatform::SetFullscreen(bool on)
{
    int32_t width = 0, height = 0;
    bool fullscreenNow = false, keepAspect = false;
    GetDisplayInfo(&width, &height, &fullscreenNow, &keepAspect, nullptr);
    if (on == fullscreenNow)
        return true;
    if (!on)
    {
        // Tested here because SetVideoMode would otherwise turn the request back into full screen
        // and replace the device for nothing.
        if (!m_data->FitsDesktop(width, height))
            return false;
        // Drops a widened back buffer size, such as 1365x768 for a 1024x768 game, before the
        // change begins.
        m_data->SetRequestedSize(width, height);
    }
    SetDisplayMode(width, height, on, keepAspect, 0);
    return true;
}

bool TPlatform::IsFullscreen() const
{
    // Before a window exists the answer is false, and the framework is not asked for its windowed
    // state.
    return FrameworkHasWindow() && !FrameworkIsWindowed();
}

bool TPlatform::CanRunWindowed() const
{
    // The setting affects this answer only; SetFullscreen and SetVideoMode still compare the size
    // with the desktop.
    if (IsSettingEnabled("alwaysallowwindowed"))
        return true;
    return m_data->CanRunWindowed();
}

} // namespace KW50
