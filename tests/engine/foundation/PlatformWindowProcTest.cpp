/*
 * Feeds Windows-style messages to the platform layer's window procedure and checks the events and
 * display state that result. A fake graphics device stands in for real hardware. Input events
 * reach the Record callback during WindowProc and are collected in g_events, while activation and
 * close wait in a queue until DrainEvents delivers them. The fixture clears the shared event list
 * and SDL's modifier state before each test, because both outlive a single test.
 */
#include "engine/foundation/EngineMain.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "platform/DeviceFramework.h"
#include "platform/PlatformMessage.h"
#include "platform/VirtualKeys.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace KW50;

namespace PlatformWindowProcTestFile
{
namespace
{

std::vector<TPlatformEvent> g_events;

// The event is stored by value, so the list stays valid after the callback returns, whatever
// happens to the sender's object.
bool Record(const TPlatformEvent* event)
{
    g_events.push_back(*event);
    return true;
}

// A facade over a fake device, so window messages can be fed to the engine's window procedure.
class PlatformWindowProcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data folder is redirected before any engine code runs, so the tests do not work on
        // the user's real files. The fake device likewise has to be installed before the platform
        // data is created.
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        g_events.clear();
        TFakeDevice fake;
        fake.caps.glMajorVersion = 3;
        fake.caps.glMinorVersion = 3;
        fake.caps.shadingLanguageVersion = 330;
        fake.caps.maxTextureSize = 4096;
        fake.caps.maxTextureUnits = 16;
        fake.caps.framebufferObjects = true;
        fake.caps.backBufferFormat = TBackBufferFormat::Xrgb8888;
        fake.maxMultisample = 4;
        FrameworkSetFakeDevice(&fake);
        EnginePreInit();
        m_data = CreatePlatformData("test", 0, true);
        ASSERT_NE(m_data, nullptr);
        m_data->GetCallbacks().message = &Record;
        m_facade = new TPlatform(m_data);
        // SDL keeps the modifier state for the whole process, so a Shift set by an earlier test
        // would otherwise leak into this one.
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override
    {
        delete m_facade;
        FrameworkSetFakeDevice(nullptr);
    }

    // Feeds one message and answers the events it delivered at once.
    std::vector<TPlatformEvent> Feed(uint32_t message, uint64_t wParam, int64_t lParam)
    {
        g_events.clear();
        bool handled = false;
        m_data->WindowProc(TPlatformMessage{message, wParam, lParam}, &handled);
        return g_events;
    }

    TempFolder m_home;
    TPlatformData* m_data = nullptr;
    TPlatform* m_facade = nullptr;
};

} // namespace

TEST_F(PlatformWindowProcTest, InsertIsThePasteKeyOnlyWithShift)
{
    // The message carries no Shift flag, so the modifiers of a key press come from SDL's state,
    // which the test sets directly. Insert alone and Ctrl+Shift+Insert give no event.
    EXPECT_TRUE(Feed(kMsgKeyDown, kVkInsert, kKeyFlagExtended).empty());
    SDL_SetModState(KMOD_LSHIFT);
    auto events = Feed(kMsgKeyDown, kVkInsert, kKeyFlagExtended);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kEventKeyDown);
    EXPECT_EQ(events[0].param, kKeyPaste);
    EXPECT_EQ(events[0].modifiers, kModShift | kModExtended);
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_LCTRL));
    EXPECT_TRUE(Feed(kMsgKeyDown, kVkInsert, 0).empty());
}

TEST_F(PlatformWindowProcTest, MouseAndKeyMessagesBecomeEvents)
{
    // The upper half of a wheel message's wParam is a signed 16-bit distance, hence the cast
    // through uint16_t for the backward turn, and the lower half holds flags such as kMouseShift.
    // A left double click arrives as one more press, and kVkF1 + 11 is F12.
    struct Case
    {
        uint32_t message;
        uint64_t wParam;
        int64_t lParam;
        int32_t type, param, modifiers;
    } cases[] = {
        {kMsgMouseWheel, kMouseShift | (uint64_t(kWheelDelta) << 16), PackPosition(5, 6), kEventOtherButton,
         kButtonWheelForward, kModShift},
        {kMsgMouseWheel, uint64_t(uint16_t(-kWheelDelta)) << 16, PackPosition(5, 6), kEventOtherButton,
         kButtonWheelBackward, 0},
        {kMsgLButtonDown, kMouseControl, PackPosition(10, 20), kEventLeftDown, 0, kModControl},
        {kMsgLButtonDblClk, 0, PackPosition(10, 20), kEventLeftDown, 0, 0},
        {kMsgLButtonUp, 0, PackPosition(10, 20), kEventLeftUp, 0, 0},
        {kMsgRButtonDown, 0, PackPosition(1, 2), kEventOtherButton, kButtonRightDown, 0},
        {kMsgMButtonUp, 0, PackPosition(1, 2), kEventOtherButton, kButtonMiddleUp, 0},
        {kMsgXButtonDown, kMouseX2, PackPosition(1, 2), kEventOtherButton, kButtonExtra2Down, 0},
        {kMsgKeyDown, 'A', 0, kEventKeyDown, 'A', 0},
        {kMsgKeyUp, kVkF1 + 11, 0, kEventKeyUp, kKeyF12, 0},
        {kMsgKeyDown, kVkReturn, kKeyFlagExtended, kEventKeyDown, kKeyEnter, kModExtended},
        {kMsgSysKeyDown, 'X', kKeyFlagAlt, kEventKeyDown, 'X', kModAlt},
        {kMsgChar, 0xE9, 0, kEventChar, 0xE9, 0},
    };
    for (const Case& c : cases)
    {
        auto events = Feed(c.message, c.wParam, c.lParam);
        // This must be the fatal form, since the lines below index the first event and would read
        // past an empty list.
        ASSERT_EQ(events.size(), 1u) << c.message;
        EXPECT_EQ(events[0].type, c.type) << c.message;
        EXPECT_EQ(events[0].param, c.param) << c.message;
        EXPECT_EQ(events[0].modifiers, c.modifiers) << c.message;
    }
    auto click = Feed(kMsgLButtonDown, 0, PackPosition(10, 20));
    EXPECT_EQ(click[0].x, 10);
    EXPECT_EQ(click[0].y, 20);
    EXPECT_TRUE(Feed(kMsgMButtonDblClk, 0, 0).empty()) << "a middle double click makes no event";
    EXPECT_TRUE(Feed(kMsgXButtonUp, kMouseX1, 0).empty()) << "extra buttons make no release event";
    EXPECT_TRUE(Feed(kMsgSysKeyUp, kVkReturn, kKeyFlagAlt).empty());
}

TEST_F(PlatformWindowProcTest, SurrogatePairsJoinAndLoneLowHalvesDrop)
{
    // The high half is held back until the low one arrives: 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. Joining uses it up, so the same low half sent again has no partner and is dropped.
    EXPECT_TRUE(Feed(kMsgChar, 0xD83D, 0).empty());
    auto events = Feed(kMsgChar, 0xDE00, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].param, 0x1F600);
    EXPECT_TRUE(Feed(kMsgChar, 0xDE00, 0).empty());
}

TEST_F(PlatformWindowProcTest, ActivationAndCloseAreQueued)
{
    // Feed returns nothing here because these events are queued, not delivered within the call.
    // The second deactivation changes no state and adds nothing to the queue.
    EXPECT_TRUE(Feed(kMsgActivate, kActivateInactive, 0).empty());
    EXPECT_TRUE(Feed(kMsgActivate, kActivateInactive, 0).empty());
    EXPECT_TRUE(Feed(kMsgClose, 0, 0).empty());
    g_events.clear();
    m_data->DrainEvents();
    ASSERT_EQ(g_events.size(), 2u) << "the repeated deactivation queues nothing";
    EXPECT_EQ(g_events[0].type, kEventActivate);
    EXPECT_EQ(g_events[0].param, 0);
    EXPECT_EQ(g_events[1].type, kEventQuit);
    g_events.clear();
    // A second drain shows that delivered events are taken out of the queue.
    m_data->DrainEvents();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(PlatformWindowProcTest, AltEnterInHostedModeDoesNothing)
{
    // In the window's normal mode Alt+Enter could switch to full screen; while hosted, neither an
    // event nor a mode change may follow.
    m_data->SetHosted(true, true);
    Feed(kMsgSysKeyDown, kVkReturn, kKeyFlagAlt);
    g_events.clear();
    m_data->DrainEvents();
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(m_facade->IsFullscreen());
}

TEST_F(PlatformWindowProcTest, MultisamplingFallsBackToWhatTheDeviceCanDo)
{
    m_facade->SetDisplayMode(320, 240, false, false, 6);
    int32_t multisample = -1;
    m_facade->GetDisplayInfo(nullptr, nullptr, nullptr, nullptr, &multisample);
    EXPECT_EQ(multisample, 4);
    TFakeDevice none;
    // The capabilities are copied from the current device before it is replaced, so only the
    // multisample limit differs. A request for 6 samples falls to 4 on the first device and to 0
    // on this one.
    none.caps = FrameworkGetDeviceCaps();
    none.maxMultisample = 0;
    FrameworkSetFakeDevice(&none);
    m_facade->SetDisplayMode(320, 240, false, false, 6);
    m_facade->GetDisplayInfo(nullptr, nullptr, nullptr, nullptr, &multisample);
    EXPECT_EQ(multisample, 0);
}

TEST_F(PlatformWindowProcTest, AWindowTooLargeForTheDesktopBecomesFullScreen)
{
    // The fake desktop is 1920 x 1080: a window of its size fits, a larger one does not.
    m_facade->SetDisplayMode(1920, 1080, false, true, 0);
    EXPECT_FALSE(m_facade->IsFullscreen());
    EXPECT_TRUE(m_facade->CanRunWindowed());
    // One line more than the desktop's height is enough to turn the windowed request into full
    // screen.
    m_facade->SetDisplayMode(1920, 1081, false, true, 0);
    EXPECT_TRUE(m_facade->IsFullscreen());
    m_facade->SetDisplayMode(1280, 1024, true, true, 0);
    int32_t x = -1, y = -1;
    m_data->GetCentringOffset(&x, &y);
    // The offset is in units of the requested picture, not desktop pixels. Its 1024 lines fill the
    // 1080 of the desktop, which makes the desktop 1024 * 1920 / 1080 = 1820 units wide, and (1820
    // - 1280) / 2 = 270. The height fits exactly, so y is 0.
    EXPECT_EQ(x, 270);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(m_facade->SetFullscreen(false));
    EXPECT_FALSE(m_facade->IsFullscreen());
}
} // namespace PlatformWindowProcTestFile
