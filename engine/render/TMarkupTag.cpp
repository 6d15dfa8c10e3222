/*
 * Turns characters that begin with "<" into a normalised tag text, a kind and an end index, then
 * answers attribute queries by searching that text. A successful Read must come before the
 * queries, and each Read discards the previous tag. The typed getters go through GetAttribute and
 * leave the caller's variable untouched when it fails, so a default can be set beforehand.
 */
#include "engine/render/TMarkupTag.h"

#include "engine/foundation/TColor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace KW50
{

namespace
{
struct TTagName
{
    const char* name;
    TMarkupTag::TKind kind;
};

// A name matches as a prefix of the tag, so the order decides: "br" before "b", "/center" and "center"
// before the names they contain.
constexpr TTagName kTagNames[] = {
    {"br", TMarkupTag::TKind::Break},
    {"/p", TMarkupTag::TKind::EndParagraph},
    {"a", TMarkupTag::TKind::Link},
    {"/a", TMarkupTag::TKind::EndLink},
    {"b", TMarkupTag::TKind::Bold},
    {"/b", TMarkupTag::TKind::EndBold},
    {"i", TMarkupTag::TKind::Italic},
    {"/i", TMarkupTag::TKind::EndItalic},
    {"u", TMarkupTag::TKind::Underline},
    {"/u", TMarkupTag::TKind::EndUnderline},
    {"cursor", TMarkupTag::TKind::Cursor},
    {"center", TMarkupTag::TKind::Center},
    {"/center", TMarkupTag::TKind::EndCenter},
    {"left", TMarkupTag::TKind::Left},
    {"/left", TMarkupTag::TKind::EndLeft},
    {"right", TMarkupTag::TKind::Right},
    {"/right", TMarkupTag::TKind::EndRight},
    {"font", TMarkupTag::TKind::Font},
    {"/font", TMarkupTag::TKind::EndFont},
    {"outline", TMarkupTag::TKind::Outline},
    {"/outline", TMarkupTag::TKind::EndOutline},
    {"tab", TMarkupTag::TKind::Tab},
};

constexpr uint32_t kSpace = ' ';
constexpr uint32_t kDoubleQuote = '"';
constexpr uint32_t kSingleQuote = '\'';
constexpr uint32_t kEquals = '=';
constexpr uint32_t kTagOpen = '<';
constexpr uint32_t kTagClose = '>';
constexpr char kColourPrefix = '#';
// A colour value of this many characters carries alpha (RRGGBBAA).
constexpr int32_t kColourWithAlphaLength = 8;
constexpr float kChannelMax = 255.0f;

uint32_t LowerAscii(uint32_t c)
{
    // Only A to Z change; other code points pass through as they are.
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

void AppendUtf8(std::string& text, uint32_t code)
{
    // Four bytes hold the longest UTF-8 sequence.
    char bytes[4];
    const int count = EncodeUtf8(code, bytes);
    text.append(bytes, static_cast<size_t>(count));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

float Channel(uint32_t value, int shift)
{
    // Takes one byte of the packed number and scales it to 0..1: 0xFF8000 shifted by 8 gives 0x80,
    // so 128 / 255, about 0.502.
    return static_cast<float>((value >> shift) & 0xffu) / kChannelMax;
}
} // namespace

bool TMarkupTag::Read(const std::vector<uint32_t>& chars, int32_t start)
{
    m_text.clear();
    m_kind = TKind::Unknown;
    // Until a tag is complete the end stays at start, so after a false return GetEnd has not
    // advanced, although GetText may hold what was gathered.
    m_end = start;
    const auto count = static_cast<int32_t>(chars.size());
    if (start < 0 || start >= count || chars[static_cast<size_t>(start)] != kTagOpen)
        return false;

    bool inQuotes = false;
    // Attribute values keep their case from an "=" up to the next space, quoted or not.
    bool keepCase = false;
    // Counts the code points kept, not UTF-8 bytes; dropped spaces do not count towards the limit.
    int32_t collected = 0;
    for (int32_t i = start; i < count; ++i)
    {
        const uint32_t c = chars[static_cast<size_t>(i)];
        if (c == kSpace)
        {
            // This happens inside quotes too, so face="My Font" is stored as face="My font".
            keepCase = false;
            if (!inQuotes)
                continue;
        }
        if (c == kDoubleQuote || c == kSingleQuote)
            inQuotes = !inQuotes;
        AppendUtf8(m_text, keepCase ? c : LowerAscii(c));
        if (c == kEquals)
            keepCase = true;
        ++collected;
        // The ">" ends the tag even inside quotes. A tag cut at the length limit still counts as
        // read, and the end index then lies just after the last character taken.
        if (c == kTagClose || collected >= kMaxLength)
        {
            m_end = i + 1;
            Classify();
            return true;
        }
    }
    return false;
}

void TMarkupTag::Classify()
{
    // The name stands right after the "<".
    const char* name = m_text.c_str() + 1;
    for (const TTagName& candidate : kTagNames)
    {
        // Comparing only the candidate's length makes "body" match "b" and read as Bold; a new
        // name must stand before any shorter name it begins with.
        if (std::strncmp(name, candidate.name, std::strlen(candidate.name)) == 0)
        {
            m_kind = candidate.kind;
            return;
        }
    }
    m_kind = TKind::Unknown;
}

bool TMarkupTag::GetAttribute(const char* name, str& value) const
{
    // The search covers the whole tag, so the name also matches inside a longer word or a value.
    // It must be passed in lower case, as attribute names are stored that way.
    const size_t at = m_text.find(name);
    if (at == std::string::npos)
        return false;
    const size_t after = at + std::strlen(name);
    // Double quotes count first; single quotes only when no double quote follows the name.
    size_t open = m_text.find('"', after);
    if (open == std::string::npos)
        open = m_text.find('\'', after);
    if (open == std::string::npos)
        return false;
    // The closing quote must be of the same kind as the opening one, so a double-quoted value may
    // contain an apostrophe.
    const size_t close = m_text.find(m_text[open], open + 1);
    if (close == std::string::npos)
        return false;
    // Copies what lies between the quotes: with them at 10 and 13 the length is 13 - 10 - 1 = 2.
    // An empty pair gives an empty value and still returns true.
    value = str(m_text.c_str() + open + 1, static_cast<int>(close - open - 1));
    return true;
}

bool TMarkupTag::GetIntAttribute(const char* name, int32_t low, int32_t high, int32_t& value) const
{
    str text;
    if (!GetAttribute(name, text))
        return false;
    // Parsed here rather than with atoi, whose overflow is undefined: markup can come from players.
    const long parsed = std::strtol(text.CStr(), nullptr, 10);
    // Compared as long before narrowing, so a huge number lands on a bound instead of wrapping.
    // With bounds 1 and 100, "250" gives 100, and "abc", parsed as 0, gives 1.
    if (parsed < low)
        value = low;
    else if (parsed > high)
        value = high;
    else
        value = static_cast<int32_t>(parsed);
    return true;
}

bool TMarkupTag::GetFloatAttribute(const char* name, float low, float high, float& value) const
{
    str text;
    if (!GetAttribute(name, text))
        return false;
    const float parsed = std::strtof(text.CStr(), nullptr);
    // NaN fails both comparisons below and would pass through the clamp unchanged; infinities are
    // caught by the bounds.
    if (std::isnan(parsed))
        value = low;
    else
        value = parsed < low ? low : (parsed > high ? high : parsed);
    return true;
}

bool TMarkupTag::GetColourAttribute(const char* name, bool allowAlpha, TColor& colour) const
{
    str text;
    if (!GetAttribute(name, text))
        return false;
    ParseColour(text, allowAlpha, colour);
    return true;
}

void TMarkupTag::ParseColour(const str& value, bool allowAlpha, TColor& colour)
{
    const char* digits = value.CStr();
    if (*digits == kColourPrefix)
        ++digits;
    uint32_t number = 0;
    // Stops at the first character that is no hex digit, the terminator included, so an empty
    // value gives 0, which is black. Short values are not expanded: "f80" is 0x000F80, with red 0,
    // green 15 and blue 128. Beyond eight digits the earliest ones drop out of the 32 bits.
    for (int digit = HexDigit(*digits); digit >= 0; digit = HexDigit(*++digits))
        number = number * 16 + static_cast<uint32_t>(digit);

    constexpr int kRedShift = 16;
    constexpr int kGreenShift = 8;
    constexpr int kBlueShift = 0;
    constexpr int kByteBits = 8;
    // The length is that of the whole value, with a "#" counted.
    if (allowAlpha && value.Length() == kColourWithAlphaLength)
    {
        // Alpha takes the low byte, so each colour shift grows by 8: "ff800080" gives red 1, green
        // 0.502, blue 0 and alpha 0.502.
        colour = TColor(Channel(number, kRedShift + kByteBits), Channel(number, kGreenShift + kByteBits),
                        Channel(number, kBlueShift + kByteBits), Channel(number, 0));
        return;
    }
    colour =
        TColor(Channel(number, kRedShift), Channel(number, kGreenShift), Channel(number, kBlueShift), 1.0f);
}

} // namespace KW50
