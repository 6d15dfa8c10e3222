#pragma once

#include <cstdint>

namespace KW50
{

// Virtual key codes of key messages. Letters and digits are their upper-case ASCII codes; the rest
// are the values below. The SDL back end maps its key codes onto these.
enum : uint32_t
{
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkMenu = 0x12, // Alt
    kVkPause = 0x13,
    kVkCapital = 0x14,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkPrior = 0x21, // Page Up
    kVkNext = 0x22,  // Page Down
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkSnapshot = 0x2C,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVkNumpad0 = 0x60, // .. kVkNumpad9 = 0x69
    kVkMultiply = 0x6A,
    kVkAdd = 0x6B,
    kVkSeparator = 0x6C,
    kVkSubtract = 0x6D,
    kVkDecimal = 0x6E,
    kVkDivide = 0x6F,
    kVkF1 = 0x70,  // .. kVkF12 = 0x7B
    kVkF13 = 0x7C, // .. kVkF24 = 0x87
    kVkF24 = 0x87,
    kVkNumLock = 0x90,
    kVkScroll = 0x91,
    kVkOem1 = 0xBA,     // ;
    kVkOemPlus = 0xBB,  // =
    kVkOemComma = 0xBC, // ,
    kVkOemMinus = 0xBD, // -
    kVkOemPeriod = 0xBE,
    kVkOem2 = 0xBF, // /
    kVkOem3 = 0xC0, // `
    kVkOem4 = 0xDB, // [
    kVkOem5 = 0xDC, // backslash
    kVkOem6 = 0xDD, // ]
    kVkOem7 = 0xDE, // '
};

} // namespace KW50
