#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KW50
{

struct TColor;

// One markup tag of a text graphic, read from the text's characters: spaces outside quotes dropped,
// lower-cased except for attribute values, named by the first known name it starts with, with
// attribute lookup and the colour notation of the markup.
class TMarkupTag
{
public:
    // The longest tag collected; a longer one ends there.
    static constexpr int32_t kMaxLength = 128;

    // Known tag names, in the order they are tried.
    enum class TKind
    {
        Unknown,
        Break,
        EndParagraph,
        Link,
        EndLink,
        Bold,
        EndBold,
        Italic,
        EndItalic,
        Underline,
        EndUnderline,
        Cursor,
        Center,
        EndCenter,
        Left,
        EndLeft,
        Right,
        EndRight,
        Font,
        EndFont,
        Outline,
        EndOutline,
        Tab,
    };

    // Reads the tag whose "<" is at index start. False when the text ends before its ">" (the "<" is
    // then an ordinary character).
    bool Read(const std::vector<uint32_t>& chars, int32_t start);
    // The index just after the tag.
    int32_t GetEnd() const { return m_end; }
    TKind GetKind() const { return m_kind; }
    // The tag as collected, from its "<".
    const std::string& GetText() const { return m_text; }

    // The value of an attribute: the text between the first quote pair after the first occurrence of
    // its name. False when the name or the closing quote is missing.
    bool GetAttribute(const char* name, str& value) const;
    // An integer attribute, kept within [low, high] (a value that is no number reads as 0);
    // false when absent.
    bool GetIntAttribute(const char* name, int32_t low, int32_t high, int32_t& value) const;
    // A number attribute, kept within [low, high] (no number reads as 0, NaN as low); false when absent.
    bool GetFloatAttribute(const char* name, float low, float high, float& value) const;
    // A colour attribute; see ParseColour.
    bool GetColourAttribute(const char* name, bool allowAlpha, TColor& colour) const;

    // Hexadecimal RRGGBB with or without "#", opaque; with allowAlpha a value of exactly 8 characters is
    // RRGGBBAA.
    static void ParseColour(const str& value, bool allowAlpha, TColor& colour);

private:
    void Classify();

    std::string m_text;
    int32_t m_end = 0;
    TKind m_kind = TKind::Unknown;
};

} // namespace KW50
