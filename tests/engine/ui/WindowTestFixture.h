/*
 * Provides the ground for window tests: windows and listeners that log what reaches them, and
 * fixtures that start and stop the engine around a test. Probes append to the shared list from
 * Seen() and answer events through flags the test sets, so a test can check both the order of
 * delivery and the effect of a handled event. EngineWindowTest brings the engine up with a
 * display, and WindowSystemTest adds helpers for building the tree, dispatching events and reading
 * the log. StartEngine empties the shared list, so expectations start from nothing.
 */
#pragma once

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TScreen.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "platform/DeviceFramework.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KW50
{

// What the probe windows and listeners of a test have seen, in order.
inline std::vector<std::string>& Seen()
{
    // A static inside an inline function is one object for the whole program, so the probes write
    // to the same list whichever source file uses them.
    static std::vector<std::string> seen;
    return seen;
}

// A window that records its events as "name:event" (with the point for pointer events) and answers
// them as the test asks.
class TProbeWindow : public TWindow
{
public:
    // The optional flag is set to true by the destructor, which lets a test see when the window is
    // deleted; it has to outlive the window.
    explicit TProbeWindow(const char* name, const TRect& rect = TRect(), bool* destroyed = nullptr)
        : m_destroyed(destroyed)
    {
        SetName(name);
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    ~TProbeWindow() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    bool OnMouseDown(const TPoint& p) override { return Record("down", p, handlesDown); }
    bool OnMouseUp(const TPoint& p) override { return Record("up", p, handlesUp); }
    bool OnMouseMove(const TPoint& p) override { return Record("move", p, handlesMove); }
    // Recorded before tracking is switched off, and switching it off happens inside the handler,
    // so a test can change the tracking state while the event is still being delivered.
    bool OnMouseLeave() override
    {
        Seen().push_back(Name() + ":leave");
        if (untrackOnLeave)
            SetMouseTracking(false);
        return false;
    }
    bool OnKeyDown(int8_t key, int32_t) override
    {
        // std::to_string widens the key to int, so it appears as a number: key 13 is logged as
        // "name:key 13".
        Seen().push_back(Name() + ":key " + std::to_string(key));
        return handlesKeys;
    }
    bool OnChar(const str& c) override
    {
        Seen().push_back(Name() + ":char " + c.CStr());
        return handlesKeys;
    }
    bool OnMessage(TMessage* message) override
    {
        Seen().push_back(Name() + ":message " + message->GetName().CStr());
        return handlesMessages;
    }
    void OnGainFocus(TWindow*) override { Seen().push_back(Name() + ":focus"); }
    void Draw() override { Seen().push_back(Name() + ":draw"); }
    // Not recorded; the answer comes from acceptsReset, which unlike the other flags starts as
    // true.
    bool Reset() override { return acceptsReset; }

    std::string Name() const { return GetName().CStr(); }

    // The flags are read when an event arrives, so a test may change them between two events. By
    // default the probe records events without claiming them.
    bool handlesDown = false;
    bool handlesUp = false;
    bool handlesMove = false;
    bool handlesKeys = false;
    bool handlesMessages = false;
    bool untrackOnLeave = false;
    bool acceptsReset = true;

private:
    // Logs text such as "a:down 5,7" and passes the answer through, so an event is recorded
    // whether or not it is handled.
    bool Record(const char* what, const TPoint& p, bool answer)
    {
        Seen().push_back(Name() + ":" + what + " " + std::to_string(p.x) + "," + std::to_string(p.y));
        return answer;
    }

    bool* m_destroyed;
};

// A listener that records the messages it is offered as "listener:<name>".
class TRecordingListener : public TMessageListener
{
public:
    explicit TRecordingListener(bool handles = false) : m_handles(handles) {}
    bool OnMessage(TMessage* message) override
    {
        Seen().push_back(std::string("listener:") + message->GetName().CStr());
        return m_handles;
    }

private:
    bool m_handles;
};

// The engine's facade with a display of the size given (so a screen window at the bottom of the modal
// stack): over a fake device with the renderer on the null device, or on a real offscreen OpenGL window.
// The log goes to a scratch folder.
class EngineWindowTest : public testing::Test
{
protected:
    // The assertions here are fatal, and GoogleTest skips the test body after a fatal failure in
    // SetUp, so tests can use m_manager and m_screen without checking for null.
    void StartEngine(int32_t width, int32_t height, bool nullDevice)
    {
        Seen().clear();
        // Redirected before the engine starts, so that data kept under this folder does not land
        // in the user's own home.
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        if (nullDevice)
        {
            TFakeDevice fake;
            fake.caps.glMajorVersion = 3;
            fake.caps.glMinorVersion = 3;
            fake.caps.shadingLanguageVersion = 330;
            fake.caps.maxTextureSize = 4096;
            fake.caps.maxTextureUnits = 16;
            fake.caps.framebufferObjects = true;
            fake.caps.backBufferFormat = TBackBufferFormat::Xrgb8888;
            FrameworkSetFakeDevice(&fake);
        }
        EnginePreInit();
        m_data = CreatePlatformData("test", 0, true);
        ASSERT_NE(m_data, nullptr);
        m_facade = new TPlatform(m_data);
        LogInit(m_log.Path().c_str());
        // Has to be set before SetDisplayMode, which is where the display comes up; the next
        // assertion expects the device to be ready.
        if (nullDevice)
            TSettings::Set("gfxnull", "1");
        RegisterFrameworkCallbacks(m_data);
        m_facade->SetDisplayMode(width, height, false, false, 0);
        ASSERT_TRUE(m_facade->IsDeviceReady());
        // The base of the viewport stack, as the engine's start-up pushes it.
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->PushViewport(renderer->GetViewport());
        m_manager = GetWindowManager();
        ASSERT_NE(m_manager, nullptr);
        m_screen = static_cast<TModalWindow*>(m_manager->GetScreenWindow());
        ASSERT_NE(m_screen, nullptr);
    }
    void TearDown() override
    {
        // Button kinds and the swallowed character are static state of the window classes and
        // would otherwise carry over into the next test.
        TModalWindow::SetButtonKind(nullptr, nullptr, nullptr);
        TWindow::SetSwallowNextChar(false);
        // The facade goes while the fake device and the log are still in place, so its shutdown
        // can use both. If StartEngine failed before creating it, the pointer is null and delete
        // does nothing.
        delete m_facade;
        FrameworkSetFakeDevice(nullptr);
        LogInit(nullptr);
    }

    // The scratch folders are members, so they outlast TearDown and the log is closed before its
    // folder goes.
    TempFolder m_home;
    TempFolder m_log;
    TPlatformData* m_data = nullptr;
    TPlatform* m_facade = nullptr;
    TWindowManager* m_manager = nullptr;
    TModalWindow* m_screen = nullptr;
};

// The window system on the null renderer, 640 x 480.
class WindowSystemTest : public EngineWindowTest
{
protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    void SetUp() override { StartEngine(kWidth, kHeight, true); }

    // A modal window of the size given, pushed on the stack.
    TModalWindow* PushModal(const char* name, const TRect& rect = TRect())
    {
        auto* modal = new TModalWindow;
        modal->SetName(name);
        modal->SetPosition(rect.left, rect.top);
        modal->SetSize(rect.right - rect.left, rect.bottom - rect.top);
        m_manager->PushModal(modal);
        return modal;
    }

    // Returns the child with its own type, so a probe can be created, attached and kept in one
    // expression.
    template <class Window>
    Window* Add(TWindow* parent, Window* child)
    {
        parent->AddChild(child, true);
        return child;
    }

    static TPlatformEvent Event(int32_t type, int32_t x = 0, int32_t y = 0, int32_t param = 0,
                                int32_t modifiers = 0)
    {
        TPlatformEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.param = param;
        event.modifiers = modifiers;
        return event;
    }
    void Dispatch(int32_t type, int32_t x = 0, int32_t y = 0, int32_t param = 0, int32_t modifiers = 0)
    {
        // The event lives on this stack frame, so the pointer is good for the duration of the
        // call.
        const TPlatformEvent event = Event(type, x, y, param, modifiers);
        m_manager->DispatchEvent(&event);
    }

    // A log file that cannot be read counts as empty text.
    std::string LogText() const { return ReadWholeFile(m_log / "logfile.txt").value_or(""); }
    // Counts matches that do not overlap, since the search resumes behind each hit: "aa" occurs
    // twice in "aaaa". The text must not be empty, or the search would never advance.
    int CountInLog(const std::string& text) const
    {
        const std::string log = LogText();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }
};

} // namespace KW50
