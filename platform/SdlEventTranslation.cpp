/*
 * Turns SDL input, window and display events into messages shaped like those of Windows.
 * TranslateSdlEvent picks a path by event type, and the helpers append their messages to the
 * caller's list, which is not cleared first. Nothing is kept between calls: modifiers, held
 * buttons and sizes for mouse events come in the context, and UpdateMouseButtons works out the
 * next button set for the caller to carry on. Characters come by two paths, printable text from
 * SDL's text input and control characters from the key press itself, so neither path may take over
 * the other's share.
 */
#include "platform/SdlEventTranslation.h"

#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cmath>

namespace KW50
{

namespace
{

// Control characters that Windows types from key presses and SDL's text input never delivers.
constexpr uint32_t kCharBackspace = 8;
constexpr uint32_t kCharTab = 9;
constexpr uint32_t kCharLineFeed = 10;
constexpr uint32_t kCharReturn = 13;
constexpr uint32_t kCharEscape = 27;
constexpr uint32_t kCharDelete = 127;

// The first of the high-word codes that tell the extra buttons apart in their messages.
constexpr uint64_t kXButtonCode1 = 1;
constexpr uint64_t kXButtonCode2 = 2;

// UTF-16 writes a code point from 0x10000 up as two units, with its upper ten bits added to the
// high base and its lower ten to the low base.
constexpr uint32_t kHighSurrogateBase = 0xD800;
constexpr uint32_t kLowSurrogateBase = 0xDC00;
constexpr uint32_t kFirstSupplementary = 0x10000;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

// F10 is a system key even without Alt.
constexpr uint32_t kVkF10 = kVkF1 + 9;

// Several physical keys share one virtual key, and extended is what still tells some of them
// apart: Return from the keypad's Enter, left Ctrl and Alt from the right ones. The two Shift keys
// have the same entry values and cannot be told apart by the message.
struct TKeyEntry
{
    SDL_Scancode scancode;
    uint32_t virtualKey;
    bool extended;
};

// Keys found by position. Letters, digits and US punctuation are looked up by the key's character
// first (so a layout's letters keep their names) and fall back to these positions.
constexpr TKeyEntry kKeyTable[] = {
    {SDL_SCANCODE_RETURN, kVkReturn, false},
    {SDL_SCANCODE_ESCAPE, kVkEscape, false},
    {SDL_SCANCODE_BACKSPACE, kVkBack, false},
    {SDL_SCANCODE_TAB, kVkTab, false},
    {SDL_SCANCODE_SPACE, kVkSpace, false},
    {SDL_SCANCODE_MINUS, kVkOemMinus, false},
    {SDL_SCANCODE_EQUALS, kVkOemPlus, false},
    {SDL_SCANCODE_LEFTBRACKET, kVkOem4, false},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOem6, false},
    {SDL_SCANCODE_BACKSLASH, kVkOem5, false},
    {SDL_SCANCODE_NONUSHASH, kVkOem5, false},
    {SDL_SCANCODE_SEMICOLON, kVkOem1, false},
    {SDL_SCANCODE_APOSTROPHE, kVkOem7, false},
    {SDL_SCANCODE_GRAVE, kVkOem3, false},
    {SDL_SCANCODE_COMMA, kVkOemComma, false},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod, false},
    {SDL_SCANCODE_SLASH, kVkOem2, false},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital, false},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot, true},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll, false},
    {SDL_SCANCODE_PAUSE, kVkPause, false},
    {SDL_SCANCODE_INSERT, kVkInsert, true},
    {SDL_SCANCODE_HOME, kVkHome, true},
    {SDL_SCANCODE_PAGEUP, kVkPrior, true},
    {SDL_SCANCODE_DELETE, kVkDelete, true},
    {SDL_SCANCODE_END, kVkEnd, true},
    {SDL_SCANCODE_PAGEDOWN, kVkNext, true},
    {SDL_SCANCODE_RIGHT, kVkRight, true},
    {SDL_SCANCODE_LEFT, kVkLeft, true},
    {SDL_SCANCODE_DOWN, kVkDown, true},
    {SDL_SCANCODE_UP, kVkUp, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock, true},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide, true},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply, false},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract, false},
    {SDL_SCANCODE_KP_PLUS, kVkAdd, false},
    {SDL_SCANCODE_KP_ENTER, kVkReturn, true},
    {SDL_SCANCODE_KP_COMMA, kVkSeparator, false},
    {SDL_SCANCODE_LCTRL, kVkControl, false},
    {SDL_SCANCODE_RCTRL, kVkControl, true},
    {SDL_SCANCODE_LSHIFT, kVkShift, false},
    {SDL_SCANCODE_RSHIFT, kVkShift, false},
    {SDL_SCANCODE_LALT, kVkMenu, false},
    {SDL_SCANCODE_RALT, kVkMenu, true},
};

// The keypad's digit keys with Num Lock off act as the navigation keys printed on them, reported as
// non-extended keys (unlike the separate navigation block). Keypad 5 has no navigation meaning.
struct TKeypadEntry
{
    SDL_Scancode scancode;
    uint32_t numLockKey;
    uint32_t navigationKey;
};

// The 0 for keypad 5 reads as "no virtual key", so with Num Lock off AppendKey makes no message
// for it.
constexpr TKeypadEntry kKeypadTable[] = {
    {SDL_SCANCODE_KP_0, kVkNumpad0 + 0, kVkInsert},  {SDL_SCANCODE_KP_1, kVkNumpad0 + 1, kVkEnd},
    {SDL_SCANCODE_KP_2, kVkNumpad0 + 2, kVkDown},    {SDL_SCANCODE_KP_3, kVkNumpad0 + 3, kVkNext},
    {SDL_SCANCODE_KP_4, kVkNumpad0 + 4, kVkLeft},    {SDL_SCANCODE_KP_5, kVkNumpad0 + 5, 0},
    {SDL_SCANCODE_KP_6, kVkNumpad0 + 6, kVkRight},   {SDL_SCANCODE_KP_7, kVkNumpad0 + 7, kVkHome},
    {SDL_SCANCODE_KP_8, kVkNumpad0 + 8, kVkUp},      {SDL_SCANCODE_KP_9, kVkNumpad0 + 9, kVkPrior},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal, kVkDelete},
};

// A key's character, when it is one that names a virtual key on every layout.
uint32_t VirtualKeyFromCharacter(SDL_Keycode code)
{
    // SDL names a letter key by its lower-case character, while virtual keys use the upper-case
    // code: SDLK_c lies 2 past SDLK_a and gives 'C'.
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<uint32_t>('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<uint32_t>('0' + (code - SDLK_0));
    switch (code)
    {
    case SDLK_SEMICOLON:
        return kVkOem1;
    case SDLK_EQUALS:
        return kVkOemPlus;
    case SDLK_COMMA:
        return kVkOemComma;
    case SDLK_MINUS:
        return kVkOemMinus;
    case SDLK_PERIOD:
        return kVkOemPeriod;
    case SDLK_SLASH:
        return kVkOem2;
    case SDLK_BACKQUOTE:
        return kVkOem3;
    case SDLK_LEFTBRACKET:
        return kVkOem4;
    case SDLK_BACKSLASH:
        return kVkOem5;
    case SDLK_RIGHTBRACKET:
        return kVkOem6;
    case SDLK_QUOTE:
        return kVkOem7;
    default:
        return 0;
    }
}

// Maps runs of neighbouring scancodes by their offset, then searches the two tables; 0 means the
// key is unknown. F5, for example, lies 4 past F1 and gives kVkF1 + 4. Only a match in kKeyTable
// can set extended.
uint32_t VirtualKeyFromPosition(SDL_Scancode scancode, bool numLock, bool* extended)
{
    *extended = false;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint32_t>('A' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint32_t>('1' + (scancode - SDL_SCANCODE_1));
    // SDL numbers the digit keys 1 to 9 and then 0, so 0 does not fit the offset rule above.
    if (scancode == SDL_SCANCODE_0)
        return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return kVkF1 + static_cast<uint32_t>(scancode - SDL_SCANCODE_F1);
    // SDL's scancodes for F13 to F24 do not follow on from F12, so they need a base of their own.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return kVkF13 + static_cast<uint32_t>(scancode - SDL_SCANCODE_F13);
    for (const TKeypadEntry& entry : kKeypadTable)
    {
        // Leaving extended false matters here: with Num Lock off, keypad 0 and the Insert key both
        // give kVkInsert, and only the flag separates them.
        if (entry.scancode == scancode)
            return numLock ? entry.numLockKey : entry.navigationKey;
    }
    for (const TKeyEntry& entry : kKeyTable)
    {
        if (entry.scancode == scancode)
        {
            *extended = entry.extended;
            return entry.virtualKey;
        }
    }
    return 0;
}

// Relies on SDL numbering the keypad's operators, Enter, digits and period in one unbroken run.
// The keypad comma lies outside it, and reaches its table entry because its keycode matches no
// character case.
bool IsKeypad(SDL_Scancode scancode)
{
    return scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
}

// The control character a key press types on Windows (besides text input), 0 for none.
uint32_t ControlCharacter(uint32_t virtualKey, bool control)
{
    switch (virtualKey)
    {
    case kVkBack:
        return control ? kCharDelete : kCharBackspace;
    case kVkTab:
        return control ? 0 : kCharTab;
    case kVkReturn:
        return control ? kCharLineFeed : kCharReturn;
    case kVkEscape:
        return kCharEscape;
    default:
        break;
    }
    // Ctrl with a letter types the letter's place in the alphabet: Ctrl+C gives 'C' - 'A' + 1 = 3.
    if (control && virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - 'A' + 1;
    return 0;
}

// Makes one key message and, on a press without Alt, the control character that goes with it. A
// key without a virtual key gives nothing here, though its text can still arrive as a text input
// event.
void AppendKey(const SDL_KeyboardEvent& key, std::vector<TPlatformMessage>* out)
{
    bool extended = false;
    const uint32_t virtualKey = TranslateSdlKey(key.keysym, &extended);
    if (virtualKey == 0)
        return;
    const bool down = key.type == SDL_KEYDOWN;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool control = (key.keysym.mod & KMOD_CTRL) != 0;
    // Alt without Ctrl makes system keys (Ctrl+Alt is AltGr on many layouts and types normally);
    // F10 is a system key by itself.
    const bool altKeys = alt && !control;
    // F10 without Alt is a system key but does not get the Alt flag below, which follows altKeys
    // alone.
    const bool system = altKeys || virtualKey == kVkF10;

    TPlatformMessage message;
    message.message = system ? (down ? kMsgSysKeyDown : kMsgSysKeyUp) : (down ? kMsgKeyDown : kMsgKeyUp);
    message.wParam = virtualKey;
    message.lParam = (extended ? kKeyFlagExtended : 0) | (altKeys ? kKeyFlagAlt : 0);
    out->push_back(message);

    // With Alt held (with or without Ctrl) a key types no control character.
    if (!down || alt)
        return;
    // The character repeats the key message's lParam, so the 13 typed by the keypad's Enter also
    // carries the extended flag.
    const uint32_t character = ControlCharacter(virtualKey, control);
    if (character != 0)
        out->push_back({kMsgChar, character, message.lParam});
}

// Decodes one UTF-8 sequence at text; returns its length, 0 at the end, and skips a malformed byte
// (length 1 with *codePoint 0).
size_t DecodeUtf8(const unsigned char* text, uint32_t* codePoint)
{
    const unsigned char lead = text[0];
    *codePoint = 0;
    if (lead == 0)
        return 0;
    if (lead < 0x80)
    {
        *codePoint = lead;
        return 1;
    }
    // The lead byte fixes the length, the first bits of the value and the smallest value that
    // needs this length. The bytes E2 82 AC start with 2, then become 0x82 and finally 0x20AC.
    size_t length = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        value = lead & 0x07;
        minimum = kFirstSupplementary;
    }
    else
        return 1;
    for (size_t i = 1; i < length; ++i)
    {
        // The text's terminator is not a continuation byte, so a sequence cut short stops here
        // before anything beyond the end is read.
        if ((text[i] & 0xC0) != 0x80)
            return 1;
        value = (value << 6) | (text[i] & 0x3F);
    }
    const bool surrogate = value >= kHighSurrogateBase && value < kLowSurrogateBase + 0x400;
    // A value below minimum was written in more bytes than it needs, as C0 80 is for 0. Surrogate
    // values are refused because AppendText makes surrogates itself and must not pass on a stray
    // half.
    if (value < minimum || value > kLastCodePoint || surrogate)
        return 1;
    *codePoint = value;
    return length;
}

// Sends text as UTF-16 units, one message per unit. The text must end in a zero byte, which is the
// only thing that stops the loop.
void AppendText(const char* text, std::vector<TPlatformMessage>* out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t at = 0;
    for (;;)
    {
        uint32_t codePoint = 0;
        const size_t length = DecodeUtf8(bytes + at, &codePoint);
        if (length == 0)
            return;
        at += length;
        // A malformed byte is dropped and decoding resumes at the very next byte, so valid
        // characters after it survive.
        if (codePoint == 0)
            continue;
        if (codePoint < kFirstSupplementary)
        {
            out->push_back({kMsgChar, codePoint, 0});
            continue;
        }
        // U+1F600 has the offset 0xF600, which gives 0xD800 + 0x3D = 0xD83D and then 0xDC00 +
        // 0x200 = 0xDE00. The high half must go first.
        const uint32_t offset = codePoint - kFirstSupplementary;
        out->push_back({kMsgChar, kHighSurrogateBase + (offset >> 10), 0});
        out->push_back({kMsgChar, kLowSurrogateBase + (offset & 0x3FF), 0});
    }
}

uint32_t ButtonMask(uint8_t button)
{
    // SDL_BUTTON shifts by the button number less one, so a number outside 1 to 32 would shift by
    // an invalid amount. It gets an empty mask instead, which changes no held button.
    return button >= 1 && button <= 32 ? SDL_BUTTON(button) : 0;
}

void AppendButton(const SDL_MouseButtonEvent& button, const TInputContext& context,
                  std::vector<TPlatformMessage>* out)
{
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // Every second click of a series is a double click; the one after it starts a new pair.
    const bool doubleClick = down && button.clicks >= 2 && button.clicks % 2 == 0;
    // The flags must show the buttons as they stand after this event: a left press includes
    // kMouseLeft, a left release does not. The context holds the state before it, so the event is
    // wrapped for UpdateMouseButtons to apply.
    SDL_Event asEvent;
    asEvent.button = button;
    const uint32_t flags =
        MouseFlags(UpdateMouseButtons(context.mouseButtons, asEvent), context.keyModifiers);

    TPlatformMessage message;
    message.wParam = flags;
    message.lParam = ClientPosition(context, button.x, button.y);
    switch (button.button)
    {
    case SDL_BUTTON_LEFT:
        message.message = down ? (doubleClick ? kMsgLButtonDblClk : kMsgLButtonDown) : kMsgLButtonUp;
        break;
    case SDL_BUTTON_RIGHT:
        message.message = down ? (doubleClick ? kMsgRButtonDblClk : kMsgRButtonDown) : kMsgRButtonUp;
        break;
    case SDL_BUTTON_MIDDLE:
        message.message = down ? (doubleClick ? kMsgMButtonDblClk : kMsgMButtonDown) : kMsgMButtonUp;
        break;
    // Both extra buttons share their messages, so the high word of wParam says which one it was.
    // They have no double-click message here, and a second click is a plain press.
    case SDL_BUTTON_X1:
        message.message = down ? kMsgXButtonDown : kMsgXButtonUp;
        message.wParam |= kXButtonCode1 << 16;
        break;
    case SDL_BUTTON_X2:
        message.message = down ? kMsgXButtonDown : kMsgXButtonUp;
        message.wParam |= kXButtonCode2 << 16;
        break;
    // Buttons beyond these five make no message.
    default:
        return;
    }
    out->push_back(message);
}

void AppendWheel(const SDL_MouseWheelEvent& wheel, const TInputContext& context,
                 std::vector<TPlatformMessage>* out)
{
    // The precise amount keeps the fractions of a notch that smooth wheels and touchpads report;
    // the whole count stands in when it is 0.
    float notches = wheel.preciseY;
    if (notches == 0.0f)
        notches = static_cast<float>(wheel.y);
    // A flipped wheel reports its amounts with the opposite sign, so this brings them back to the
    // usual direction.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    // A delta of 0 would read as a backward turn; horizontal scrolling has no message here.
    const long delta =
        std::clamp(std::lround(notches * static_cast<float>(kWheelDelta)), long(INT16_MIN), long(INT16_MAX));
    if (delta == 0)
        return;
    // Narrowing to 16 bits first keeps a negative delta from spreading ones over the upper bits:
    // -120 becomes 0xFF88 and fills just the high word of the low 32 bits. The clamp above makes
    // sure that nothing is lost.
    const uint64_t packedDelta = static_cast<uint16_t>(static_cast<int16_t>(delta));
    TPlatformMessage message;
    message.message = kMsgMouseWheel;
    message.wParam = MouseFlags(context.mouseButtons, context.keyModifiers) | (packedDelta << 16);
    message.lParam = ClientPosition(context, wheel.mouseX, wheel.mouseY);
    out->push_back(message);
}

} // namespace

uint32_t TranslateSdlKey(const SDL_Keysym& key, bool* extended)
{
    *extended = false;
    // The keypad is read by position: its characters depend on Num Lock, not on the layout.
    if (!IsKeypad(key.scancode))
    {
        // On a French layout the key at the US Q position types "a" and so becomes 'A'. Characters
        // outside the known set fall through to the position.
        const uint32_t byCharacter = VirtualKeyFromCharacter(key.sym);
        if (byCharacter != 0)
            return byCharacter;
    }
    return VirtualKeyFromPosition(key.scancode, (key.mod & KMOD_NUM) != 0, extended);
}

// Modifier masks cover the left and right key alike. Alt has no flag among these.
uint32_t MouseFlags(uint32_t buttons, uint16_t keyModifiers)
{
    uint32_t flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= kMouseLeft;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= kMouseRight;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= kMouseMiddle;
    if (buttons & SDL_BUTTON_X1MASK)
        flags |= kMouseX1;
    if (buttons & SDL_BUTTON_X2MASK)
        flags |= kMouseX2;
    if (keyModifiers & KMOD_SHIFT)
        flags |= kMouseShift;
    if (keyModifiers & KMOD_CTRL)
        flags |= kMouseControl;
    return flags;
}

// Scales each axis on its own, and leaves it alone when a size is not positive, as in a context
// that was never filled in. With a window 1920 wide and a client 1280 wide, x = 960 becomes 640.
// The product is taken in 64 bits so that it cannot overflow, and the division drops the fraction.
int64_t ClientPosition(const TInputContext& context, int x, int y)
{
    if (context.windowWidth > 0 && context.clientWidth > 0 && context.windowWidth != context.clientWidth)
        x = static_cast<int>(int64_t(x) * context.clientWidth / context.windowWidth);
    if (context.windowHeight > 0 && context.clientHeight > 0 && context.windowHeight != context.clientHeight)
        y = static_cast<int>(int64_t(y) * context.clientHeight / context.windowHeight);
    return PackPosition(x, y);
}

uint32_t UpdateMouseButtons(uint32_t buttons, const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        return buttons | ButtonMask(event.button.button);
    case SDL_MOUSEBUTTONUP:
        return buttons & ~ButtonMask(event.button.button);
    // A motion event carries the full set of held buttons, so it replaces the tracked set and
    // corrects it if a press or release was missed.
    case SDL_MOUSEMOTION:
        return event.motion.state;
    default:
        return buttons;
    }
}

void TranslateSdlEvent(const SDL_Event& event, const TInputContext& context,
                       std::vector<TPlatformMessage>* out)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        AppendKey(event.key, out);
        break;
    case SDL_TEXTINPUT:
        AppendText(event.text.text, out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        AppendButton(event.button, context, out);
        break;
    case SDL_MOUSEWHEEL:
        AppendWheel(event.wheel, context, out);
        break;
    case SDL_MOUSEMOTION:
        // Uses the button state in the event itself instead of the context's, which describes the
        // time before it.
        out->push_back({kMsgMouseMove, MouseFlags(event.motion.state, context.keyModifiers),
                        ClientPosition(context, event.motion.x, event.motion.y)});
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out->push_back({kMsgActivate, kActivateActive, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out->push_back({kMsgActivate, kActivateInactive, 0});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out->push_back({kMsgClose, 0, 0});
            break;
        default:
            break;
        }
        break;
    // SDL can send a quit after the close event of the last window, so one closing may give two
    // close messages.
    case SDL_QUIT:
        out->push_back({kMsgClose, 0, 0});
        break;
    // The kinds of display event are not told apart; each gives the same message without details.
    case SDL_DISPLAYEVENT:
        out->push_back({kMsgDisplayChange, 0, 0});
        break;
    default:
        break;
    }
}

} // namespace KW50
