/*
 * Decodes base64 text in groups of four characters through a lookup table built at compile time.
 * Each group is computed and written as three whole bytes, padded or not, and only the returned
 * count leaves the padding out. No error is reported, so a caller that needs strict input has to
 * check the text beforehand.
 */
#include "engine/foundation/Base64.h"

#include <array>

namespace KW50
{

namespace
{

constexpr std::size_t kGroupChars = 4;
constexpr std::size_t kGroupBytes = 3;
constexpr char kPadChar = '=';
constexpr std::uint32_t kPadValue = 64;      // adds no bits to the bytes it shares
constexpr std::uint32_t kInvalidValue = 255; // characters outside the alphabet
constexpr std::size_t kLookupSize = 128;     // the 7-bit codes

// Fills the whole table with the invalid value first, so that the alphabet and the pad character
// then overwrite just their own entries.
constexpr std::array<std::uint8_t, kLookupSize> MakeLookup()
{
    std::array<std::uint8_t, kLookupSize> table{};
    for (auto& entry : table)
    {
        entry = static_cast<std::uint8_t>(kInvalidValue);
    }
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The bound leaves out the string's terminating zero, which would otherwise get the value 64
    // at code 0.
    for (std::size_t i = 0; i + 1 < sizeof(alphabet); ++i)
    {
        table[static_cast<std::size_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
    }
    table[static_cast<std::size_t>(kPadChar)] = static_cast<std::uint8_t>(kPadValue);
    return table;
}

constexpr std::array<std::uint8_t, kLookupSize> kLookup = MakeLookup();

// Positions past the end of the text read as padding, which decodes the last short group as if it had
// been filled with "=" without copying the text.
char CharAt(const char* text, std::size_t n, std::size_t index)
{
    return index < n ? text[index] : kPadChar;
}

std::uint32_t ValueOf(char c)
{
    // Where char is signed, a byte above 127 would be a negative index without this cast.
    const auto code = static_cast<unsigned char>(c);
    return code < kLookupSize ? kLookup[code] : kInvalidValue;
}

} // namespace

std::size_t Base64DecodedSize(std::size_t n)
{
    return (n + kGroupChars - 1) / kGroupChars * kGroupBytes;
}

std::size_t Base64Decode(std::uint8_t* output, const char* text, std::size_t n)
{
    const std::size_t groups = (n + kGroupChars - 1) / kGroupChars;
    std::size_t count = 0;
    for (std::size_t g = 0; g < groups; ++g)
    {
        const std::size_t at = g * kGroupChars;
        const char c2 = CharAt(text, n, at + 2);
        const char c3 = CharAt(text, n, at + 3);
        const std::uint32_t a = ValueOf(CharAt(text, n, at));
        const std::uint32_t b = ValueOf(CharAt(text, n, at + 1));
        const std::uint32_t c = ValueOf(c2);
        const std::uint32_t d = ValueOf(c3);

        std::uint8_t* out = output + g * kGroupBytes;
        // The four 6-bit values are cut into three bytes: "TWFu" has 19, 22, 5 and 46, giving 77,
        // 97 and 110. The modulo steps turn the pad value 64 into zero bits.
        out[0] = static_cast<std::uint8_t>(a * 4 + (b / 16) % 4);
        out[1] = static_cast<std::uint8_t>((b % 16) * 16 + (c / 4) % 16);
        out[2] = static_cast<std::uint8_t>((c % 4) * 64 + d % 64);

        std::size_t produced = kGroupBytes;
        // The third place is looked at only when the fourth is padding: "TQ==" counts 1 byte,
        // while "TQ=x" counts 3.
        if (c3 == kPadChar)
        {
            --produced;
            if (c2 == kPadChar)
            {
                --produced;
            }
        }
        count += produced;
    }
    return count;
}

} // namespace KW50
