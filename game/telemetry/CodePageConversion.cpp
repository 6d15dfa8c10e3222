/*
 * Converts between UTF-8 and UTF-16 one character at a time. Utf8ToUtf16 takes characters from
 * NextCodePoint, which checks them against kShapes, and splits those above U+FFFF into surrogate
 * pairs. Utf16ToUtf8 joins such pairs and passes the result to AppendUtf8, which takes its lead
 * marks from the same table. Malformed input yields a substitute and the conversion goes on. No
 * state is kept between calls, so a character divided over two texts is not joined.
 */
#include "game/telemetry/CodePageConversion.h"

#include <cstdint>

namespace Skarvelans
{

namespace
{

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;
constexpr unsigned kContinuationMask = 0xC0;
constexpr unsigned kContinuationMark = 0x80;
constexpr unsigned kContinuationBits = 0x3F;
constexpr int kBitsPerContinuation = 6;

// One length of UTF-8 sequence. A lead byte fits when its bits under leadMask equal leadMark;
// smallest is the lowest code point allowed at that length, which rules out overlong forms.
struct TSequenceShape
{
    unsigned leadMask;
    unsigned leadMark;
    int continuations;
    char32_t smallest;
};

// The index of a row equals its number of continuation bytes; AppendUtf8 relies on this order.
constexpr TSequenceShape kShapes[] = {
    {0x80, 0x00, 0, 0x0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

// The next character of the text from the position, which it moves past it; U+FFFD for a byte that
// starts no valid sequence (one byte is then skipped).
char32_t NextCodePoint(const std::string& text, size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    for (const TSequenceShape& shape : kShapes)
    {
        if ((lead & shape.leadMask) != shape.leadMark)
            continue;
        if (at + shape.continuations >= text.size())
            break; // cut off by the end of the text
        char32_t value = lead & ~shape.leadMask & 0xFF;
        for (int i = 1; i <= shape.continuations; ++i)
        {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & kContinuationMask) != kContinuationMark)
            {
                // Only the lead byte is skipped, so the byte that broke the sequence is decoded
                // afresh: C3 41 gives U+FFFD and then "A".
                ++at;
                return kReplacementCharacter;
            }
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            value = (value << kBitsPerContinuation) | (next & kContinuationBits);
        }
        // Moves past the whole sequence before the range checks, so the overlong C0 80 gives a
        // single U+FFFD for its two bytes.
        at += shape.continuations + 1;
        if (value < shape.smallest || value > kMaxCodePoint ||
            (value >= kSurrogateFirst && value <= kSurrogateLast))
            return kReplacementCharacter;
        return value;
    }
    // Reached by a stray continuation byte, a byte from 0xF8 up, or a sequence cut off by the end
    // of the text.
    ++at;
    return kReplacementCharacter;
}

void AppendUtf8(std::string& out, char32_t value)
{
    if (value < 0x80)
    {
        out += static_cast<char>(value);
        return;
    }
    // For U+20AC this is 2: the lead is E0 with the top bits 0x2, so E2, and the loop adds 82 and
    // AC, highest bits first.
    int continuations = value < 0x800 ? 1 : value < 0x10000 ? 2 : 3;
    out += static_cast<char>(kShapes[continuations].leadMark |
                             (value >> (kBitsPerContinuation * continuations)));
    for (int i = continuations - 1; i >= 0; --i)
        out += static_cast<char>(kContinuationMark |
                                 ((value >> (kBitsPerContinuation * i)) & kContinuationBits));
}

} // namespace

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    // The loop has no step of its own: NextCodePoint moves the position by at least one byte,
    // which guarantees an end.
    for (size_t at = 0; at < text.size();)
    {
        const char32_t value = NextCodePoint(text, at);
        if (value < kFirstSupplementary)
        {
            out += static_cast<char16_t>(value);
            continue;
        }
        // U+1F600 leaves the offset 0xF600: its upper bits 0x3D give D83D and its lower ten bits
        // 0x200 give DE00.
        const char32_t offset = value - kFirstSupplementary;
        out += static_cast<char16_t>(kSurrogateFirst + (offset >> kSurrogateBits));
        out += static_cast<char16_t>(kLowSurrogateFirst + (offset & kSurrogateMask));
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text, char replacement)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at)
    {
        const char32_t unit = text[at];
        if (unit < kSurrogateFirst || unit > kSurrogateLast)
        {
            AppendUtf8(out, unit);
            continue;
        }
        const bool isHigh = unit < kLowSurrogateFirst;
        // The 0 used after the last unit is no low surrogate, so a high one at the end of the text
        // falls through to the replacement.
        const char32_t next = at + 1 < text.size() ? text[at + 1] : 0;
        if (isHigh && next >= kLowSurrogateFirst && next <= kSurrogateLast)
        {
            AppendUtf8(out, kFirstSupplementary + ((unit - kSurrogateFirst) << kSurrogateBits) +
                                (next - kLowSurrogateFirst));
            // Skips the low half, which was used up together with the high one.
            ++at;
            continue;
        }
        out += replacement;
    }
    return out;
}

} // namespace Skarvelans
