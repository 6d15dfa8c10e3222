/*
 * Manages the window, its OpenGL 3.3 core context and the life of the device on top of SDL, with
 * nearly all data in one shared state. FrameworkCreateDevice settles the settings, then either
 * changes the running device (ChangeDevice) or builds another (MakeDevice). Callbacks come in
 * pairs: created and reset on the way up, lost and destroyed on the way down.
 * FrameworkRender3DEnvironment runs one frame and first resets a device that was marked lost. A
 * fake device takes the same path through the callbacks without an SDL window or context.
 */
#include "platform/DeviceFramework.h"

#include "platform/FrameworkWindow.h"
#include "platform/LoadedLibraries.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformEvents.h"
#include "platform/PlatformLog.h"

#include <GL/glcorearb.h>
#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace KW50
{

namespace
{

constexpr int kGlMajorVersion = 3;
constexpr int kGlMinorVersion = 3;
constexpr int kColourBits = 8;
constexpr int kDepthBits = 24;
constexpr int kStencilBits = 8;
constexpr size_t kMaxTitleCharacters = 255;
constexpr const char* kDefaultTitle = "Kilnworks Application";

using Clock = std::chrono::steady_clock;

// Filled by CreateGlContext and cleared by ReleaseContext. GlText and GlInteger call these
// pointers without a check, so they may be used only while a context exists.
struct TGlFunctions
{
    PFNGLGETINTEGERVPROC getIntegerv = nullptr;
    PFNGLGETSTRINGPROC getString = nullptr;
};

struct TFrameworkState
{
    bool initialised = false;
    // Set only when FrameworkInit started SDL's video itself, so that FrameworkShutdown leaves a
    // video system started elsewhere running.
    bool startedSdlVideo = false;
    TFrameworkCallbacks callbacks;
    bool fakeActive = false;
    TFakeDevice fake;

    bool windowCreationAttempted = false;
    // With a fake device this can be true while the SDL window pointer stays null.
    bool hasWindow = false;
    std::string title;
    int windowX = kFrameworkDefaultPosition;
    int windowY = kFrameworkDefaultPosition;
    // Both sizes are positive or both are zero, so a test of the width alone tells whether a size
    // is forced.
    int forcedWidth = 0;
    int forcedHeight = 0;
    // Client size the window was made with (and has until a device sizes it).
    int clientWidth = kFrameworkDefaultWidth;
    int clientHeight = kFrameworkDefaultHeight;
    SDL_Window* window = nullptr;
    // The multisampling the SDL window's pixel format was chosen for.
    int windowSamples = 0;
    bool minimised = false;

    SDL_GLContext context = nullptr;
    TGlFunctions gl;
    bool deviceCreationAttempted = false;
    bool hasDevice = false;
    // The multisampling asked for when the current context was made.
    int contextSamples = 0;
    // This flag and the next record which callbacks succeeded. They decide whether the destroyed
    // and lost callbacks are still owed, so that neither runs without its counterpart.
    bool objectsCreated = false;
    bool objectsReset = false;
    TDeviceSettings settings;
    TDeviceCaps caps;

    bool insideDeviceCallback = false;
    bool insideMainLoop = false;
    int exitCode = 0;

    Clock::time_point start = Clock::now();
    Clock::time_point lastFrame = start;
};

// Made at the first call. FrameworkShutdown assigns a fresh value to the same object, so
// references to it stay valid.
TFrameworkState& State()
{
    static TFrameworkState state;
    return state;
}

// Read by other threads (the loader checks it), so kept outside the main thread's state.
std::atomic<bool> g_deviceLost{false};

// The video and GL drivers stay loaded once loaded: SDL unloads the GL driver with its last GL window,
// which a change of multisampling or of the first window's size destroys, so it would be loaded again;
// and a driver unloaded before the process ends leaves its allocations without an owner, which leak
// checks cannot attribute.
bool g_librariesListed = false;
std::vector<std::string> g_librariesBeforeDriver;

// Runs one device callback with the inside-callback flag set.
class TInsideDeviceCallback
{
public:
    // While the flag is set, FrameworkCreateWindow and FrameworkCreateDevice refuse to run, so a
    // callback cannot use them to replace the device it is called for.
    TInsideDeviceCallback() { State().insideDeviceCallback = true; }
    ~TInsideDeviceCallback() { State().insideDeviceCallback = false; }
    TInsideDeviceCallback(const TInsideDeviceCallback&) = delete;
    TInsideDeviceCallback& operator=(const TInsideDeviceCallback&) = delete;
};

// A missing callback counts as success. After a failure objectsCreated stays false, so no
// destroyed callback follows.
bool CallCreated()
{
    TFrameworkState& state = State();
    TInsideDeviceCallback inside;
    const bool created = !state.callbacks.deviceCreated ||
                         state.callbacks.deviceCreated(state.settings, state.callbacks.context);
    state.objectsCreated = created;
    return created;
}

bool CallReset()
{
    TFrameworkState& state = State();
    TInsideDeviceCallback inside;
    const bool reset =
        !state.callbacks.deviceReset || state.callbacks.deviceReset(state.settings, state.callbacks.context);
    state.objectsReset = reset;
    return reset;
}

void CallLost()
{
    TFrameworkState& state = State();
    if (!state.objectsReset)
        return;
    // Cleared before the callback runs, so another CallLost made from inside it does nothing.
    state.objectsReset = false;
    TInsideDeviceCallback inside;
    if (state.callbacks.deviceLost)
        state.callbacks.deviceLost(state.callbacks.context);
}

void CallDestroyed()
{
    TFrameworkState& state = State();
    if (!state.objectsCreated)
        return;
    state.objectsCreated = false;
    TInsideDeviceCallback inside;
    if (state.callbacks.deviceDestroyed)
        state.callbacks.deviceDestroyed(state.callbacks.context);
}

// Drops the context without telling the callbacks and leaves the SDL window in place. It is enough
// by itself only while no objects have been created; after that EndDevice is the way to stop.
void ReleaseContext()
{
    TFrameworkState& state = State();
    if (state.context)
    {
        SDL_GL_MakeCurrent(state.window, nullptr);
        SDL_GL_DeleteContext(state.context);
        state.context = nullptr;
    }
    state.gl = TGlFunctions{};
    state.hasDevice = false;
}

// Ends the device the way a lost and then destroyed device ends.
void EndDevice()
{
    TFrameworkState& state = State();
    // The callbacks run while the context still exists, so they can free their OpenGL objects in
    // it.
    if (state.hasDevice)
    {
        CallLost();
        CallDestroyed();
    }
    ReleaseContext();
    g_deviceLost.store(false);
}

void DestroySdlWindow()
{
    TFrameworkState& state = State();
    if (!state.window)
        return;
    // A window that is made again for another pixel format comes back where it was; one never shown was
    // placed for its old size, so the next one is placed anew.
    const Uint32 flags = SDL_GetWindowFlags(state.window);
    if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN)))
        SDL_GetWindowPosition(state.window, &state.windowX, &state.windowY);
    SDL_DestroyWindow(state.window);
    state.window = nullptr;
    state.minimised = false;
}

// SDL reads these attributes when it makes a window and a context, so they must be set before
// either. With no samples, both multisampling values go back to 0, which clears what an earlier
// window asked for.
void SetGlAttributes(int samples)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColourBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, kStencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// Lists the libraries loaded before SDL's video driver and the GL driver load theirs.
void NoteLibrariesBeforeDriver()
{
    // Only the first call makes the list. FrameworkInit calls this before it starts the video
    // system, and a second listing from CreateSdlWindow would count the video driver's libraries
    // as already there.
    if (g_librariesListed)
        return;
    g_librariesBeforeDriver = ListLoadedLibraries();
    g_librariesListed = true;
}

// Keeps the libraries the drivers have loaded since they were last listed loaded for good. The GL
// library comes with the first window, the rest of the driver with the first context.
void KeepDriverLoaded()
{
    KeepLibrariesLoadedSince(g_librariesBeforeDriver);
    // The new list becomes the starting point, so the next call deals only with libraries loaded
    // after this one.
    g_librariesBeforeDriver = ListLoadedLibraries();
}

int SdlPosition(int position)
{
    return position == kFrameworkDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : position;
}

// Makes the SDL window for a pixel format with this multisampling. The window's pixel format is
// chosen when it is made, so other multisampling needs another window.
bool CreateSdlWindow(int samples)
{
    TFrameworkState& state = State();
    NoteLibrariesBeforeDriver();
    SetGlAttributes(samples);
    // The window stays hidden until ApplyWindowMode has given it its size and place.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    state.window = SDL_CreateWindow(state.title.c_str(), SdlPosition(state.windowX),
                                    SdlPosition(state.windowY), state.clientWidth, state.clientHeight, flags);
    if (!state.window)
    {
        PlatformLog("The window could not be created (%d samples): %s", samples, SDL_GetError());
        return false;
    }
    state.windowSamples = samples;
    KeepDriverLoaded();
    // SDL reports typed characters as text events only while text input is on.
    SDL_StartTextInput();
    return true;
}

// Turns the driver's version text into one number: "3.30" gives 3 * 100 + 30 = 330. Anything after
// the two numbers is ignored, and a null text or one that does not begin with such a pair gives 0.
int ParseShadingLanguageVersion(const char* text)
{
    int major = 0;
    int minor = 0;
    if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2)
        return 0;
    // "4.5" and "4.50" both mean 450.
    if (minor < 10)
        minor *= 10;
    return major * 100 + minor;
}

const char* GlText(GLenum name)
{
    const GLubyte* text = State().gl.getString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

int GlInteger(GLenum name)
{
    // OpenGL leaves the value untouched when it rejects a query, so an unknown name gives 0.
    GLint value = 0;
    State().gl.getIntegerv(name, &value);
    return value;
}

// Knows 8-8-8 colour with 0 or 8 bits of alpha and 5-6-5 without alpha. Other layouts, such as
// 10-10-10 with 2 bits of alpha, give Unknown.
TBackBufferFormat FormatFromBits(int red, int green, int blue, int alpha)
{
    if (red == 8 && green == 8 && blue == 8)
        return alpha == 0   ? TBackBufferFormat::Xrgb8888
               : alpha == 8 ? TBackBufferFormat::Argb8888
                            : TBackBufferFormat::Unknown;
    if (red == 5 && green == 6 && blue == 5 && alpha == 0)
        return TBackBufferFormat::Rgb565;
    return TBackBufferFormat::Unknown;
}

int SdlAttribute(SDL_GLattr attribute)
{
    int value = 0;
    SDL_GL_GetAttribute(attribute, &value);
    return value;
}

// Needs a current context and loaded function pointers. The windowed flag and the display index
// are not the driver's to tell, so MakeDevice fills them in afterwards.
TDeviceCaps QueryCaps()
{
    TDeviceCaps caps;
    caps.glMajorVersion = GlInteger(GL_MAJOR_VERSION);
    caps.glMinorVersion = GlInteger(GL_MINOR_VERSION);
    caps.shadingLanguageVersion = ParseShadingLanguageVersion(GlText(GL_SHADING_LANGUAGE_VERSION));
    caps.maxTextureSize = GlInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxTextureUnits = GlInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
    caps.maxMultisample = GlInteger(GL_MAX_SAMPLES);
    // Framebuffer objects are part of every core profile from 3.0 on.
    caps.framebufferObjects = caps.glMajorVersion >= 3;
    caps.backBufferFormat = FormatFromBits(SdlAttribute(SDL_GL_RED_SIZE), SdlAttribute(SDL_GL_GREEN_SIZE),
                                           SdlAttribute(SDL_GL_BLUE_SIZE), SdlAttribute(SDL_GL_ALPHA_SIZE));
    caps.depthBits = SdlAttribute(SDL_GL_DEPTH_SIZE);
    caps.stencilBits = SdlAttribute(SDL_GL_STENCIL_SIZE);
    caps.vendor = GlText(GL_VENDOR);
    caps.renderer = GlText(GL_RENDERER);
    caps.version = GlText(GL_VERSION);
    return caps;
}

// Makes the OpenGL context on the current SDL window and reads what it is; *grantedSamples is the
// multisampling the driver really gave.
bool CreateGlContext(TDeviceCaps* caps, int* grantedSamples)
{
    TFrameworkState& state = State();
    state.context = SDL_GL_CreateContext(state.window);
    if (!state.context)
    {
        PlatformLog("The OpenGL %d.%d context could not be created: %s", kGlMajorVersion, kGlMinorVersion,
                    SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(state.window, state.context) != 0)
    {
        PlatformLog("The OpenGL context could not be made current: %s", SDL_GetError());
        ReleaseContext();
        return false;
    }
    // Looked up only once the context is current, because on some platforms the addresses belong
    // to the context.
    state.gl.getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
    state.gl.getString = reinterpret_cast<PFNGLGETSTRINGPROC>(SDL_GL_GetProcAddress("glGetString"));
    if (!state.gl.getIntegerv || !state.gl.getString)
    {
        PlatformLog("The OpenGL driver lacks glGetIntegerv or glGetString");
        ReleaseContext();
        return false;
    }
    KeepDriverLoaded();
    *caps = QueryCaps();
    *grantedSamples = GlInteger(GL_SAMPLES);
    return true;
}

// A fake device has the single display 0. A failed SDL query counts as no displays, and
// FrameworkCreateDevice then refuses every index.
int DisplayCount()
{
    TFrameworkState& state = State();
    if (state.fakeActive)
        return 1;
    const int count = SDL_GetNumVideoDisplays();
    return count > 0 ? count : 0;
}

// Sizes and places the window for the settings: the back-buffer size as its client area in a
// window; the whole desktop of the display in full screen, without changing the display's mode.
void ApplyWindowMode(const TDeviceSettings& settings)
{
    SDL_Window* window = State().window;
    if (!window)
        return;
    const bool fullScreenNow = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    const bool otherDisplay = SDL_GetWindowDisplayIndex(window) != settings.displayIndex;
    // A change of display passes through windowed mode even when the result is full screen: the
    // window leaves full screen, is centred on the new display and goes full screen there. A
    // full-screen request for the display it is already on skips this step.
    if (settings.windowed || otherDisplay)
    {
        if (fullScreenNow)
            SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, settings.backBufferWidth, settings.backBufferHeight);
        if (otherDisplay)
            SDL_SetWindowPosition(window,
                                  static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(settings.displayIndex)),
                                  static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(settings.displayIndex)));
    }
    if (!settings.windowed)
    {
        // Without a window manager nobody carries out the full-screen request, yet SDL counts the window
        // as desktop-sized from then on; so the window takes the display's place and size itself first.
        SDL_Rect bounds{};
        // Read again, because the step above may have ended full screen.
        const bool stillFullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (!stillFullScreen && SDL_GetDisplayBounds(settings.displayIndex, &bounds) == 0)
        {
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            PlatformLog("The window could not go full screen: %s", SDL_GetError());
    }
    SDL_ShowWindow(window);
    // The swap interval belongs to the current context, so this needs one. A failure is only
    // logged, and the device is kept.
    if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0)
        PlatformLog("The swap interval could not be set: %s", SDL_GetError());
}

// The client size of a window for the settings: a forced size when one is set, else the back buffer's in
// a window and the whole display's in full screen.
void ClientSizeFor(const TDeviceSettings& settings, int* width, int* height)
{
    const TFrameworkState& state = State();
    SDL_Rect bounds{};
    if (state.forcedWidth > 0)
    {
        *width = state.forcedWidth;
        *height = state.forcedHeight;
    }
    else if (!settings.windowed && SDL_GetDisplayBounds(settings.displayIndex, &bounds) == 0)
    {
        *width = bounds.w;
        *height = bounds.h;
    }
    else
    {
        *width = settings.backBufferWidth;
        *height = settings.backBufferHeight;
    }
}

// The settings as obtained: the real back-buffer size of a window and the granted multisampling.
TDeviceSettings ObtainedSettings(const TDeviceSettings& asked, int grantedSamples)
{
    TDeviceSettings obtained = asked;
    obtained.multisample = grantedSamples;
    SDL_Window* window = State().window;
    // Only a window's size is read back. In full screen the asked back-buffer size stays, although
    // the window covers the whole display: 1280 x 720 remains 1280 x 720 on a 1920 x 1080 desktop.
    if (window && asked.windowed)
        SDL_GL_GetDrawableSize(window, &obtained.backBufferWidth, &obtained.backBufferHeight);
    return obtained;
}

// The caps come in by value, so the two fields set here reach the callback but not the caller's
// copy. Without a callback every device is accepted.
bool IsAcceptable(TDeviceCaps caps, const TDeviceSettings& settings)
{
    const TFrameworkState& state = State();
    caps.windowed = settings.windowed;
    caps.displayIndex = settings.displayIndex;
    if (state.callbacks.isDeviceAcceptable &&
        !state.callbacks.isDeviceAcceptable(caps, state.callbacks.context))
    {
        PlatformLog("The device was not accepted");
        return false;
    }
    return true;
}

// A change that keeps the context: the device is lost, changed and reset.
bool ChangeDevice(const TDeviceSettings& settings)
{
    TFrameworkState& state = State();
    // Asked before anything changes, so a refusal leaves the running device as it was.
    if (!IsAcceptable(state.caps, settings))
        return false;
    CallLost();
    ApplyWindowMode(settings);
    // The context stays, so the multisampling it was granted carries over; the new settings hold
    // only the number asked for.
    state.settings = ObtainedSettings(settings, state.settings.multisample);
    state.caps.windowed = settings.windowed;
    state.caps.displayIndex = settings.displayIndex;
    if (!CallReset())
    {
        PlatformLog("The device could not be reset");
        EndDevice();
        return false;
    }
    return true;
}

// Makes a new context (and, for other multisampling, a new window) for the settings.
bool MakeDevice(const TDeviceSettings& settings)
{
    TFrameworkState& state = State();
    // The old device ends before the new one is tried, so a failure further down leaves no device.
    // The SDL window survives this and is used again if its multisampling and size fit.
    EndDevice();

    TDeviceCaps caps;
    int grantedSamples = 0;
    if (state.fakeActive)
    {
        // The fake device grants exactly the samples asked for, up to its maximum.
        if (settings.multisample > state.fake.maxMultisample)
        {
            PlatformLog("The device could not be created with %d samples", settings.multisample);
            return false;
        }
        caps = state.fake.caps;
        grantedSamples = settings.multisample;
    }
    else
    {
        // The window is made at the size it is to show: some video drivers (the offscreen one) keep the
        // drawable at the size a window was made with, whatever size it is given later.
        int width = 0;
        int height = 0;
        ClientSizeFor(settings, &width, &height);
        // The client size kept in the state is the one the window was made with; ChangeDevice
        // resizes the window without updating it. The comparison is therefore with the size at
        // creation, not with the size on screen.
        const bool otherSize = state.clientWidth != width || state.clientHeight != height;
        if (!state.window || state.windowSamples != settings.multisample || otherSize)
        {
            DestroySdlWindow();
            state.clientWidth = width;
            state.clientHeight = height;
            if (!CreateSdlWindow(settings.multisample))
                return false;
        }
        if (!CreateGlContext(&caps, &grantedSamples))
            return false;
    }
    // Set before the callbacks run, so FrameworkHasDevice answers true inside them.
    state.hasDevice = true;
    // Keeps the number asked for, not the number granted. If 8 were asked and 4 granted, asking
    // for 8 again finds a match and keeps the context; a comparison with 4 would rebuild it each
    // time.
    state.contextSamples = settings.multisample;
    caps.windowed = settings.windowed;
    caps.displayIndex = settings.displayIndex;
    if (!IsAcceptable(caps, settings))
    {
        // The created callback has not run yet, so there is only the context to release.
        ReleaseContext();
        return false;
    }
    state.caps = caps;
    ApplyWindowMode(settings);
    // Read after ApplyWindowMode, which decides the drawable size, and before CallCreated, which
    // passes these settings to the callback.
    state.settings = ObtainedSettings(settings, grantedSamples);

    if (!CallCreated())
    {
        PlatformLog("The device's objects could not be created");
        ReleaseContext();
        return false;
    }
    if (!CallReset())
    {
        PlatformLog("The device could not be reset");
        // The objects exist by now, so EndDevice is needed to run the destroyed callback. The lost
        // callback is skipped because the reset did not succeed.
        EndDevice();
        return false;
    }
    return true;
}

// Finds the byte where the first character past the limit begins, so a cut does not split a UTF-8
// sequence. With a limit of 2, the bytes 61 C3 A9 62 count 61 and C3, pass over the continuation
// byte A9, and at 62 return 3. A text within the limit gives its full size.
size_t Utf8PrefixBytes(const std::string& text, size_t characters)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && count++ == characters)
            return i;
    }
    return text.size();
}

} // namespace

bool FrameworkInit()
{
    TFrameworkState& state = State();
    if (state.initialised)
        return true;
    if (!state.fakeActive)
    {
        // The window's close button must reach the engine as a close message, not end SDL's loop.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (!SDL_WasInit(SDL_INIT_VIDEO))
        {
            NoteLibrariesBeforeDriver();
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                PlatformLog("The video system could not be started: %s", SDL_GetError());
                return false;
            }
            state.startedSdlVideo = true;
        }
    }
    state.initialised = true;
    // Both times start here, so the first frame is measured from initialisation and not from when
    // the state was made.
    state.start = Clock::now();
    state.lastFrame = state.start;
    return true;
}

bool FrameworkIsInitialised()
{
    return State().initialised;
}

// Keeps a copy of the description; null goes back to the real driver. FrameworkInit and
// FrameworkCreateWindow choose their path by this setting, so it has to be made before them.
// FrameworkShutdown clears it.
void FrameworkSetFakeDevice(const TFakeDevice* fake)
{
    TFrameworkState& state = State();
    state.fakeActive = fake != nullptr;
    state.fake = fake ? *fake : TFakeDevice{};
}

// Replaces the whole set and runs nothing: a device that already exists does not get its created
// or reset callback from the new set.
void FrameworkSetCallbacks(const TFrameworkCallbacks& callbacks)
{
    State().callbacks = callbacks;
}

const TFrameworkCallbacks& FrameworkGetCallbacks()
{
    return State().callbacks;
}

bool FrameworkCreateWindow(const char* title, int x, int y)
{
    TFrameworkState& state = State();
    // Tested before the attempt is recorded, so a call refused here does not count as one.
    if (state.insideDeviceCallback)
    {
        PlatformLog("The window cannot be created inside a device callback");
        return false;
    }
    state.windowCreationAttempted = true;
    if (!FrameworkInit())
        return false;
    // An existing window is kept, and the new title and position are ignored.
    if (state.hasWindow)
        return true;

    std::string text = title ? title : "";
    text.resize(Utf8PrefixBytes(text, kMaxTitleCharacters));
    state.title = text;
    state.windowX = x;
    state.windowY = y;
    state.clientWidth = state.forcedWidth > 0 ? state.forcedWidth : kFrameworkDefaultWidth;
    state.clientHeight = state.forcedHeight > 0 ? state.forcedHeight : kFrameworkDefaultHeight;
    // A real window starts without multisampling, as no device settings are known yet; MakeDevice
    // replaces it if the device needs another pixel format or size.
    if (state.fakeActive)
    {
        if (state.fake.failWindowCreation)
        {
            PlatformLog("The window could not be created");
            return false;
        }
    }
    else if (!CreateSdlWindow(0))
        return false;
    state.hasWindow = true;
    return true;
}

bool FrameworkHasWindow()
{
    return State().hasWindow;
}

bool FrameworkWasWindowCreationAttempted()
{
    return State().windowCreationAttempted;
}

void FrameworkSetForcedSize(int width, int height)
{
    // A size counts only if both numbers are positive: 800 x 0 stores 0 x 0, which means no forced
    // size. It takes effect when a window or a device is next made, and does not resize the
    // present window.
    State().forcedWidth = width > 0 && height > 0 ? width : 0;
    State().forcedHeight = width > 0 && height > 0 ? height : 0;
}

// The checks down to the display index run before the current device is touched, so a refusal
// there leaves it running. A reset that fails, or a new device that cannot be made, leaves none.
bool FrameworkCreateDevice(const TDeviceSettings& asked)
{
    TFrameworkState& state = State();
    if (state.insideDeviceCallback)
    {
        PlatformLog("The device cannot be created inside a device callback");
        return false;
    }
    state.deviceCreationAttempted = true;
    if (!state.hasWindow &&
        !FrameworkCreateWindow(kDefaultTitle, kFrameworkDefaultPosition, kFrameworkDefaultPosition))
        return false;

    // One sample is no multisampling.
    TDeviceSettings settings = asked;
    if (settings.multisample < 2)
        settings.multisample = 0;
    if (state.callbacks.modifyDeviceSettings &&
        !state.callbacks.modifyDeviceSettings(&settings, state.callbacks.context))
        return false;
    // The callback may have set one sample. Left at 1, it would differ from a stored 0 and make
    // the comparison below rebuild the device for nothing.
    if (settings.multisample < 2)
        settings.multisample = 0;
    if (settings.backBufferWidth <= 0 || settings.backBufferHeight <= 0)
    {
        PlatformLog("A back buffer of %d x %d is not possible", settings.backBufferWidth,
                    settings.backBufferHeight);
        return false;
    }
    if (settings.displayIndex < 0 || settings.displayIndex >= DisplayCount())
    {
        PlatformLog("There is no display %d", settings.displayIndex);
        return false;
    }
    // Only other multisampling needs a new context. Size, display, windowed mode and vsync can
    // change on the present one.
    if (state.hasDevice && settings.multisample == state.contextSamples)
        return ChangeDevice(settings);
    return MakeDevice(settings);
}

bool FrameworkHasDevice()
{
    return State().hasDevice;
}

bool FrameworkWasDeviceCreationAttempted()
{
    return State().deviceCreationAttempted;
}

const TDeviceSettings& FrameworkGetDeviceSettings()
{
    return State().settings;
}

const TDeviceCaps& FrameworkGetDeviceCaps()
{
    return State().caps;
}

void FrameworkRender3DEnvironment()
{
    TFrameworkState& state = State();
    if (!state.hasDevice)
        return;
    // OpenGL keeps its resources, so a device marked lost can be reset at once.
    if (g_deviceLost.load())
    {
        CallLost();
        if (!CallReset())
        {
            PlatformLog("The device could not be reset");
            EndDevice();
            return;
        }
        // The mark stays set during the lost and reset callbacks, so FrameworkIsDeviceLost answers
        // true inside them.
        g_deviceLost.store(false);
    }

    const Clock::time_point now = Clock::now();
    const double time = std::chrono::duration<double>(now - state.start).count();
    // Calls that return early for want of a device do not move lastFrame, so the first frame after
    // such a gap gets the whole gap as its elapsed time.
    float elapsed = std::chrono::duration<float>(now - state.lastFrame).count();
    if (elapsed < 0.0f)
        elapsed = 0.0f;
    state.lastFrame = now;

    if (state.callbacks.frameMove)
        state.callbacks.frameMove(time, elapsed, state.callbacks.context);
    // The frameMove callback may have ended the device or marked it lost, so both are tested again
    // before drawing.
    if (!state.hasDevice || g_deviceLost.load())
        return;
    // A minimised window draws nothing (the main loop then draws its frames seldom).
    if (state.minimised)
        return;
    if (state.callbacks.frameRender)
        state.callbacks.frameRender(time, elapsed, state.callbacks.context);
    // A fake device has no window or context, so there is nothing to swap.
    if (state.window && state.context)
        SDL_GL_SwapWindow(state.window);
}

int FrameworkGetExitCode()
{
    return State().exitCode;
}

void FrameworkSetExitCode(int exitCode)
{
    State().exitCode = exitCode;
}

void FrameworkShutdown(int exitCode)
{
    TFrameworkState& state = State();
    // Sent while the window still exists, so that whoever handles the close message can still use
    // it.
    if (state.hasWindow)
        PlatformDispatchMessage({kMsgClose, 0, 0});
    FrameworkDestroyWindow();
    ReleasePlatformCursors();
    PlatformResetMessageQueue();
    // Copied first, because the assignment below clears it.
    const bool stopVideo = state.startedSdlVideo;
    // Callbacks, fake device and forced size all return to their starting values, and only the
    // exit code is put back. This must follow FrameworkDestroyWindow, or the handles of the window
    // and the context would be lost before they are destroyed.
    state = TFrameworkState{};
    state.exitCode = exitCode;
    g_deviceLost.store(false);
    if (stopVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void FrameworkDestroyWindow()
{
    TFrameworkState& state = State();
    // The device ends first, since releasing its context needs the window.
    EndDevice();
    DestroySdlWindow();
    state.hasWindow = false;
}

// Without a device the answer is true.
bool FrameworkIsWindowed()
{
    const TFrameworkState& state = State();
    return !state.hasDevice || state.settings.windowed;
}

// Either pointer may be null. Without a device this gives the client size kept for the window.
void FrameworkGetBackBufferSize(int* width, int* height)
{
    const TFrameworkState& state = State();
    if (width)
        *width = state.hasDevice ? state.settings.backBufferWidth : state.clientWidth;
    if (height)
        *height = state.hasDevice ? state.settings.backBufferHeight : state.clientHeight;
}

// A windowed device asks SDL, so the answer follows later changes of the window's size. In full
// screen it is the back-buffer size, even when the window itself is larger.
void FrameworkGetWindowClientSize(int* width, int* height)
{
    const TFrameworkState& state = State();
    int clientWidth = state.clientWidth;
    int clientHeight = state.clientHeight;
    if (state.hasDevice)
    {
        clientWidth = state.settings.backBufferWidth;
        clientHeight = state.settings.backBufferHeight;
        if (state.window && state.settings.windowed)
            SDL_GetWindowSize(state.window, &clientWidth, &clientHeight);
    }
    if (width)
        *width = clientWidth;
    if (height)
        *height = clientHeight;
}

// Gives the window's real size in pixels, which can differ from the back-buffer size in full
// screen and from the window size on a high-density display. Without an SDL window the back-buffer
// size takes its place.
void FrameworkGetDrawableSize(int* width, int* height)
{
    const TFrameworkState& state = State();
    int drawableWidth = 0;
    int drawableHeight = 0;
    if (state.window)
        SDL_GL_GetDrawableSize(state.window, &drawableWidth, &drawableHeight);
    else
        FrameworkGetBackBufferSize(&drawableWidth, &drawableHeight);
    if (width)
        *width = drawableWidth;
    if (height)
        *height = drawableHeight;
}

// Starts the video system if needed, so it can be called before there is a window. On failure the
// outputs are left untouched. The fake device knows display 0 only.
bool FrameworkGetDesktopResolution(int displayIndex, int* width, int* height)
{
    TFrameworkState& state = State();
    int desktopWidth = 0;
    int desktopHeight = 0;
    if (state.fakeActive)
    {
        if (displayIndex != 0)
            return false;
        desktopWidth = state.fake.desktopWidth;
        desktopHeight = state.fake.desktopHeight;
    }
    else
    {
        if (!FrameworkInit())
            return false;
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(displayIndex, &mode) != 0)
            return false;
        desktopWidth = mode.w;
        desktopHeight = mode.h;
    }
    if (width)
        *width = desktopWidth;
    if (height)
        *height = desktopHeight;
    return true;
}

bool FrameworkIsForeground()
{
    const TFrameworkState& state = State();
    // Without input focus to ask about, a fake window counts as being in front as soon as it is
    // made.
    if (!state.window)
        return state.fakeActive && state.hasWindow;
    return (SDL_GetWindowFlags(state.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool FrameworkIsWindowVisible()
{
    const TFrameworkState& state = State();
    // A fake window becomes visible with its device, just as a real one is shown by
    // ApplyWindowMode.
    if (!state.window)
        return state.fakeActive && state.hasDevice;
    const Uint32 flags = SDL_GetWindowFlags(state.window);
    return !state.minimised && (flags & SDL_WINDOW_SHOWN) &&
           !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

// The answer 0 means unknown: there is no window, its display mode cannot be read, or the driver
// reports no rate.
int FrameworkGetRefreshRate()
{
    SDL_Window* window = State().window;
    if (!window)
        return 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool FrameworkIsDeviceLost()
{
    return g_deviceLost.load();
}

// Marking the device only sets the flag and tells deviceMarkedLost, on the calling thread and at
// each call with true. The lost and reset callbacks wait for the next
// FrameworkRender3DEnvironment.
void FrameworkSetDeviceLost(bool lost)
{
    g_deviceLost.store(lost);
    const TFrameworkState& state = State();
    if (lost && state.callbacks.deviceMarkedLost)
        state.callbacks.deviceMarkedLost(state.callbacks.context);
}

bool FrameworkIsInsideDeviceCallback()
{
    return State().insideDeviceCallback;
}

bool FrameworkIsInsideMainLoop()
{
    return State().insideMainLoop;
}

void FrameworkSetInsideMainLoop(bool inside)
{
    State().insideMainLoop = inside;
}

SDL_Window* FrameworkGetSdlWindow()
{
    return State().window;
}

SDL_GLContext FrameworkGetGlContext()
{
    return State().context;
}

// Follows whether the framework's own window is minimised, which stops frameRender but not
// frameMove. Events of other kinds or for other windows are ignored.
void FrameworkObserveSdlEvent(const SDL_Event& event)
{
    TFrameworkState& state = State();
    if (event.type != SDL_WINDOWEVENT || !state.window ||
        event.window.windowID != SDL_GetWindowID(state.window))
        return;
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_MINIMIZED:
        state.minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        state.minimised = false;
        break;
    default:
        break;
    }
}

// All four pointers must be valid. Zeros mean that no scaling applies; otherwise the two sizes
// give the ratio. With a 1920 x 1080 window and a 1280 x 720 back buffer, x = 960 in the window is
// 960 * 1280 / 1920 = 640 in the back buffer.
void FrameworkGetInputScale(int* windowWidth, int* windowHeight, int* clientWidth, int* clientHeight)
{
    const TFrameworkState& state = State();
    *windowWidth = 0;
    *windowHeight = 0;
    *clientWidth = 0;
    *clientHeight = 0;
    if (!state.window || !state.hasDevice || state.settings.windowed)
        return;
    SDL_GetWindowSize(state.window, windowWidth, windowHeight);
    *clientWidth = state.settings.backBufferWidth;
    *clientHeight = state.settings.backBufferHeight;
}

} // namespace KW50
