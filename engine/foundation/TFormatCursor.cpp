#include "engine/foundation/TFormatCursor.h"

#include "engine/foundation/FormatString.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace KW50
{

namespace
{

const char kConversionLetters[] = "cdieEfgGosuxXpn";
// Field widths and precisions above this are refused: a template from a data file must not be
// able to make one placeholder allocate without bound.
constexpr int kMaxFieldSize = 4096;

// A placeholder specification reduced to the parts that are safe to hand to the runtime's
// formatter; anything else in it (a "*", a "$", a stray word) makes it unusable.
struct TSafeSpec
{
    char flags[8] = {};
    // -1 means not given, which differs from an explicit 0.
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// Splits "%-08.3f" into flags "-0", width 8, precision 3 and conversion f. On false, out may be
// partly filled and must not be used.
bool ParseSafeSpec(const str& spec, TSafeSpec* out)
{
    const char* p = spec.CStr();
    if (*p != '%')
        return false;
    ++p;
    int nflags = 0;
    while (*p && std::strchr("-+ #0", *p))
    {
        // Repeated flags are dropped, so the five possible ones fit and the array stays
        // zero-terminated for strchr.
        if (nflags < static_cast<int>(sizeof out->flags) - 1 && !std::strchr(out->flags, *p))
            out->flags[nflags++] = *p;
        ++p;
    }
    auto number = [&p](int* value)
    {
        int v = 0;
        while (*p >= '0' && *p <= '9')
        {
            v = v * 10 + (*p - '0');
            // Testing after each digit also keeps v from overflowing, however long the number is.
            if (v > kMaxFieldSize)
                return false;
            ++p;
        }
        *value = v;
        return true;
    };
    if (*p >= '0' && *p <= '9' && !number(&out->width))
        return false;
    if (*p == '.')
    {
        ++p;
        // A point without digits gives precision 0, as in printf.
        if (!number(&out->precision))
            return false;
    }
    // Size modifiers are dropped: the argument handed over is always of the converted type.
    while (*p && std::strchr("hlLqjzt", *p))
        ++p;
    // The end is tested first because strchr would also match the terminating zero. The conversion
    // must be the last character.
    if (!*p || !std::strchr(kConversionLetters, *p) || p[1] != 0)
        return false;
    out->conversion = *p;
    return true;
}

// Builds "%[flags][width][.precision][modifier]conversion" from a checked specification.
str BuildSpec(const TSafeSpec& s, const char* allowedFlags, const char* modifier, char conversion)
{
    str spec("%");
    // Flags that the conversion does not define are left out: "%+#6x" with "-#0" allowed becomes
    // "%#6x".
    for (const char* f = s.flags; *f; ++f)
        if (std::strchr(allowedFlags, *f))
            spec += static_cast<int>(*f);
    if (s.width >= 0)
        spec += IntToStr(s.width);
    if (s.precision >= 0)
    {
        spec += static_cast<int>('.');
        spec += IntToStr(s.precision);
    }
    spec += str(modifier);
    spec += static_cast<int>(conversion);
    return spec;
}

str FormatInteger(const TFormatCursor& c, long long value, bool isUnsigned)
{
    TSafeSpec s;
    // An unusable specification is returned as it stands, so the placeholder shows up in the
    // finished text.
    if (!ParseSafeSpec(c.spec, &s))
        return c.spec;
    switch (s.conversion)
    {
    case 'n':
        // The runtime would store through the argument; this placeholder prints nothing.
        return str();
    case 'p':
        return str::Format(BuildSpec(s, "-", "", 'p').CStr(),
                           reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
    case 'd':
    case 'i':
        // An unsigned value under %d is printed with u, so 3000000000 does not come out negative.
        if (isUnsigned)
            return str::Format(BuildSpec(s, "-+ 0", "", 'u').CStr(), static_cast<unsigned>(value));
        return str::Format(BuildSpec(s, "-+ 0", "", s.conversion).CStr(), static_cast<int>(value));
    default: // o u x X
        return str::Format(BuildSpec(s, "-#0", "", s.conversion).CStr(), static_cast<unsigned>(value));
    }
}

str FormatFloating(const TFormatCursor& c, double value)
{
    TSafeSpec s;
    if (!ParseSafeSpec(c.spec, &s))
        return c.spec;
    // The L that parsing dropped is put back only together with a long double argument, since the
    // two must agree in a variadic call.
    if (c.kind == kFormatLongDouble)
        return str::Format(BuildSpec(s, "-+ #0", "L", s.conversion).CStr(), static_cast<long double>(value));
    return str::Format(BuildSpec(s, "-+ #0", "", s.conversion).CStr(), value);
}

str FormatText(const TFormatCursor& c, const char* text)
{
    // A wide-string specification such as "%ws" prints the narrow text.
    str spec(c.spec);
    int32_t w = spec.FindChar('w');
    // "%ws" becomes "%s"; the parser would refuse the w.
    if (w >= 0)
        spec.Erase(w, 1);
    TSafeSpec s;
    if (!ParseSafeSpec(spec, &s))
        return c.spec;
    return str::Format(BuildSpec(s, "-", "", 's').CStr(), text);
}

// Float to int, truncated toward zero, without undefined behaviour for values outside int.
int TruncateToInt(float value)
{
    // NaN fails both range comparisons below, so it needs its own test.
    if (std::isnan(value))
        return 0;
    // The int maximum rounds up to 2147483648 as a float, so >= is needed: that value itself no
    // longer fits an int.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int32_t KindOfLetter(uint32_t letter, uint32_t before)
{
    switch (letter)
    {
    case 's':
        return kFormatString;
    case 'c':
        return kFormatChar;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        return before == 'L' ? kFormatLongDouble : kFormatDouble;
    default:
        return kFormatInteger;
    }
}

} // namespace

// Sets position to the percent sign and end to the placeholder's last character. When no
// placeholder follows, end keeps its old value, which Next relies on to find the remaining text.
bool TFormatCursor::ParseSpec(const str& tmpl, int32_t start)
{
    int32_t at = start;
    for (;;)
    {
        at = tmpl.FindChar('%', TStrFlags(), at);
        if (at < 0)
            return false;
        if (tmpl.CharAt(at + 1) != '%')
            break;
        // A doubled percent is literal text: in "100%% of %d" the search goes on from 5 and stops
        // at 9.
        at += 2;
    }
    position = at;
    uint32_t digit = tmpl.CharAt(at + 1);
    // The form "%1%" names its argument by one digit and takes it as text.
    if (IsDigitAscii(digit) && tmpl.CharAt(at + 2) == '%')
    {
        argumentNumber = static_cast<int32_t>(digit - '0');
        end = at + 2;
        spec = "%s";
        kind = kFormatString;
        return true;
    }
    argumentNumber = -1;
    // Whatever lies before the letter joins the specification, so a literal percent has to be
    // doubled: "50% off" yields the integer placeholder "% o".
    int32_t letter = tmpl.FindFirstOf(kConversionLetters, at);
    if (letter < 0)
        return false;
    end = letter;
    spec = tmpl.Substr(at, letter - at + 1);
    kind = KindOfLetter(tmpl.CharAt(letter), tmpl.CharAt(letter - 1));
    return true;
}

// Call it until it returns false and then stop, as a further call would append the remaining text
// again.
bool TFormatCursor::Next(const str& tmpl)
{
    int32_t p = position;
    if (ParseSpec(tmpl, p))
    {
        if (position > p)
            output += UnescapePercent(tmpl.Substr(p, position - p));
        // Explicit numbers do not advance the counter: "%2% %d %s" takes arguments 2, 1 and 2.
        if (argumentNumber == -1)
            argumentNumber = nextNumber++;
        position = end + 1;
        return true;
    }
    // Since end starts at -1, a template without placeholders is appended from its first
    // character.
    if (end + 1 < tmpl.Length())
        output += UnescapePercent(tmpl.Substr(end + 1));
    return false;
}

str FormatIntArg(const TFormatCursor& c, int value)
{
    switch (c.kind)
    {
    case kFormatChar:
        // The value is taken as a character code; width and flags are ignored for this kind.
        return str(value);
    case kFormatInteger:
        return FormatInteger(c, value, false);
    case kFormatDouble:
    case kFormatLongDouble:
        return FormatFloating(c, value);
    default:
        // The number's text is a temporary that lives until the call returns, so its pointer can
        // be passed on.
        return FormatText(c, IntToStr(value).CStr());
    }
}

str FormatUIntArg(const TFormatCursor& c, unsigned value)
{
    switch (c.kind)
    {
    case kFormatChar:
        return str(static_cast<int>(value));
    case kFormatInteger:
        return FormatInteger(c, value, true);
    case kFormatDouble:
    case kFormatLongDouble:
        return FormatFloating(c, value);
    default:
        return FormatText(c, UIntToStrUD(value).CStr());
    }
}

str FormatFloatArg(const TFormatCursor& c, float value)
{
    switch (c.kind)
    {
    case kFormatChar:
        return str(TruncateToInt(value));
    case kFormatInteger:
        // The fraction is cut off, not rounded: 2.9 under "%d" prints 2.
        return FormatInteger(c, TruncateToInt(value), false);
    case kFormatDouble:
    case kFormatLongDouble:
        return FormatFloating(c, value);
    default:
        return FormatText(c, FloatToStr(value).CStr());
    }
}

str FormatStrArg(const TFormatCursor& c, const str& value)
{
    switch (c.kind)
    {
    case kFormatChar:
        return str(static_cast<int>(value.CharAt(0)));
    case kFormatInteger:
        return FormatInteger(c, value.ToInt(0), false);
    case kFormatDouble:
    case kFormatLongDouble:
        return FormatFloating(c, value.ToFloat(0));
    default:
        return FormatText(c, value.CStr());
    }
}

str FormatCStrArg(const TFormatCursor& c, const char* value)
{
    // Null takes the same path as an empty text, since the conversions below read through the
    // pointer.
    if (!value)
        value = "";
    switch (c.kind)
    {
    case kFormatChar:
        return str(static_cast<int>(DecodeUtf8(value)));
    case kFormatInteger:
        return FormatInteger(c, str(value).ToInt(0), false);
    case kFormatDouble:
    case kFormatLongDouble:
        return FormatFloating(c, CStrToFloat(value));
    default:
        return FormatText(c, value);
    }
}

} // namespace KW50
