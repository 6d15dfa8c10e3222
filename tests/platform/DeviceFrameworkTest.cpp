/*
 * Checks the life cycle of the framework's window and device by the callbacks it makes and their
 * order. RecordingCallbacks routes each callback to a TRecorder, and the tests compare its event
 * list with the one expected, often clearing it after the setup so that only the step under test
 * is compared. One fixture runs on a fake device with chosen limits, the other on a real SDL
 * window with an OpenGL context. The framework's state is global, so both fixtures shut it down
 * after each test.
 */
#include "platform/DeviceFramework.h"

#include "platform/PlatformEvents.h"
#include "platform/PlatformTime.h"

#include <GL/glcorearb.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace KW50
{
namespace DeviceFrameworkTestFile
{
namespace
{

using Events = std::vector<std::string>;

// What the framework told the engine, in order.
struct TRecorder
{
    // Compared as a whole, so an extra, absent or misplaced callback fails the test.
    Events events;
    // This and failReset are the answers the callbacks give; a test sets them before it creates
    // the device.
    bool acceptDevice = true;
    bool failReset = false;
    // Starts as true and insideDuringCallback as false, the opposite of what is expected, so the
    // checks also prove that the created callback ran.
    bool windowCreatedInsideCallback = true;
    bool insideDuringCallback = false;
    int acceptedSamplesSeen = -1;
    std::vector<TDeviceCaps> capsSeen;
    std::vector<TDeviceSettings> createdWith;
    // Optional drawing done in the frame-render callback.
    void (*draw)(TRecorder* recorder) = nullptr;
    // Red, green, blue and alpha of the pixel last read by the draw function.
    std::vector<uint8_t> pixel;
};

TRecorder& Of(void* context)
{
    return *static_cast<TRecorder*>(context);
}

// The lambdas capture nothing and reach the recorder only through the context pointer. The
// recorder must therefore outlive the framework's use of the callbacks; in the fixtures it is a
// member, and TearDown shuts the framework down before it goes.
TFrameworkCallbacks RecordingCallbacks(TRecorder* recorder)
{
    TFrameworkCallbacks callbacks;
    callbacks.context = recorder;
    callbacks.isDeviceAcceptable = [](const TDeviceCaps& caps, void* context)
    {
        Of(context).capsSeen.push_back(caps);
        Of(context).events.push_back("acceptable");
        return Of(context).acceptDevice;
    };
    // Leaves the settings as they are and accepts them, so what the device gets is what the test
    // asked for.
    callbacks.modifyDeviceSettings = [](TDeviceSettings*, void* context)
    {
        Of(context).events.push_back("modify");
        return true;
    };
    callbacks.deviceCreated = [](const TDeviceSettings& settings, void* context)
    {
        Of(context).events.push_back("created");
        Of(context).createdWith.push_back(settings);
        // Both questions have to be asked here, while the framework is still inside the callback;
        // after it returns the answers would differ.
        Of(context).insideDuringCallback = FrameworkIsInsideDeviceCallback();
        Of(context).windowCreatedInsideCallback = FrameworkCreateWindow("again", 0, 0);
        return true;
    };
    callbacks.deviceReset = [](const TDeviceSettings&, void* context)
    {
        Of(context).events.push_back("reset");
        return !Of(context).failReset;
    };
    callbacks.deviceLost = [](void* context) { Of(context).events.push_back("lost"); };
    callbacks.deviceDestroyed = [](void* context) { Of(context).events.push_back("destroyed"); };
    // A negative time step is recorded under another name, which makes the comparison of the event
    // list fail.
    callbacks.frameMove = [](double, float elapsed, void* context)
    { Of(context).events.push_back(elapsed >= 0.0f ? "move" : "move with negative time"); };
    callbacks.frameRender = [](double, float, void* context)
    {
        Of(context).events.push_back("render");
        if (Of(context).draw)
            Of(context).draw(&Of(context));
    };
    // Only the close message is recorded and marked as handled. Others pass without an event, so
    // the lists do not depend on which further messages a window system sends.
    callbacks.messageProc = [](const TPlatformMessage& message, bool* handled, void* context) -> int64_t
    {
        if (message.message == kMsgClose)
        {
            Of(context).events.push_back("close");
            *handled = true;
        }
        return 0;
    };
    callbacks.deviceMarkedLost = [](void* context) { Of(context).events.push_back("marked lost"); };
    return callbacks;
}

// The fields not set here, such as displayIndex, keep their defaults.
TDeviceSettings Settings(int width, int height, bool windowed, int multisample)
{
    TDeviceSettings settings;
    settings.backBufferWidth = width;
    settings.backBufferHeight = height;
    settings.windowed = windowed;
    settings.multisample = multisample;
    return settings;
}

// The engine's video-mode fallback: fewer samples until the granted count is the one asked for.
int CreateWithFallback(int multisample)
{
    // A device may come up with another sample count than requested, so success alone is not
    // enough: the granted count must match as well. With the fake's limit of 2, a request for 6
    // goes through 6, 4 and 2 and returns 2. At 0 the loop ends whatever was granted, and -1 means
    // that even this try made no device.
    for (int samples = multisample;; samples -= 2)
    {
        const bool created = FrameworkCreateDevice(Settings(800, 600, true, samples));
        if ((created && FrameworkGetDeviceSettings().multisample == samples) || samples <= 0)
            return created ? samples : -1;
    }
}

class FakeDeviceFramework : public testing::Test
{
protected:
    void SetUp() override
    {
        TFakeDevice fake;
        // Requests for 4 or 6 samples fail on this device, which the fallback and failure tests
        // rely on.
        fake.maxMultisample = 2;
        fake.caps.glMajorVersion = 3;
        fake.caps.glMinorVersion = 3;
        fake.caps.backBufferFormat = TBackBufferFormat::Xrgb8888;
        FrameworkSetFakeDevice(&fake);
        FrameworkSetCallbacks(RecordingCallbacks(&recorder));
    }

    void TearDown() override
    {
        FrameworkShutdown(0);
        FrameworkSetExitCode(0);
    }

    bool CreateWindowAndDevice(const TDeviceSettings& settings)
    {
        // The window comes first, and if it cannot be made no device is tried.
        return FrameworkCreateWindow("Test", kFrameworkDefaultPosition, kFrameworkDefaultPosition) &&
               FrameworkCreateDevice(settings);
    }

    TRecorder recorder;
};

TEST_F(FakeDeviceFramework, FirstDeviceIsCreatedThenReset)
{
    ASSERT_TRUE(CreateWindowAndDevice(Settings(800, 600, true, 0)));
    // The settings are offered for change before the device is judged, and a new device gets its
    // reset straight after its creation.
    EXPECT_EQ(recorder.events, (Events{"modify", "acceptable", "created", "reset"}));
    EXPECT_TRUE(FrameworkHasDevice());
    EXPECT_TRUE(recorder.insideDuringCallback);
    EXPECT_FALSE(FrameworkIsInsideDeviceCallback());
    int width = 0;
    int height = 0;
    FrameworkGetBackBufferSize(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(FakeDeviceFramework, WindowCannotBeCreatedInsideADeviceCallback)
{
    // The device is created here without a window made by the test beforehand. The attempt from
    // within the created callback must be refused all the same.
    FrameworkDestroyWindow();
    ASSERT_TRUE(FrameworkCreateDevice(Settings(640, 480, true, 0)));
    EXPECT_FALSE(recorder.windowCreatedInsideCallback);
}

TEST_F(FakeDeviceFramework, ChangeThatKeepsTheContextIsLostThenReset)
{
    ASSERT_TRUE(CreateWindowAndDevice(Settings(800, 600, true, 2)));
    recorder.events.clear();
    // Size and window mode change but the sample count stays at 2, so the device is kept: there is
    // no "destroyed" or "created". The new mode is judged before the old one is given up.
    ASSERT_TRUE(FrameworkCreateDevice(Settings(1024, 768, false, 2)));
    EXPECT_EQ(recorder.events, (Events{"modify", "acceptable", "lost", "reset"}));
    EXPECT_FALSE(FrameworkIsWindowed());
    // The capabilities handed to the callback describe the mode being asked for, not the one still
    // in use.
    EXPECT_FALSE(recorder.capsSeen.back().windowed);
}

TEST_F(FakeDeviceFramework, MultisampleChangeMakesANewDevice)
{
    ASSERT_TRUE(CreateWindowAndDevice(Settings(800, 600, true, 0)));
    recorder.events.clear();
    // Going from 0 to 2 samples cannot keep the device. The old one is lost and destroyed before
    // the new one is judged, unlike in a change of size.
    ASSERT_TRUE(FrameworkCreateDevice(Settings(800, 600, true, 2)));
    EXPECT_EQ(recorder.events, (Events{"modify", "lost", "destroyed", "acceptable", "created", "reset"}));
    EXPECT_EQ(FrameworkGetDeviceSettings().multisample, 2);
}

TEST_F(FakeDeviceFramework, MultisampleFallsBackUntilTheDriverGivesIt)
{
    ASSERT_TRUE(FrameworkCreateWindow("Test", 0, 0));
    EXPECT_EQ(CreateWithFallback(6), 2);
    // The failed tries made no device, so the one that worked was a first creation.
    EXPECT_EQ(recorder.events, (Events{"modify", "modify", "modify", "acceptable", "created", "reset"}));
}

TEST_F(FakeDeviceFramework, FailedCreationAfterADeviceLeavesNone)
{
    ASSERT_TRUE(CreateWindowAndDevice(Settings(800, 600, true, 0)));
    recorder.events.clear();
    // Four samples exceed the fake's limit of 2. As the sample count differs, the old device has
    // already been taken down when the creation fails, and it is not brought back.
    EXPECT_FALSE(FrameworkCreateDevice(Settings(800, 600, true, 4)));
    EXPECT_EQ(recorder.events, (Events{"modify", "lost", "destroyed"}));
    EXPECT_FALSE(FrameworkHasDevice());
    EXPECT_TRUE(FrameworkWasDeviceCreationAttempted());
}

TEST_F(FakeDeviceFramework, RejectedDeviceIsNotCreated)
{
    recorder.acceptDevice = false;
    EXPECT_FALSE(CreateWindowAndDevice(Settings(800, 600, true, 0)));
    // The refusal comes before "created", so there is nothing to lose or destroy afterwards.
    EXPECT_EQ(recorder.events, (Events{"modify", "acceptable"}));
    EXPECT_FALSE(FrameworkHasDevice());
}

TEST_F(FakeDeviceFramework, FailedResetDestroysTheDevice)
{
    recorder.failReset = true;
    EXPECT_FALSE(CreateWindowAndDevice(Settings(800, 600, true, 0)));
    // The device existed by the time its reset failed, so it is destroyed, but without a "lost"
    // since the reset never succeeded.
    EXPECT_EQ(recorder.events, (Events{"modify", "acceptable", "created", "reset", "destroyed"}));
    EXPECT_FALSE(FrameworkHasDevice());
}

TEST_F(FakeDeviceFramework, FrameMovesThenRenders)
{
    ASSERT_TRUE(CreateWindowAndDevice(Settings(800, 600, true, 0)));
    recorder.events.clear();
    FrameworkRender3DEnvironment();
    FrameworkRender3DEnvironment();
    EXPECT_EQ(recorder.events, (Events{"move", "render", "move", "render"}));
}

TEST_F(FakeDeviceFramework, DeviceMarkedLostIsResetBeforeTheNextFrame)
{
    ASSERT_TRUE(CreateWindowAndDevice(Settings(800, 600, true, 0)));
    recorder.events.clear();
    // The same device is reset, not replaced, and the frame is still moved and rendered within the
    // one call below.
    FrameworkSetDeviceLost(true);
    EXPECT_TRUE(FrameworkIsDeviceLost());
    FrameworkRender3DEnvironment();
    EXPECT_EQ(recorder.events, (Events{"marked lost", "lost", "reset", "move", "render"}));
    EXPECT_FALSE(FrameworkIsDeviceLost());
}

TEST_F(FakeDeviceFramework, NoFrameWithoutADevice)
{
    // With no device the call returns without moving or rendering, so it may be made before the
    // creation.
    FrameworkRender3DEnvironment();
    EXPECT_EQ(recorder.events, Events{});
}

TEST_F(FakeDeviceFramework, ShutdownClosesTheWindowEndsTheDeviceAndKeepsTheExitCode)
{
    ASSERT_TRUE(CreateWindowAndDevice(Settings(800, 600, true, 0)));
    recorder.events.clear();
    // The close message goes out first, then the device ends. The exit code survives the shutdown,
    // whereas the record of an attempted window creation is cleared.
    FrameworkShutdown(7);
    EXPECT_EQ(recorder.events, (Events{"close", "lost", "destroyed"}));
    EXPECT_EQ(FrameworkGetExitCode(), 7);
    EXPECT_FALSE(FrameworkHasWindow());
    EXPECT_FALSE(FrameworkHasDevice());
    EXPECT_FALSE(FrameworkWasWindowCreationAttempted());
}

TEST_F(FakeDeviceFramework, WindowCreationFailureIsReported)
{
    // Replaces the fake that SetUp installed. The failed try still counts as an attempt, which
    // lets a caller tell it from never having tried.
    TFakeDevice fake;
    fake.failWindowCreation = true;
    FrameworkSetFakeDevice(&fake);
    EXPECT_FALSE(FrameworkCreateWindow("Test", 0, 0));
    EXPECT_TRUE(FrameworkWasWindowCreationAttempted());
    EXPECT_FALSE(FrameworkHasWindow());
}

TEST_F(FakeDeviceFramework, ForcedSizeSetsTheNewWindowsClient)
{
    // The size has to be forced before the window is created, as it is applied to the new window.
    FrameworkSetForcedSize(320, 200);
    ASSERT_TRUE(FrameworkCreateWindow("Test", 0, 0));
    int width = 0;
    int height = 0;
    FrameworkGetWindowClientSize(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
}

TEST_F(FakeDeviceFramework, DesktopResolutionComesFromTheFake)
{
    int width = 0;
    int height = 0;
    ASSERT_TRUE(FrameworkGetDesktopResolution(0, &width, &height));
    // SetUp gives no desktop size, so 1920 x 1080 are the fake's own defaults. It has display 0
    // only, and asking for display 1 fails.
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_FALSE(FrameworkGetDesktopResolution(1, &width, &height));
}

TEST_F(FakeDeviceFramework, NoDeviceOnAMissingDisplay)
{
    TDeviceSettings settings = Settings(800, 600, true, 0);
    // The window is made as usual; it is the device that fails, because the fake has no display 3.
    settings.displayIndex = 3;
    EXPECT_FALSE(CreateWindowAndDevice(settings));
    EXPECT_FALSE(FrameworkHasDevice());
}

constexpr uint32_t kWindowSystemDelayMs = 100;

void DrainMessages()
{
    TPlatformMessage message;
    // The peek itself takes the message off the queue and lets the framework act on it, so the
    // loop needs no body.
    while (PlatformPeekMessage(&message))
    {
    }
}

// The real window and OpenGL device (headless under SDL_VIDEODRIVER=offscreen).
class GlDeviceFramework : public testing::Test
{
protected:
    void SetUp() override { FrameworkSetCallbacks(RecordingCallbacks(&recorder)); }

    void TearDown() override
    {
        FrameworkShutdown(0);
        FrameworkSetExitCode(0);
    }

    TRecorder recorder;
};

// The address is looked up at run time and is valid only for a current OpenGL context, so this is
// called from the render callback or after a device was created. T must be the exact function
// type, as the cast checks nothing.
template <typename T>
T Gl(const char* name)
{
    return reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

// Serves as the recorder's draw function, so it runs inside the render callback while the frame is
// still being drawn.
void ClearAndReadCentre(TRecorder* recorder)
{
    const auto clearColor = Gl<PFNGLCLEARCOLORPROC>("glClearColor");
    const auto clear = Gl<PFNGLCLEARPROC>("glClear");
    const auto readPixels = Gl<PFNGLREADPIXELSPROC>("glReadPixels");
    const auto viewport = Gl<PFNGLVIEWPORTPROC>("glViewport");
    ASSERT_TRUE(clearColor && clear && readPixels && viewport);
    int width = 0;
    int height = 0;
    // The drawable can differ in size from the window, for example on a high-density display, so
    // the centre is worked out from the drawable.
    FrameworkGetDrawableSize(&width, &height);
    viewport(0, 0, width, height);
    clearColor(0.25f, 0.5f, 0.75f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT);
    // Zeroed before each read, so a value checked later cannot be left over from an earlier frame.
    recorder->pixel.assign(4, 0);
    readPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, recorder->pixel.data());
}

TEST_F(GlDeviceFramework, DrawsAFrameAndChangesMultisampling)
{
    ASSERT_TRUE(
        FrameworkCreateWindow("Skarvelans test", kFrameworkDefaultPosition, kFrameworkDefaultPosition));
    ASSERT_TRUE(FrameworkCreateDevice(Settings(640, 480, true, 0)));
    EXPECT_EQ(recorder.events, (Events{"modify", "acceptable", "created", "reset"}));

    const TDeviceCaps& caps = FrameworkGetDeviceCaps();
    // Version 3.3 becomes 3 * 10 + 3 = 33, the least that is accepted.
    EXPECT_GE(caps.glMajorVersion * 10 + caps.glMinorVersion, 33);
    EXPECT_GE(caps.shadingLanguageVersion, 330);
    EXPECT_TRUE(caps.framebufferObjects);
    EXPECT_GT(caps.maxTextureSize, 0);
    EXPECT_EQ(caps.backBufferFormat, TBackBufferFormat::Xrgb8888);
    EXPECT_EQ(FrameworkGetDeviceSettings().multisample, 0);

    recorder.draw = ClearAndReadCentre;
    recorder.events.clear();
    FrameworkRender3DEnvironment();
    EXPECT_EQ(recorder.events, (Events{"move", "render"}));
    ASSERT_EQ(recorder.pixel.size(), 4u);
    // The clear colour scaled to bytes: 0.25 * 255 = 63.75, 0.5 * 255 = 127.5 and 0.75 * 255 =
    // 191.25. The tolerance of 1 allows for the driver's rounding.
    EXPECT_NEAR(recorder.pixel[0], 64, 1);
    EXPECT_NEAR(recorder.pixel[1], 128, 1);
    EXPECT_NEAR(recorder.pixel[2], 191, 1);

    recorder.events.clear();
    // Another sample count needs a new context, so the device is destroyed and created again.
    ASSERT_TRUE(FrameworkCreateDevice(Settings(640, 480, true, 4)));
    EXPECT_EQ(recorder.events, (Events{"modify", "lost", "destroyed", "acceptable", "created", "reset"}));
    // What the driver granted, read from the new context.
    GLint samples = -1;
    Gl<PFNGLGETINTEGERVPROC>("glGetIntegerv")(GL_SAMPLES, &samples);
    // The driver may grant another count than the 4 requested, so the settings are compared with
    // what the context reports, and any count above 0 will do.
    EXPECT_EQ(FrameworkGetDeviceSettings().multisample, samples);
    EXPECT_GT(samples, 0);

    recorder.events.clear();
    // Drawing once more shows that the new context renders; the draw function looks up its OpenGL
    // functions afresh in every frame.
    FrameworkRender3DEnvironment();
    EXPECT_EQ(recorder.events, (Events{"move", "render"}));
    EXPECT_NEAR(recorder.pixel[2], 191, 1);
}

TEST_F(GlDeviceFramework, WindowSizeAndFullScreenKeepTheContext)
{
    ASSERT_TRUE(FrameworkCreateWindow("Skarvelans test", 0, 0));
    ASSERT_TRUE(FrameworkCreateDevice(Settings(640, 480, true, 0)));
    recorder.events.clear();
    ASSERT_TRUE(FrameworkCreateDevice(Settings(800, 600, true, 0)));
    // The sample count stays at 0, so neither the new size nor full screen below makes a new
    // device.
    EXPECT_EQ(recorder.events, (Events{"modify", "acceptable", "lost", "reset"}));
    int width = 0;
    int height = 0;
    FrameworkGetBackBufferSize(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    FrameworkGetWindowClientSize(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    recorder.events.clear();
    ASSERT_TRUE(FrameworkCreateDevice(Settings(1024, 768, false, 0)));
    EXPECT_EQ(recorder.events, (Events{"modify", "acceptable", "lost", "reset"}));
    EXPECT_FALSE(FrameworkIsWindowed());
    FrameworkGetBackBufferSize(&width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);

    recorder.draw = ClearAndReadCentre;
    // A window system may apply the change later (or, without a window manager, refuse full screen);
    // the window's events bring the framework's sizes in line with it, as the main loop would.
    PlatformSleep(kWindowSystemDelayMs);
    DrainMessages();
    FrameworkRender3DEnvironment();
    // The pixel is taken at the centre of whatever size the drawable has by now, so the check
    // holds even if full screen was refused.
    EXPECT_NEAR(recorder.pixel[1], 128, 1);
}

TEST_F(GlDeviceFramework, RealDesktopResolutionIsKnown)
{
    int width = 0;
    int height = 0;
    // Asked without creating a window or a device first.
    ASSERT_TRUE(FrameworkGetDesktopResolution(0, &width, &height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

} // namespace
} // namespace DeviceFrameworkTestFile
} // namespace KW50
