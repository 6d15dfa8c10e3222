#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

// What a placeholder asks its argument to become before it is formatted.
enum TFormatKind : int32_t
{
    kFormatString = 0,
    kFormatChar = 1,
    kFormatInteger = 2,
    kFormatDouble = 3,
    kFormatLongDouble = 4,
};

// The state of one run of the typed formatter over a template: where the next placeholder is,
// which argument it takes, its own printf specification and the text built so far.
struct TFormatCursor
{
    int32_t position = 0;
    int32_t end = -1;
    int32_t argumentNumber = -1;
    int32_t nextNumber = 1;
    str spec;
    str output;
    int32_t kind = kFormatString;

    // Finds the next placeholder from start; false when there is none.
    bool ParseSpec(const str& tmpl, int32_t start);
    // Appends the literal text before the next placeholder; false at the end of the template.
    bool Next(const str& tmpl);
};

// Converters of one argument for the cursor's current placeholder.
str FormatIntArg(const TFormatCursor& cursor, int value);
str FormatUIntArg(const TFormatCursor& cursor, unsigned value);
str FormatFloatArg(const TFormatCursor& cursor, float value);
str FormatStrArg(const TFormatCursor& cursor, const str& value);
str FormatCStrArg(const TFormatCursor& cursor, const char* value);

} // namespace KW50
