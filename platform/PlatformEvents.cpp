/*
 * Gathers SDL events, posted messages, mouse tracking and timers into one stream of messages for a
 * polling loop. Peek and wait both begin by draining SDL's own queue, which translates its events
 * into the shared deque, and then check the hover time. Peek hands out the deque first, then a
 * posted quit, then a due timer, so quit and timers are kept as state and never queued. That state
 * has no lock, so these functions belong on one thread. Dispatch passes a message to the
 * framework's callback.
 */
#include "platform/PlatformEvents.h"

#include "platform/DeviceFramework.h"
#include "platform/FrameworkWindow.h"
#include "platform/PlatformTime.h"
#include "platform/SdlEventTranslation.h"
#include "platform/VirtualKeys.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace KW50
{

namespace
{

// How often a wait looks for input: short enough that input waits no longer than a frame would.
constexpr std::chrono::milliseconds kWaitSlice(4);

struct TTimer
{
    uint32_t id = 0;
    uint32_t interval = 0;
    // Time of the next tick on the message clock, which wraps at 32 bits; compare it through
    // Reached, not with a plain <.
    uint32_t due = 0;
};

struct TQueueState
{
    std::deque<TPlatformMessage> queue;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<TTimer> timers;
    // Null means PlatformGetMilliseconds supplies the time.
    TMessageClock clock = nullptr;

    // Both requests are one-shot: delivering the message clears the flag, and a leave clears the
    // hover too.
    bool hoverArmed = false;
    bool leaveArmed = false;
    // When the hover wait began: the later of the arming and the last move.
    uint32_t hoverStart = 0;
    bool cursorInside = false;
    int cursorX = 0;
    int cursorY = 0;
    uint32_t mouseButtons = 0;
};

TQueueState& Queue()
{
    static TQueueState state;
    return state;
}

uint32_t Now()
{
    const TMessageClock clock = Queue().clock;
    return clock ? clock() : PlatformGetMilliseconds();
}

// True once the wrapping millisecond time now has reached time.
bool Reached(uint32_t now, uint32_t time)
{
    // The signed difference survives the wrap: now 5 and time 0xFFFFFFFB differ by 10, so the time
    // is reached. It holds while the two lie less than 2^31 ms (about 24 days) apart.
    return static_cast<int32_t>(now - time) >= 0;
}

TInputContext InputContext()
{
    TInputContext context;
    context.keyModifiers = static_cast<uint16_t>(SDL_GetModState());
    context.mouseButtons = Queue().mouseButtons;
    FrameworkGetInputScale(&context.windowWidth, &context.windowHeight, &context.clientWidth,
                           &context.clientHeight);
    return context;
}

// Hover and leave have no SDL position of their own, so the last noted cursor and buttons fill
// them in.
TPlatformMessage TrackingMessage(uint32_t code)
{
    const TQueueState& state = Queue();
    return {code, MouseFlags(state.mouseButtons, static_cast<uint16_t>(SDL_GetModState())),
            PackPosition(state.cursorX, state.cursorY)};
}

// Events of a window that was replaced (a device change can make a new window) are stale.
bool IsForCurrentWindow(const SDL_Event& event)
{
    SDL_Window* window = FrameworkGetSdlWindow();
    if (!window)
        return true;
    uint32_t windowId = 0;
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        windowId = event.window.windowID;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        windowId = event.key.windowID;
        break;
    case SDL_TEXTINPUT:
        windowId = event.text.windowID;
        break;
    case SDL_MOUSEMOTION:
        windowId = event.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        windowId = event.button.windowID;
        break;
    case SDL_MOUSEWHEEL:
        windowId = event.wheel.windowID;
        break;
    default:
        return true;
    }
    // Id 0 names no window; such an event is kept.
    return windowId == 0 || windowId == SDL_GetWindowID(window);
}

void NoteCursor(const TInputContext& context, int x, int y)
{
    const int64_t packed = ClientPosition(context, x, y);
    Queue().cursorX = PositionX(packed);
    Queue().cursorY = PositionY(packed);
}

void ProcessSdlEvent(const SDL_Event& event)
{
    // The framework observes every event, even one dropped below as stale.
    FrameworkObserveSdlEvent(event);
    if (!IsForCurrentWindow(event))
        return;
    TQueueState& state = Queue();
    const TInputContext context = InputContext();

    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        state.cursorInside = true;
        // Each move restarts the hover wait, so hovering needs the cursor to rest for the full
        // kMouseHoverMs.
        state.hoverStart = Now();
        NoteCursor(context, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        NoteCursor(context, event.button.x, event.button.y);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_ENTER)
            state.cursorInside = true;
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
        {
            state.cursorInside = false;
            if (state.leaveArmed)
            {
                state.queue.push_back(TrackingMessage(kMsgMouseLeave));
                state.leaveArmed = false;
                state.hoverArmed = false;
            }
        }
        break;
    default:
        break;
    }

    std::vector<TPlatformMessage> messages;
    TranslateSdlEvent(event, context, &messages);
    state.queue.insert(state.queue.end(), messages.begin(), messages.end());
    // Updated after translation, so the context above still holds the buttons as they were before
    // this event.
    state.mouseButtons = UpdateMouseButtons(state.mouseButtons, event);
}

void PumpSdlEvents()
{
    // Without SDL's event system, posted messages, quit and timers still work.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        ProcessSdlEvent(event);
}

void CheckHover(uint32_t now)
{
    TQueueState& state = Queue();
    if (state.hoverArmed && state.cursorInside && Reached(now, state.hoverStart + kMouseHoverMs))
    {
        state.queue.push_back(TrackingMessage(kMsgMouseHover));
        state.hoverArmed = false;
    }
}

// The timer that came due first, or null when none is due.
TTimer* FindDueTimer(uint32_t now)
{
    TTimer* earliest = nullptr;
    for (TTimer& timer : Queue().timers)
    {
        // The signed difference orders due times across the wrap; on a tie the timer set up first
        // wins.
        if (Reached(now, timer.due) && (!earliest || static_cast<int32_t>(timer.due - earliest->due) < 0))
            earliest = &timer;
    }
    return earliest;
}

bool TakeDueTimer(uint32_t now, TPlatformMessage* out)
{
    TTimer* earliest = FindDueTimer(now);
    if (!earliest)
        return false;
    // Counted from now, not from the missed due time: a 100 ms timer due at 1000 but taken at 1250
    // is next due at 1350, and the ticks between are dropped.
    earliest->due = now + earliest->interval;
    *out = {kMsgTimer, earliest->id, 0};
    return true;
}

} // namespace

bool PlatformPeekMessage(TPlatformMessage* out)
{
    PumpSdlEvents();
    TQueueState& state = Queue();
    const uint32_t now = Now();
    CheckHover(now);
    if (!state.queue.empty())
    {
        *out = state.queue.front();
        state.queue.pop_front();
        return true;
    }
    // Quit waits until the deque is empty, so messages posted before or after it are still
    // delivered first; it is handed out once.
    if (state.quitPosted)
    {
        state.quitPosted = false;
        *out = {kMsgQuit, static_cast<uint64_t>(static_cast<int64_t>(state.quitCode)), 0};
        return true;
    }
    return TakeDueTimer(now, out);
}

// Takes no message, so the next peek finds what ended the wait. Everything is checked once even
// with a timeout of zero.
bool PlatformWaitForMessage(uint32_t timeoutMicroseconds)
{
    using Clock = std::chrono::steady_clock;
    // The deadline runs on the steady clock, so a message clock that stands still cannot prolong
    // the wait.
    const Clock::time_point end = Clock::now() + std::chrono::microseconds(timeoutMicroseconds);
    for (;;)
    {
        PumpSdlEvents();
        const TQueueState& state = Queue();
        const uint32_t now = Now();
        CheckHover(now);
        if (!state.queue.empty() || state.quitPosted || FindDueTimer(now))
            return true;
        const Clock::time_point current = Clock::now();
        if (current >= end)
            return false;
        // With 10 ms left it sleeps about 4, 4 and 2 ms, looking for input in between.
        std::this_thread::sleep_for(std::min<Clock::duration>(end - current, kWaitSlice));
    }
}

void PlatformPostMessage(const TPlatformMessage& message)
{
    Queue().queue.push_back(message);
}

void PlatformPostQuitMessage(int exitCode)
{
    Queue().quitPosted = true;
    Queue().quitCode = exitCode;
}

void PlatformSetTimer(uint32_t id, uint32_t intervalMs)
{
    std::vector<TTimer>& timers = Queue().timers;
    auto found =
        std::find_if(timers.begin(), timers.end(), [id](const TTimer& timer) { return timer.id == id; });
    // A known id keeps its entry and starts over with the new interval, so an id never has two
    // timers.
    if (found == timers.end())
        found = timers.insert(timers.end(), TTimer{id, 0, 0});
    found->interval = intervalMs;
    found->due = Now() + intervalMs;
}

int64_t PlatformDispatchMessage(const TPlatformMessage& message)
{
    const TFrameworkCallbacks& callbacks = FrameworkGetCallbacks();
    bool handled = false;
    int64_t result = 0;
    if (callbacks.messageProc)
        result = callbacks.messageProc(message, &handled, callbacks.context);
    // A close that the callback leaves unhandled, or that meets no callback, ends the program with
    // code 0.
    if (!handled && message.message == kMsgClose)
        PlatformPostQuitMessage(0);
    return result;
}

void PlatformTrackMouse(bool hover, bool leave)
{
    TQueueState& state = Queue();
    // Arming again while armed keeps the running wait, so repeated calls do not postpone the
    // hover.
    if (hover && !state.hoverArmed)
    {
        state.hoverArmed = true;
        state.hoverStart = Now();
    }
    if (leave)
    {
        // With the cursor already outside, no leave event would follow, so the message is queued
        // at once and a pending hover is cancelled.
        if (state.cursorInside)
            state.leaveArmed = true;
        else
        {
            state.queue.push_back(TrackingMessage(kMsgMouseLeave));
            state.leaveArmed = false;
            state.hoverArmed = false;
        }
    }
}

bool PlatformSetCapture()
{
    return SDL_CaptureMouse(SDL_TRUE) == 0;
}

void PlatformReleaseCapture()
{
    SDL_CaptureMouse(SDL_FALSE);
}

// Reports the position of the last motion or button event processed, not a fresh query.
void PlatformGetCursorPosition(int* x, int* y)
{
    if (x)
        *x = Queue().cursorX;
    if (y)
        *y = Queue().cursorY;
}

bool PlatformIsKeyDown(uint32_t virtualKey)
{
    const SDL_Keymod modifiers = SDL_GetModState();
    switch (virtualKey)
    {
    case kVkShift:
        return (modifiers & KMOD_SHIFT) != 0;
    case kVkControl:
        return (modifiers & KMOD_CTRL) != 0;
    case kVkMenu:
        return (modifiers & KMOD_ALT) != 0;
    default:
        break;
    }
    // Other keys are found in reverse: each pressed scancode is translated with the current
    // modifiers until one yields the wanted key.
    int count = 0;
    const Uint8* pressed = SDL_GetKeyboardState(&count);
    for (int code = 0; code < count; ++code)
    {
        if (!pressed[code])
            continue;
        SDL_Keysym key{};
        key.scancode = static_cast<SDL_Scancode>(code);
        key.sym = SDL_GetKeyFromScancode(key.scancode);
        key.mod = static_cast<uint16_t>(modifiers);
        bool extended = false;
        if (TranslateSdlKey(key, &extended) == virtualKey)
            return true;
    }
    return false;
}

void PlatformSetMessageClock(TMessageClock clock)
{
    Queue().clock = clock;
}

void PlatformResetMessageQueue()
{
    // The clock outlives the reset; queued messages, quit, timers, tracking and button state do
    // not.
    const TMessageClock clock = Queue().clock;
    Queue() = TQueueState{};
    Queue().clock = clock;
}

} // namespace KW50
