/*
 * Tests the queue that merges posted messages, SDL input, a quit request, timers and mouse
 * tracking behind one peek call. The fixture starts SDL's event subsystem without video and gives
 * the queue a clock that returns g_now, so a test moves time by assigning that variable. Tests
 * start at 1000 with an empty queue, then post or push something, move the clock and compare the
 * drained message codes with a list. The wait test also measures real time, because a sleep does
 * not move the test clock.
 */
#include "platform/PlatformEvents.h"

#include "platform/DeviceFramework.h"

#include <SDL.h>
#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace KW50
{
namespace PlatformEventsTestFile
{
namespace
{

uint32_t g_now = 0;

uint32_t TestClock()
{
    return g_now;
}

// The queue with SDL's event queue behind it (no video) and a clock the test sets.
class PlatformEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        g_now = 1000;
        // g_now is set before the clock is installed, so the queue's first reading is already
        // 1000.
        PlatformSetMessageClock(TestClock);
        PlatformResetMessageQueue();
    }

    void TearDown() override
    {
        PlatformResetMessageQueue();
        PlatformSetMessageClock(nullptr);
        // The dispatch tests register a context that lives on their own stack. It is gone by now,
        // so the callbacks must not outlive the test.
        FrameworkSetCallbacks({});
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Every message waiting now.
    static std::vector<uint32_t> Drain()
    {
        std::vector<uint32_t> codes;
        // Peeking removes the message it returns. The loop ends because a quit or a due timer is
        // delivered once and not again on the next peek.
        TPlatformMessage message;
        while (PlatformPeekMessage(&message))
            codes.push_back(message.message);
        return codes;
    }

    static void PushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on failure.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void PushWindowEvent(uint8_t what)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
};

using Codes = std::vector<uint32_t>;

TEST_F(PlatformEvents, EmptyQueueGivesNothing)
{
    TPlatformMessage message;
    EXPECT_FALSE(PlatformPeekMessage(&message));
}

// A wait ends as soon as something waits for the loop, and otherwise lasts its time asleep.
TEST_F(PlatformEvents, AWaitEndsWhenAMessageWaitsOrItsTimeHasPassed)
{
    using Clock = std::chrono::steady_clock;
    // Ten seconds against a limit of two: a wait that misses its message overshoots the limit
    // clearly, while a slow machine still passes.
    constexpr uint32_t kLongWait = 10'000'000;
    constexpr uint32_t kShortWait = 30'000;
    constexpr auto kPrompt = std::chrono::seconds(2);
    auto waitTime = [](uint32_t microseconds, bool expected)
    {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(PlatformWaitForMessage(microseconds), expected);
        return Clock::now() - start;
    };

    PlatformPostMessage({kMsgUser, 1, 0});
    EXPECT_LT(waitTime(kLongWait, true), kPrompt) << "a posted message";
    // Waiting does not take the message. Without this drain the next wait would end because of the
    // old message and prove nothing.
    Drain();
    PushMotion(3, 4);
    EXPECT_LT(waitTime(kLongWait, true), kPrompt) << "input";
    Drain();
    PlatformPostQuitMessage(0);
    EXPECT_LT(waitTime(kLongWait, true), kPrompt) << "quit";
    Drain();
    PlatformSetTimer(0, 250);
    g_now += 250;
    EXPECT_LT(waitTime(kLongWait, true), kPrompt) << "a due timer";
    Drain();

    // The timer is still set, but it fired at 1250 and the test clock stands still, so it is not
    // due again and the wait has to last its full time.
    EXPECT_GE(waitTime(kShortWait, false), std::chrono::microseconds(kShortWait)) << "nothing waits";
}

TEST_F(PlatformEvents, TimerComesEveryIntervalAndDoesNotPileUp)
{
    PlatformSetTimer(0, 250);
    EXPECT_EQ(Drain(), Codes{});
    // Set at 1000 with an interval of 250, the timer is due at 1250 and not one tick sooner.
    g_now = 1249;
    EXPECT_EQ(Drain(), Codes{});
    g_now = 1250;
    TPlatformMessage message;
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, kMsgTimer);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_FALSE(PlatformPeekMessage(&message));
    g_now = 1500;
    EXPECT_EQ(Drain(), Codes{kMsgTimer});
    // Late by several intervals: one message, and the next one an interval after it.
    g_now = 2600;
    // After the message at 1500, the times 1750, 2000, 2250 and 2500 have all passed. They give
    // one message, and the next is counted from 2600, so it is due at 2850 and not at 2750.
    EXPECT_EQ(Drain(), Codes{kMsgTimer});
    g_now = 2849;
    EXPECT_EQ(Drain(), Codes{});
    g_now = 2850;
    EXPECT_EQ(Drain(), Codes{kMsgTimer});
}

TEST_F(PlatformEvents, SettingATimerAgainRestartsIt)
{
    PlatformSetTimer(7, 250);
    g_now = 1200;
    PlatformSetTimer(7, 250);
    // The first setting would have been due now; the second one moved that to 1200 + 250 = 1450.
    g_now = 1250;
    EXPECT_EQ(Drain(), Codes{});
    g_now = 1450;
    TPlatformMessage message;
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, kMsgTimer);
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(PlatformEvents, TimerSurvivesTheClockWrapping)
{
    // The timer is due at 0xFFFFFFFA, just before the clock wraps. At 0xFFFFFFF0 only 240 have
    // passed. At 0xFA the unsigned difference from the start is 506, although the plain value is
    // smaller than the due time, so elapsed time has to be compared and not absolute values.
    g_now = 0xFFFFFF00u;
    PlatformSetTimer(0, 250);
    g_now = 0xFFFFFFF0u;
    EXPECT_EQ(Drain(), Codes{});
    g_now = 0x000000FAu;
    EXPECT_EQ(Drain(), Codes{kMsgTimer});
}

TEST_F(PlatformEvents, QueuedMessagesComeBeforeQuitAndQuitBeforeTimers)
{
    // The sources are filled roughly in reverse of the expected order, so the result shows their
    // ranking and not their order of arrival. The timer is already overdue at 2000 and still comes
    // last.
    PlatformSetTimer(0, 250);
    g_now = 2000;
    PlatformPostQuitMessage(3);
    PlatformPostMessage({kMsgUser, 5, 0});
    PushMotion(1, 2);
    TPlatformMessage message;
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, kMsgUser);
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, kMsgMouseMove);
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, kMsgQuit);
    EXPECT_EQ(static_cast<int>(message.wParam), 3);
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, kMsgTimer);
    EXPECT_FALSE(PlatformPeekMessage(&message));
}

TEST_F(PlatformEvents, NegativeQuitCodeSurvives)
{
    PlatformPostQuitMessage(-1);
    TPlatformMessage message;
    ASSERT_TRUE(PlatformPeekMessage(&message));
    // The exit code travels in wParam; going through a signed 64-bit value before narrowing to int
    // brings the -1 back.
    EXPECT_EQ(static_cast<int>(static_cast<int64_t>(message.wParam)), -1);
}

TEST_F(PlatformEvents, HoverComesOnceAfterTheCursorRestedWhenArmed)
{
    PushMotion(30, 40);
    EXPECT_EQ(Drain(), Codes{kMsgMouseMove});
    PlatformTrackMouse(true, false);
    // The cursor has rested since 1000 and the hover comes after 400, so 1399 is one tick too
    // early.
    g_now = 1399;
    EXPECT_EQ(Drain(), Codes{});
    g_now = 1400;
    TPlatformMessage message;
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, kMsgMouseHover);
    EXPECT_EQ(PositionX(message.lParam), 30);
    EXPECT_EQ(PositionY(message.lParam), 40);
    // A hover uses up its request: however long the cursor goes on resting, nothing more comes
    // until tracking is armed again.
    g_now = 3000;
    EXPECT_EQ(Drain(), Codes{});
}

TEST_F(PlatformEvents, MovingRestartsTheHoverWait)
{
    PushMotion(1, 1);
    Drain();
    PlatformTrackMouse(true, false);
    g_now = 1300;
    PushMotion(2, 2);
    EXPECT_EQ(Drain(), Codes{kMsgMouseMove});
    // The move at 1300 shifts the hover from 1400 to 1700. The request made before the move stays
    // in force.
    g_now = 1699;
    EXPECT_EQ(Drain(), Codes{});
    g_now = 1700;
    EXPECT_EQ(Drain(), Codes{kMsgMouseHover});
}

TEST_F(PlatformEvents, NoHoverWithoutArming)
{
    // The motion puts the cursor inside the window, so the missing request is the only thing that
    // holds the hover back.
    PushMotion(1, 1);
    Drain();
    g_now = 5000;
    EXPECT_EQ(Drain(), Codes{});
}

TEST_F(PlatformEvents, ArmedLeaveComesWhenTheCursorLeavesAndEndsHoverTracking)
{
    PushMotion(1, 1);
    Drain();
    PlatformTrackMouse(true, true);
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    EXPECT_EQ(Drain(), Codes{kMsgMouseLeave});
    PushMotion(1, 1);
    // The first leave ended both requests, so this second one passes silently and no hover follows
    // by 5000. Only the motion is reported.
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    g_now = 5000;
    EXPECT_EQ(Drain(), Codes{kMsgMouseMove});
}

TEST_F(PlatformEvents, ArmingLeaveWhileOutsideLeavesAtOnce)
{
    // No motion has arrived since the reset, so the queue takes the cursor to be outside and
    // answers the request immediately.
    PlatformTrackMouse(false, true);
    EXPECT_EQ(Drain(), Codes{kMsgMouseLeave});
}

TEST_F(PlatformEvents, CursorPositionFollowsTheMouse)
{
    PushMotion(12, 34);
    // Draining makes the queue take the motion from SDL before the position is read.
    Drain();
    int x = 0;
    int y = 0;
    PlatformGetCursorPosition(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
}

struct TDispatchRecord
{
    std::vector<uint32_t> seen;
    bool handle = false;
};

int64_t RecordingProc(const TPlatformMessage& message, bool* handled, void* context)
{
    auto* record = static_cast<TDispatchRecord*>(context);
    record->seen.push_back(message.message);
    *handled = record->handle;
    // A distinctive result, so a test can tell that the dispatch passes on the callback's own
    // value.
    return 42;
}

TEST_F(PlatformEvents, DispatchGoesToTheMessageCallback)
{
    TDispatchRecord record;
    TFrameworkCallbacks callbacks;
    callbacks.context = &record;
    callbacks.messageProc = RecordingProc;
    FrameworkSetCallbacks(callbacks);
    // The record leaves the message unhandled, yet the callback's result still comes back.
    EXPECT_EQ(PlatformDispatchMessage({kMsgKeyDown, 'A', 0}), 42);
    EXPECT_EQ(record.seen, Codes{kMsgKeyDown});
}

TEST_F(PlatformEvents, UnhandledCloseQuitsAndHandledCloseDoesNot)
{
    TDispatchRecord record;
    TFrameworkCallbacks callbacks;
    callbacks.context = &record;
    callbacks.messageProc = RecordingProc;
    FrameworkSetCallbacks(callbacks);

    record.handle = true;
    PlatformDispatchMessage({kMsgClose, 0, 0});
    EXPECT_EQ(Drain(), Codes{});

    record.handle = false;
    PlatformDispatchMessage({kMsgClose, 0, 0});
    TPlatformMessage message;
    ASSERT_TRUE(PlatformPeekMessage(&message));
    EXPECT_EQ(message.message, kMsgQuit);
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(PlatformEvents, ResetDropsEverything)
{
    PlatformPostMessage({kMsgUser, 0, 0});
    PlatformPostQuitMessage(1);
    PlatformSetTimer(0, 10);
    PlatformResetMessageQueue();
    // The timer would have been due at 1010, so at 9000 a surviving one would show.
    g_now = 9000;
    EXPECT_EQ(Drain(), Codes{});
}

} // namespace
} // namespace PlatformEventsTestFile
} // namespace KW50
