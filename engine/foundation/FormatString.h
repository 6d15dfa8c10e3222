#pragma once

#include "engine/foundation/TFormatCursor.h"

#include <cstddef>
#include <tuple>
#include <utility>

namespace KW50
{

inline str FormatArg(const TFormatCursor& c, int v)
{
    return FormatIntArg(c, v);
}
inline str FormatArg(const TFormatCursor& c, unsigned v)
{
    return FormatUIntArg(c, v);
}
inline str FormatArg(const TFormatCursor& c, float v)
{
    return FormatFloatArg(c, v);
}
inline str FormatArg(const TFormatCursor& c, const str& v)
{
    return FormatStrArg(c, v);
}
inline str FormatArg(const TFormatCursor& c, const char* v)
{
    return FormatCStrArg(c, v);
}

// Fills the "%" placeholders of a template from typed arguments. Unnumbered placeholders take the
// arguments in order; "%N%" takes argument N; a number that names no argument takes the first.
// Each placeholder is converted to what its own conversion letter asks for, so a template from a
// data file cannot make the formatter read an argument as the wrong type.
template <typename... Args>
str FormatString(const str& tmpl, const Args&... args)
{
    static_assert(sizeof...(Args) > 0, "FormatString needs at least one argument");
    TFormatCursor cursor;
    auto all = std::forward_as_tuple(args...);
    while (cursor.Next(tmpl))
    {
        int32_t n = cursor.argumentNumber;
        std::size_t chosen =
            (n >= 2 && n <= static_cast<int32_t>(sizeof...(Args))) ? static_cast<std::size_t>(n - 1) : 0;
        str piece;
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            ((I == chosen ? (void)(piece = FormatArg(cursor, std::get<I>(all))) : (void)0), ...);
        }
        (std::index_sequence_for<Args...>{});
        cursor.output += piece;
    }
    return cursor.output;
}

// The named instances the engine and the game call.
inline str FormatStr(const str& tmpl, const str& a)
{
    return FormatString(tmpl, a);
}
inline str FormatUInt(const str& tmpl, unsigned a)
{
    return FormatString(tmpl, a);
}
inline str FormatTwoInts(const str& tmpl, int a, int b)
{
    return FormatString(tmpl, a, b);
}
inline str FormatThreeInts(const str& tmpl, int a, int b, int c)
{
    return FormatString(tmpl, a, b, c);
}

str IntToStr(int value);
str FloatToStr(float value);
str UIntToStrUD(unsigned value);
float CStrToFloat(const char* text);
str PointerToStr(const void* pointer);
// A copy in which every "%%" is "%".
str UnescapePercent(const str& text);
// 1234567 -> "1,234,567".
str FormatThousands(int value);
// 2500 -> "+$2,500", -45 -> "-$45", 0 -> "$0".
str FormatMoneyChange(int value);

} // namespace KW50
