// The engine's part of the window procedure: window messages become platform events for the game.
#include "engine/foundation/Log.h"
#include "engine/foundation/TGameState.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "platform/DeviceFramework.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformEvents.h"
#include "platform/PlatformMessage.h"
#include "platform/VirtualKeys.h"

namespace KW50
{

namespace
{

constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kHighSurrogateLast = 0xDBFF;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kLowSurrogateLast = 0xDFFF;
constexpr uint32_t kSupplementaryBase = 0x10000;
constexpr int kSurrogateShift = 10;
constexpr uint32_t kMsgUserPlain = kMsgUser;
constexpr uint32_t kMsgUserQuiet1 = kMsgUser + 2;
constexpr uint32_t kMsgUserQuiet2 = kMsgUser + 100;

// The high half of a surrogate pair waiting for its low half.
uint32_t g_highSurrogate = 0;

// Polled at the moment of the call rather than taken from the message. PushEvent uses this when it
// is passed kKeyboardModifiers.
int32_t KeyboardModifiers()
{
    return (PlatformIsKeyDown(kVkControl) ? kModControl : 0) | (PlatformIsKeyDown(kVkShift) ? kModShift : 0);
}

int32_t ExtendedModifier(int64_t lParam)
{
    return (lParam & kKeyFlagExtended) ? kModExtended : 0;
}

// Shift and Control from a mouse message's button flags.
int32_t MouseModifiers(uint64_t wParam)
{
    // The shift by two moves the Shift and Control button flags onto the bits of kModShift and
    // kModControl, and the mask drops the other buttons. Changing either constant breaks this
    // mapping.
    return static_cast<int32_t>((wParam >> 2) & (kModShift | kModControl));
}

bool HasAlt(int64_t lParam)
{
    return (lParam & kKeyFlagAlt) != 0;
}

} // namespace

// Returns false both when the game's callback says so and when there is no callback, platform or
// window manager. DeliverNow turns that false into a quit, while DrainEvents ignores it.
bool DeliverEvent(TMessageCallback callback, const TPlatformEvent* event)
{
    if (!callback)
    {
        LogWrite("No event function registered! ERROR! Abort!");
        return false;
    }
    if (!TPlatform::Get() || !GetWindowManager())
        return false;
    return callback(event);
}

void TPlatformData::ResolvePosition(TPlatformEvent& event, const int32_t position[2]) const
{
    // Both coordinates must be kCursorPosition to mean the current cursor; if just one is, the
    // pair is taken literally. The cursor position is reduced by the centring offset, as the mouse
    // messages do before calling PushEvent, so both sources share one origin: a cursor x of 500
    // with dx 80 gives 420.
    if (position[0] == kCursorPosition && position[1] == kCursorPosition)
    {
        int x = 0, y = 0;
        PlatformGetCursorPosition(&x, &y);
        int32_t dx = 0, dy = 0;
        GetCentringOffset(&dx, &dy);
        event.x = x - dx;
        event.y = y - dy;
        return;
    }
    event.x = position[0];
    event.y = position[1];
}

// Modifiers and position are resolved here, before the queue is chosen, so a queued event keeps
// the keyboard and cursor state of the time it was pushed, not of the time it is drained.
int TPlatformData::PushEvent(int32_t type, int32_t param, int32_t modifiers, const int32_t position[2],
                             bool queue)
{
    TPlatformEvent event;
    event.type = type;
    event.param = param;
    event.modifiers = modifiers == kKeyboardModifiers ? KeyboardModifiers() : modifiers;
    ResolvePosition(event, position);
    if (queue)
    {
        m_events.push_back(std::move(event));
        return 0;
    }
    DeliverNow(event);
    return 0;
}

void TPlatformData::DeliverNow(TPlatformEvent& event)
{
    if (!DeliverEvent(m_callbacks.message, &event))
        PlatformPostQuitMessage(0);
}

void TPlatformData::PushKeyEvent(uint32_t virtualKey, bool down, int32_t modifiers, bool queue)
{
    const int32_t here[2] = {kCursorPosition, kCursorPosition};
    PushEvent(down ? kEventKeyDown : kEventKeyUp, TranslateVirtualKey(virtualKey), modifiers, here, queue);
}

void TPlatformData::DrainEvents()
{
    // Delivery may queue further events; they are delivered in the same drain.
    while (!m_events.empty())
    {
        // The event leaves the queue before the callback runs, so a callback that drains again
        // cannot deliver it twice.
        TPlatformEvent event = std::move(m_events.front());
        m_events.pop_front();
        DeliverEvent(m_callbacks.message, &event);
    }
}

void TPlatformData::SetActive(bool active)
{
    // Repeated notices of the same state stop here, so the game sees one kEventActivate for each
    // change.
    if (!TPlatform::Get() || active == m_active)
        return;
    const int32_t here[2] = {kCursorPosition, kCursorPosition};
    PushEvent(kEventActivate, active ? 1 : 0, kKeyboardModifiers, here, true);
    m_active = active;
    UpdateSoundPause();
}

// Alt+Return and Alt+F1 are kept for the engine, and other Alt combinations are delivered with
// kModAlt. A system message without the Alt flag falls through and is treated as an ordinary key.
void TPlatformData::HandleKeyMessage(const TPlatformMessage& message, bool down, bool system)
{
    auto vk = static_cast<uint32_t>(message.wParam);
    int32_t modifiers = KeyboardModifiers() | ExtendedModifier(message.lParam);
    if (system && HasAlt(message.lParam))
    {
        if (vk == kVkReturn)
        {
            if (down && !m_hosted)
            {
                TPlatform* platform = TPlatform::Get();
                platform->SetFullscreen(!platform->IsFullscreen());
                const int32_t here[2] = {kCursorPosition, kCursorPosition};
                // The mode is read back after the switch, so the event reports the state that was
                // reached rather than the one requested.
                PushEvent(kEventFullscreen, platform->IsFullscreen() ? 1 : 0, kKeyboardModifiers, here, true);
            }
            // Also taken for the release and in hosted mode, so the game receives neither half of
            // Alt+Return.
            return;
        }
        if (vk == kVkF1)
        {
            if (down)
                TRenderer::GetInstance()->ToggleOverlay();
            return;
        }
        PushKeyEvent(vk, down, modifiers | kModAlt, false);
        return;
    }
    // Insert is the paste key only together with Shift.
    if (down && vk == kVkInsert && (modifiers & ~kModExtended) != kModShift)
        return;
    PushKeyEvent(vk, down, modifiers, false);
}

// The left button has event types of its own; the other buttons and the wheel share
// kEventOtherButton and are told apart by param. While the movie input flag is set, these messages
// are dropped entirely.
void TPlatformData::HandleMouseMessage(const TPlatformMessage& message)
{
    TWindowManager* manager = GetWindowManager();
    if (manager && manager->GetMovieInputFlag())
        return;
    int32_t type = kEventOtherButton;
    int32_t param = 0;
    int32_t modifiers = MouseModifiers(message.wParam);
    bool press = true;
    switch (message.message)
    {
    case kMsgLButtonDown:
    // Windows sends a double-click message in place of the second press, so treating it as a press
    // keeps two quick clicks as two presses.
    case kMsgLButtonDblClk:
        type = kEventLeftDown;
        break;
    case kMsgLButtonUp:
        type = kEventLeftUp;
        press = false;
        break;
    case kMsgRButtonUp:
        param = kButtonRightUp;
        press = false;
        break;
    case kMsgRButtonDown:
    case kMsgRButtonDblClk:
        param = kButtonRightDown;
        break;
    case kMsgMButtonUp:
        param = kButtonMiddleUp;
        press = false;
        break;
    case kMsgMButtonDown:
        param = kButtonMiddleDown;
        break;
    case kMsgXButtonDown:
        param = (message.wParam & kMouseX1) ? kButtonExtra1Down : kButtonExtra2Down;
        modifiers = KeyboardModifiers();
        break;
    case kMsgMouseWheel:
    {
        // The wheel delta is the signed high word. 0xFF88 becomes -120 and so means backward;
        // without the 16-bit cast it would be 65416 and count as forward. The size of the delta is
        // not passed on.
        auto delta = static_cast<int16_t>((message.wParam >> 16) & 0xFFFF);
        param = delta > 0 ? kButtonWheelForward : kButtonWheelBackward;
        break;
    }
    default:
        return;
    }
    // Capture from press to release lets a button-up outside the window still arrive. The wheel is
    // excluded because it has no release, so its capture would stay held.
    if (message.message != kMsgMouseWheel)
    {
        if (press)
            PlatformSetCapture();
        else
            PlatformReleaseCapture();
    }
    int32_t dx = 0, dy = 0;
    GetCentringOffset(&dx, &dy);
    const int32_t at[2] = {PositionX(message.lParam) - dx, PositionY(message.lParam) - dy};
    PushEvent(type, param, modifiers, at, false);
}

// Input is delivered before this returns, while activation, fullscreen and quit events are queued
// for DrainEvents. An event sent to the game does not by itself set handled; only the cases that
// set it explicitly report the message as consumed.
int64_t TPlatformData::WindowProc(const TPlatformMessage& message, bool* handled)
{
    *handled = false;
    TPlatform* platform = TPlatform::Get();
    if (!platform)
        return 0;
    const int32_t here[2] = {kCursorPosition, kCursorPosition};
    switch (message.message)
    {
    case kMsgActivate:
        // The whole wParam is compared, so a value with further bits set beside the activation
        // code counts as inactive.
        SetActive(message.wParam == kActivateActive || message.wParam == kActivateClickActive);
        return 0;
    case kMsgClose:
        if (TWindowManager* manager = GetWindowManager())
            if (TWindowScript* script = manager->GetScript())
                script->StopMovieForPlatform();
        // Closing only queues a request for the game's callback; no quit message is posted here.
        PushEvent(kEventQuit, 0, kKeyboardModifiers, here, true);
        *handled = true;
        return 0;
    case kMsgSetCursor:
        // Over borders and title the message stays unhandled, so the system can show its own
        // cursors there.
        if ((message.lParam & 0xFFFF) != kHitTestClient)
            return 0;
        PlatformShowCursor(m_cursorShown);
        *handled = true;
        return 1;
    case kMsgDisplayChange:
        if (FrameworkIsWindowed() && !platform->CanRunWindowed())
            platform->SetFullscreen(true);
        return 0;
    case kMsgChar:
    {
        auto unit = static_cast<uint32_t>(message.wParam);
        uint32_t codePoint = unit;
        if (unit >= kHighSurrogateFirst && unit <= kHighSurrogateLast)
        {
            // The first half yields no event; it waits here for the next low half, and a newer
            // high half replaces it.
            g_highSurrogate = unit;
            return 0;
        }
        if (unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast)
        {
            // A low half with nothing waiting is dropped, since it names no character.
            if (g_highSurrogate == 0)
                return 0;
            // Each half carries ten bits. 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            codePoint = kSupplementaryBase + ((g_highSurrogate - kHighSurrogateFirst) << kSurrogateShift) +
                        (unit - kLowSurrogateFirst);
            g_highSurrogate = 0;
        }
        PushEvent(kEventChar, static_cast<int32_t>(codePoint),
                  KeyboardModifiers() | ExtendedModifier(message.lParam), here, false);
        return 0;
    }
    case kMsgKeyDown:
        HandleKeyMessage(message, true, false);
        return 0;
    case kMsgSysKeyDown:
        HandleKeyMessage(message, true, true);
        return 0;
    case kMsgKeyUp:
        HandleKeyMessage(message, false, false);
        return 0;
    case kMsgSysKeyUp:
        HandleKeyMessage(message, false, true);
        return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
    case kMsgLButtonUp:
    case kMsgRButtonDown:
    case kMsgRButtonDblClk:
    case kMsgRButtonUp:
    case kMsgMButtonDown:
    case kMsgMButtonUp:
    case kMsgXButtonDown:
    case kMsgMouseWheel:
        HandleMouseMessage(message);
        return 0;
    case kMsgMouseMove:
    {
        int32_t dx = 0, dy = 0;
        GetCentringOffset(&dx, &dy);
        const int32_t at[2] = {PositionX(message.lParam) - dx, PositionY(message.lParam) - dy};
        PushEvent(kEventMouseMove, 0, MouseModifiers(message.wParam), at, false);
        // Tracking is one-shot, so only the missing kinds are requested: after a hover, the next
        // move asks for hover alone, and after a leave it asks for both.
        if (!m_hoverArmed || !m_leaveArmed)
        {
            PlatformTrackMouse(!m_hoverArmed, !m_leaveArmed);
            m_hoverArmed = m_leaveArmed = true;
        }
        return 0;
    }
    case kMsgMouseHover:
        // One hover per rest: the next move arms the tracking again.
        m_hoverArmed = false;
        PushEvent(kEventMouseHover, 0, kKeyboardModifiers, here, false);
        return 0;
    case kMsgMouseLeave:
        PushEvent(kEventMouseLeave, 0, MouseModifiers(message.wParam), here, false);
        m_hoverArmed = m_leaveArmed = false;
        return 0;
    case kMsgUserPlain:
        if (TGameState* store = TGameState::Get())
            store->SetState("windowmessage", static_cast<int>(message.wParam));
        *handled = true;
        return 0;
    case kMsgUserQuiet1:
    case kMsgUserQuiet2:
        *handled = true;
        return 0;
    default:
        return 0;
    }
}

} // namespace KW50
