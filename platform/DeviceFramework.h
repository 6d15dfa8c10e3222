#pragma once

#include "platform/PlatformMessage.h"

#include <climits>
#include <cstdint>
#include <string>

namespace KW50
{

// The framework that owns the one window, the OpenGL device behind it and the frame timing. The engine
// registers its callbacks, creates the window and the device, and drives the frames; the framework
// tells it when the device is created, reset, lost and destroyed. Main thread only, except
// FrameworkIsDeviceLost.

// Pixel layout of the back buffer.
enum class TBackBufferFormat
{
    Unknown,
    Xrgb8888, // 8 bits per colour channel, no alpha channel
    Argb8888,
    Rgb565,
};

// What the device can do, as the acceptance callback sees it.
struct TDeviceCaps
{
    int glMajorVersion = 0;
    int glMinorVersion = 0;
    int shadingLanguageVersion = 0; // 330 for GLSL 3.30
    int maxTextureSize = 0;
    int maxTextureUnits = 0;         // texture units a fragment shader can sample
    int maxMultisample = 0;          // the most samples a multisampled render target may have
    bool framebufferObjects = false; // render-target textures are possible
    TBackBufferFormat backBufferFormat = TBackBufferFormat::Unknown;
    int depthBits = 0;
    int stencilBits = 0;
    bool windowed = true; // of the settings being tried
    int displayIndex = 0;
    std::string vendor;
    std::string renderer;
    std::string version;
};

// The device the engine asks for. After a creation, FrameworkGetDeviceSettings reports what was
// obtained: multisample is the sample count the driver actually granted (0 without multisampling)
// and the back-buffer size is the real one.
struct TDeviceSettings
{
    int backBufferWidth = 640;
    int backBufferHeight = 480;
    bool windowed = true;
    int multisample = 0; // samples per pixel: 0 (none), 2, 4 or 6
    bool vsync = false;
    int displayIndex = 0;
};

// The engine's callbacks; each gets the context pointer given with them. Any may be null.
struct TFrameworkCallbacks
{
    void* context = nullptr;
    // Rejects a device by answering false; a rejected creation fails.
    bool (*isDeviceAcceptable)(const TDeviceCaps& caps, void* context) = nullptr;
    // May change the settings before a device is made; false cancels the creation.
    bool (*modifyDeviceSettings)(TDeviceSettings* settings, void* context) = nullptr;
    // false makes the creation fail.
    bool (*deviceCreated)(const TDeviceSettings& settings, void* context) = nullptr;
    bool (*deviceReset)(const TDeviceSettings& settings, void* context) = nullptr;
    void (*deviceLost)(void* context) = nullptr;
    void (*deviceDestroyed)(void* context) = nullptr;
    // time: seconds since the framework started; elapsed: seconds since the previous frame.
    void (*frameMove)(double time, float elapsed, void* context) = nullptr;
    void (*frameRender)(double time, float elapsed, void* context) = nullptr;
    // Every dispatched window message; setting *handled stops the framework's own handling.
    int64_t (*messageProc)(const TPlatformMessage& message, bool* handled, void* context) = nullptr;
    // Called when the device is marked lost (FrameworkSetDeviceLost (true)).
    void (*deviceMarkedLost)(void* context) = nullptr;
};

// Lets tests run the framework without a display or OpenGL: no SDL window and no context are made;
// the window and device exist only as state and every callback runs as with a real device.
struct TFakeDevice
{
    TDeviceCaps caps;       // windowed and displayIndex are filled from the settings tried
    int maxMultisample = 0; // a creation asking for more samples fails, as a driver's would
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    bool failWindowCreation = false;
};

// Position argument of FrameworkCreateWindow that lets the desktop place the window.
inline constexpr int kFrameworkDefaultPosition = INT_MIN;
// Client size of a new window unless a forced size is set.
inline constexpr int kFrameworkDefaultWidth = 640;
inline constexpr int kFrameworkDefaultHeight = 480;

// Starts SDL's video and events; FrameworkCreateWindow does it when needed. With a fake device
// nothing is started.
bool FrameworkInit();
bool FrameworkIsInitialised();

// Installs the fake device (copied) for the following window and device creations; null goes back
// to the real SDL window and OpenGL device. Set it before the window is created.
void FrameworkSetFakeDevice(const TFakeDevice* fake);

void FrameworkSetCallbacks(const TFrameworkCallbacks& callbacks);
const TFrameworkCallbacks& FrameworkGetCallbacks();

// Creates the main window, hidden until the first device is made: fixed size (the user cannot resize
// it), client kFrameworkDefaultWidth x kFrameworkDefaultHeight or the forced size. The title is cut
// to 255 characters. Marks that a window creation was attempted. Fails inside a device callback.
// Having a window already is success.
bool FrameworkCreateWindow(const char* title, int x, int y);
bool FrameworkHasWindow();
bool FrameworkWasWindowCreationAttempted();
// Client size of windows created from now on; 0 x 0 removes it.
void FrameworkSetForcedSize(int width, int height);

// Creates the device, or changes the existing one to the new settings (creating a window with the
// defaults first when there is none). Changes of multisampling need a new context: the device is
// lost and destroyed, then created and reset again. Other changes keep the context: the device is
// lost and reset. A first device is created, then reset. Fails inside a device callback, when the
// driver cannot make the context (for example too many samples), when the acceptance callback
// rejects it, or when the created or reset callback fails; after a failure with a new context there
// is no device. Full screen covers the whole desktop of the display without changing its mode; the
// back buffer then keeps the asked size and is stretched over the desktop.
bool FrameworkCreateDevice(const TDeviceSettings& settings);
bool FrameworkHasDevice();
bool FrameworkWasDeviceCreationAttempted();
// The settings obtained by the last successful creation (see TDeviceSettings).
const TDeviceSettings& FrameworkGetDeviceSettings();
// The capabilities of the current device.
const TDeviceCaps& FrameworkGetDeviceCaps();

// One frame: a device marked lost is reset first (lost, then reset callbacks); then the frame-move
// callback; then, unless the device is lost or rendering is paused (the window is minimised), the
// frame-render callback and the buffer swap. It draws at once: the main loop decides how often.
void FrameworkRender3DEnvironment();

int FrameworkGetExitCode();
void FrameworkSetExitCode(int exitCode);

// Sends kMsgClose through the message callback when there is a window, stores the exit code, ends
// the device (lost and destroyed callbacks), destroys the window, forgets the callbacks, the message
// queue and the fake device, and stops SDL's video when the framework started it.
void FrameworkShutdown(int exitCode);
// Ends the device (lost and destroyed callbacks) and destroys the window; nothing without one.
void FrameworkDestroyWindow();

bool FrameworkIsWindowed();
// Back-buffer size of the current device (of the window's client area before there is one).
void FrameworkGetBackBufferSize(int* width, int* height);
// Client area in back-buffer pixels: the window's client size when windowed, the back-buffer size
// in full screen. Mouse positions use the same pixels.
void FrameworkGetWindowClientSize(int* width, int* height);
// Size of the OpenGL drawable the back buffer is shown in (larger in full screen on a larger desktop).
void FrameworkGetDrawableSize(int* width, int* height);
// Desktop resolution of a display; false when the display does not exist.
bool FrameworkGetDesktopResolution(int displayIndex, int* width, int* height);
// Whether the window has the keyboard focus.
bool FrameworkIsForeground();
// Whether the window can be seen: shown and not minimised. A fake device's window is visible while it
// has a device.
bool FrameworkIsWindowVisible();
// The refresh rate of the display the window is on, in hertz; 0 when the display does not report one
// (and with a fake device).
int FrameworkGetRefreshRate();

bool FrameworkIsDeviceLost();
// Marks the device lost or not; marking it lost calls the deviceMarkedLost callback.
void FrameworkSetDeviceLost(bool lost);

bool FrameworkIsInsideDeviceCallback();
bool FrameworkIsInsideMainLoop();
void FrameworkSetInsideMainLoop(bool inside);

} // namespace KW50
