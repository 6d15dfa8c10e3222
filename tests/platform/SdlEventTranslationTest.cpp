/*
 * Feeds hand-made SDL events through the translation into window messages and compares the
 * messages field by field. Small builders make the events, a table pairs each event and its input
 * context with the expected messages, and one parameterised test runs every row. The context
 * supplies what the translation needs beyond the event itself: modifier keys, held mouse buttons,
 * and the window and client sizes. A last test covers the button mask that is carried from one
 * event to the next.
 */
#include "platform/SdlEventTranslation.h"

#include "platform/VirtualKeys.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace KW50
{
namespace SdlEventTranslationTestFile
{

namespace
{

// Key events carry their own modifier bits, so the key cases can leave the context empty. Scancode
// is the position on the keyboard and sym the character of the layout; the two are passed
// separately so that cases can make them disagree.
SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t modifiers, bool down = true)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = modifiers;
    return event;
}

// Copies at most one byte less than the array holds; the event starts zeroed, so the text stays
// terminated even when cut.
SDL_Event Text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// Fills both the whole and the precise wheel amount, as SDL does. The cast drops any fraction, so
// 0.5 would give y 0 and preciseY 0.5.
SDL_Event Wheel(float notches, int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

// SDL counts quick presses in clicks: 1 for a single press, 2 for a double click, 3 for the next
// one.
SDL_Event Button(uint8_t button, uint8_t clicks, int x, int y, bool down = true)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The buttons argument is a mask of SDL_BUTTON_*MASK bits, unlike the single button number that a
// press event holds.
SDL_Event Motion(int x, int y, uint32_t buttons)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = buttons;
    return event;
}

SDL_Event Window(uint8_t what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Plain(uint32_t type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

// Mouse and wheel events have no modifier field in SDL, so those cases pass the keys through the
// context.
TInputContext Modifiers(uint16_t modifiers, uint32_t buttons = 0)
{
    TInputContext context;
    context.keyModifiers = modifiers;
    context.mouseButtons = buttons;
    return context;
}

// Puts the flags in the low 16 bits and the signed wheel distance in the 16 above. The casts
// through 16 bits keep a negative distance from spreading into the higher bits: -240 becomes
// 0xFF10, which shifted gives 0xFF100000.
uint64_t WheelParam(uint32_t flags, int delta)
{
    return flags | (uint64_t(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16);
}

// One row of the table. The name also becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct TCase
{
    std::string name;
    SDL_Event event;
    TInputContext context;
    std::vector<TPlatformMessage> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const TCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// The two flags that key cases expect in the third message field.
constexpr int64_t kExt = kKeyFlagExtended;
constexpr int64_t kAlt = kKeyFlagAlt;

// In the key rows, Alt makes a system key message with the Alt flag, F10 makes one without the
// flag, and Ctrl with Alt makes an ordinary key message and no character. Plain letters expect no
// character because SDL reports typed text in a separate event, and sending both would double it.
// Backspace, Tab, Enter and Escape bring no such event, so the key press makes their character
// itself. Ctrl with a letter gives its place in the alphabet: A is 1, Z is 26.
std::vector<TCase> Cases()
{
    // A window of 1920x1080 showing a 1280x720 picture: the point 960,540 becomes 960 * 1280 /
    // 1920 = 640 and 540 * 720 / 1080 = 360.
    TInputContext fullScreen;
    fullScreen.windowWidth = 1920;
    fullScreen.windowHeight = 1080;
    fullScreen.clientWidth = 1280;
    fullScreen.clientHeight = 720;

    // Letters follow the layout when it gives a Latin one, otherwise the key's position; the digit
    // row goes by position. Text becomes UTF-16 units: U+1F600 less 0x10000 is 0xF600, whose upper
    // ten bits give 0xD83D and lower ten 0xDE00. A wheel notch counts 120. A press includes its
    // own button flag even if the context lacks it, and a release leaves it out even if the
    // context still has it. A third click is a plain press again. Extra buttons put their number,
    // 1 or 2, above the low 16 bits.
    return {
        {"ShiftInsert",
         Key(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT),
         {},
         {{kMsgKeyDown, kVkInsert, kExt}}},
        {"PlainInsert",
         Key(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE),
         {},
         {{kMsgKeyDown, kVkInsert, kExt}}},
        {"KeypadEnterIsExtendedReturn",
         Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM),
         {},
         {{kMsgKeyDown, kVkReturn, kExt}, {kMsgChar, 13, kExt}}},
        {"AltEnterIsSystemKeyWithAltBit",
         Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
         {},
         {{kMsgSysKeyDown, kVkReturn, kAlt}}},
        {"AltKeyUpIsSystemKeyUp",
         Key(SDL_SCANCODE_X, SDLK_x, KMOD_LALT, false),
         {},
         {{kMsgSysKeyUp, 'X', kAlt}}},
        {"F10IsSystemKeyWithoutAlt",
         Key(SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE),
         {},
         {{kMsgSysKeyDown, kVkF1 + 9, 0}}},
        {"CtrlAltTypesNoControlCharacter",
         Key(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_LALT),
         {},
         {{kMsgKeyDown, 'A', 0}}},
        {"CtrlA", Key(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), {}, {{kMsgKeyDown, 'A', 0}, {kMsgChar, 1, 0}}},
        {"CtrlShiftZ",
         Key(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT),
         {},
         {{kMsgKeyDown, 'Z', 0}, {kMsgChar, 26, 0}}},
        {"PlainLetterTypesNothingItself",
         Key(SDL_SCANCODE_A, SDLK_a, KMOD_NONE),
         {},
         {{kMsgKeyDown, 'A', 0}}},
        {"Backspace",
         Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE),
         {},
         {{kMsgKeyDown, kVkBack, 0}, {kMsgChar, 8, 0}}},
        {"CtrlBackspaceTypesDelete",
         Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL),
         {},
         {{kMsgKeyDown, kVkBack, 0}, {kMsgChar, 127, 0}}},
        {"Tab",
         Key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT),
         {},
         {{kMsgKeyDown, kVkTab, 0}, {kMsgChar, 9, 0}}},
        {"CtrlTabTypesNothing", Key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL), {}, {{kMsgKeyDown, kVkTab, 0}}},
        {"CtrlEnterTypesLineFeed",
         Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL),
         {},
         {{kMsgKeyDown, kVkReturn, 0}, {kMsgChar, 10, 0}}},
        {"Escape",
         Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE),
         {},
         {{kMsgKeyDown, kVkEscape, 0}, {kMsgChar, 27, 0}}},
        {"KeyUpTypesNothing",
         Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, false),
         {},
         {{kMsgKeyUp, kVkBack, 0}}},
        {"KeypadDigitWithNumLock",
         Key(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM),
         {},
         {{kMsgKeyDown, kVkNumpad0 + 7, 0}}},
        {"KeypadDigitWithoutNumLockNavigates",
         Key(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE),
         {},
         {{kMsgKeyDown, kVkHome, 0}}},
        {"KeypadDivideIsExtended",
         Key(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NUM),
         {},
         {{kMsgKeyDown, kVkDivide, kExt}}},
        {"ArrowIsExtended", Key(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE), {}, {{kMsgKeyDown, kVkLeft, kExt}}},
        {"RightControlIsExtended",
         Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL),
         {},
         {{kMsgKeyDown, kVkControl, kExt}}},
        {"LetterOfAnotherScriptKeepsItsPosition",
         Key(SDL_SCANCODE_A, 0x444, KMOD_NONE),
         {},
         {{kMsgKeyDown, 'A', 0}}},
        {"DigitRowOfAnotherLayoutIsTheDigit",
         Key(SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE),
         {},
         {{kMsgKeyDown, '1', 0}}},
        {"LayoutLetterFollowsTheCharacter",
         Key(SDL_SCANCODE_Q, SDLK_a, KMOD_NONE),
         {},
         {{kMsgKeyDown, 'A', 0}}},
        {"F12", Key(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE), {}, {{kMsgKeyDown, kVkF1 + 11, 0}}},
        {"KeyWithoutVirtualKeyIsDropped", Key(SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_NONE), {}, {}},
        {"TextLatin1", Text("\xC3\xA9"), {}, {{kMsgChar, 0xE9, 0}}},
        {"TextAboveBmpIsASurrogatePair",
         Text("\xF0\x9F\x98\x80"),
         {},
         {{kMsgChar, 0xD83D, 0}, {kMsgChar, 0xDE00, 0}}},
        {"TextSeveralCharacters", Text("a\xE2\x82\xAC"), {}, {{kMsgChar, 'a', 0}, {kMsgChar, 0x20AC, 0}}},
        {"TextMalformedBytesAreSkipped",
         Text("\xFF"
              "b\xC3"),
         {},
         {{kMsgChar, 'b', 0}}},
        {"TextEncodedSurrogateIsSkipped",
         Text("\xED\xA0\x80"
              "c"),
         {},
         {{kMsgChar, 'c', 0}}},
        {"WheelForwardWithShift",
         Wheel(1.0f, 10, 20),
         Modifiers(KMOD_LSHIFT),
         {{kMsgMouseWheel, WheelParam(kMouseShift, 120), PackPosition(10, 20)}}},
        {"WheelBackwardWithButtonHeld",
         Wheel(-2.0f, 5, 6),
         Modifiers(KMOD_NONE, SDL_BUTTON_LMASK),
         {{kMsgMouseWheel, WheelParam(kMouseLeft, -240), PackPosition(5, 6)}}},
        {"HorizontalOnlyWheelMakesNothing", Wheel(0.0f, 5, 6), {}, {}},
        {"LeftDown",
         Button(SDL_BUTTON_LEFT, 1, 3, 4),
         {},
         {{kMsgLButtonDown, kMouseLeft, PackPosition(3, 4)}}},
        {"DoubleClick",
         Button(SDL_BUTTON_LEFT, 2, 3, 4),
         {},
         {{kMsgLButtonDblClk, kMouseLeft, PackPosition(3, 4)}}},
        {"ThirdClickIsAPress",
         Button(SDL_BUTTON_LEFT, 3, 3, 4),
         {},
         {{kMsgLButtonDown, kMouseLeft, PackPosition(3, 4)}}},
        {"RightDoubleClickWithControl",
         Button(SDL_BUTTON_RIGHT, 2, 0, 0),
         Modifiers(KMOD_LCTRL),
         {{kMsgRButtonDblClk, kMouseRight | kMouseControl, 0}}},
        {"LeftUpClearsItsFlag",
         Button(SDL_BUTTON_LEFT, 1, 7, 8, false),
         Modifiers(KMOD_NONE, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK),
         {{kMsgLButtonUp, kMouseRight, PackPosition(7, 8)}}},
        {"MiddleUp",
         Button(SDL_BUTTON_MIDDLE, 1, 1, 1, false),
         Modifiers(KMOD_NONE, SDL_BUTTON_MMASK),
         {{kMsgMButtonUp, 0, PackPosition(1, 1)}}},
        {"ExtraButtonOne",
         Button(SDL_BUTTON_X1, 1, 2, 2),
         {},
         {{kMsgXButtonDown, kMouseX1 | (1ull << 16), PackPosition(2, 2)}}},
        {"ExtraButtonTwoUp",
         Button(SDL_BUTTON_X2, 1, 2, 2, false),
         Modifiers(KMOD_NONE, SDL_BUTTON_X2MASK),
         {{kMsgXButtonUp, 2ull << 16, PackPosition(2, 2)}}},
        {"MotionCarriesHeldButtons",
         Motion(100, 200, SDL_BUTTON_LMASK),
         Modifiers(KMOD_LSHIFT),
         {{kMsgMouseMove, kMouseLeft | kMouseShift, PackPosition(100, 200)}}},
        {"FullScreenPositionsAreInBackBufferPixels",
         Motion(960, 540, 0),
         fullScreen,
         {{kMsgMouseMove, 0, PackPosition(640, 360)}}},
        {"FocusGained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {}, {{kMsgActivate, kActivateActive, 0}}},
        {"FocusLost", Window(SDL_WINDOWEVENT_FOCUS_LOST), {}, {{kMsgActivate, kActivateInactive, 0}}},
        {"CloseButton", Window(SDL_WINDOWEVENT_CLOSE), {}, {{kMsgClose, 0, 0}}},
        {"QuitRequestIsAClose", Plain(SDL_QUIT), {}, {{kMsgClose, 0, 0}}},
        {"DisplayChange", Plain(SDL_DISPLAYEVENT), {}, {{kMsgDisplayChange, 0, 0}}},
        {"WindowMovedMakesNothing", Window(SDL_WINDOWEVENT_MOVED), {}, {}},
    };
}

// Needs no set-up of its own; it only ties the table's rows to the test below.
class SdlEventTranslation : public testing::TestWithParam<TCase>
{
};

using TMessageFields = std::tuple<uint32_t, uint64_t, int64_t>;

// Turns messages into tuples, which bring their own comparison and are printed field by field when
// a row fails.
std::vector<TMessageFields> Fields(const std::vector<TPlatformMessage>& messages)
{
    std::vector<TMessageFields> fields;
    for (const TPlatformMessage& message : messages)
        fields.emplace_back(message.message, message.wParam, message.lParam);
    return fields;
}

TEST_P(SdlEventTranslation, MakesTheMessagesOfTheWindow)
{
    const TCase& testCase = GetParam();
    // Starts empty, so a row that expects no messages passes only if the translation adds none.
    std::vector<TPlatformMessage> messages;
    TranslateSdlEvent(testCase.event, testCase.context, &messages);
    EXPECT_EQ(Fields(messages), Fields(testCase.expected));
}

// The lambda names each test after its row in place of a bare index, so a failure can be found in
// the table and run alone.
INSTANTIATE_TEST_SUITE_P(Events, SdlEventTranslation, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.name; });

// A press adds its bit to the mask and a release takes away only its own, leaving other held
// buttons alone.
TEST(SdlEventTranslationButtons, TrackPressesAndReleasesAndTakeMotionState)
{
    uint32_t buttons = 0;
    buttons = UpdateMouseButtons(buttons, Button(SDL_BUTTON_LEFT, 1, 0, 0));
    buttons = UpdateMouseButtons(buttons, Button(SDL_BUTTON_RIGHT, 1, 0, 0));
    EXPECT_EQ(buttons, uint32_t(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK));
    buttons = UpdateMouseButtons(buttons, Button(SDL_BUTTON_LEFT, 1, 0, 0, false));
    EXPECT_EQ(buttons, uint32_t(SDL_BUTTON_RMASK));
    // Motion reports the full set of held buttons, so it replaces the mask: the right button,
    // still set before, is gone and only the middle one remains. This corrects the mask after a
    // press or release that was missed.
    buttons = UpdateMouseButtons(buttons, Motion(0, 0, SDL_BUTTON_MMASK));
    EXPECT_EQ(buttons, uint32_t(SDL_BUTTON_MMASK));
}

} // namespace
} // namespace SdlEventTranslationTestFile
} // namespace KW50
