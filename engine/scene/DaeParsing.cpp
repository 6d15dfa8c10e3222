/*
 * Converts the text of COLLADA elements and attributes into numbers, names, matrices and renderer
 * constants. One tokenizer splits text at white space, and the parsers with a limit append its
 * tokens to the caller's list. The list functions with a count wrap those parsers and deliver
 * either exactly that many values or an empty list. Type, filter and wrap names go through small
 * tables with a fallback, so an unknown word still gives a value. No state is kept between calls.
 */
#include "engine/scene/DaeParsing.h"

#include "engine/render/RenderTypes.h"

#include <climits>
#include <cstdlib>
#include <tinyxml.h>

namespace KW50
{

namespace
{

constexpr int kDecimal = 10;
constexpr int kMatrixSize = 4;

// The set is fixed here, so the C locale has no say, and a negative char, which the library's
// isspace must not be given, does no harm.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Calls visit(start, length) for every run of non-white-space characters, until it answers false.
template <class TVisit>
void ForEachToken(const char* text, TVisit visit)
{
    if (!text)
        return;
    const char* p = text;
    while (*p)
    {
        while (*p && IsSpace(*p))
            ++p;
        // Trailing white space ends here; without this test it would produce an empty token.
        if (!*p)
            return;
        const char* start = p;
        while (*p && !IsSpace(*p))
            ++p;
        // The visitor gets a pointer into the whole text, not a terminated copy: it must use the
        // length or stop at white space by itself.
        if (!visit(start, static_cast<int>(p - start)))
            return;
    }
}

struct TNamedValue
{
    const char* name;
    int32_t value;
};

// The parameter types that hold more than one value; every other type holds one.
constexpr TNamedValue kMultiValueTypes[] = {
    {"bool2", 2},     {"bool3", 3},    {"bool4", 4},    {"int2", 2},      {"int3", 3},     {"int4", 4},
    {"float2", 2},    {"float3", 3},   {"float4", 4},   {"float7", 7},    {"float2x2", 4}, {"float2x3", 6},
    {"float2x4", 8},  {"float3x2", 6}, {"float3x3", 9}, {"float3x4", 12}, {"float4x2", 8}, {"float4x3", 12},
    {"float4x4", 16}, {"int2x2", 4},   {"int3x3", 9},   {"int4x4", 16},
};

// Every name that contains LINEAR filters linearly, so NEAREST_MIPMAP_LINEAR does too although it
// starts with NEAREST.
constexpr TNamedValue kFilterModes[] = {
    {"NONE", kFilterPoint},
    {"NEAREST", kFilterPoint},
    {"LINEAR", kFilterLinear},
    {"NEAREST_MIPMAP_NEAREST", kFilterPoint},
    {"LINEAR_MIPMAP_NEAREST", kFilterLinear},
    {"NEAREST_MIPMAP_LINEAR", kFilterLinear},
    {"LINEAR_MIPMAP_LINEAR", kFilterLinear},
};

constexpr TNamedValue kWrapModes[] = {
    {"WRAP", kAddressWrap},    {"MIRROR", kAddressMirror}, {"CLAMP", kAddressClamp},
    {"BORDER", kAddressClamp}, {"NONE", kAddressClamp},
};

// Compares names exactly, case included; a caller that wants to ignore case has to convert the
// name first.
template <size_t N>
int32_t LookUp(const TNamedValue (&table)[N], const str& name, int32_t fallback)
{
    for (const TNamedValue& entry : table)
    {
        if (name == str(entry.name))
            return entry.value;
    }
    return fallback;
}

bool CountFits(int64_t count)
{
    return count >= 0 && count <= kDaeMaxListLength;
}

} // namespace

str GetDaeAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? str(value) : str();
}

int32_t GetDaeIntAttribute(const TiXmlElement& element, const char* name, int32_t fallback)
{
    const char* value = element.Attribute(name);
    if (!value)
        return fallback;
    while (*value && IsSpace(*value))
        ++value;
    return ParseDaeInt(value);
}

str GetDaeText(const TiXmlElement& element)
{
    const char* text = element.GetText();
    return text ? str(text) : str();
}

str GetDaeReference(const str& text)
{
    return text.IsEmpty() ? str() : text.Substr(1);
}

int32_t ParseDaeInt(const char* token)
{
    // Reading into a wider type lets the limits below work: "99999999999" fits a long long and
    // comes out as INT_MAX instead of wrapping. A token that does not start with a number gives 0.
    const long long value = std::strtoll(token, nullptr, kDecimal);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int32_t>(value);
}

void ParseDaeFloats(const char* text, float scale, int64_t limit, std::vector<float>& out)
{
    ForEachToken(text,
                 [&](const char* token, int)
                 {
                     // The limit covers the whole list, so items already in it when the call
                     // starts count as well.
                     if (static_cast<int64_t>(out.size()) >= limit)
                         return false;
                     // strtof stops at the white space after the token. A word that is no number
                     // adds 0 and still takes a place in the list.
                     out.push_back(std::strtof(token, nullptr) * scale);
                     return true;
                 });
}

void ParseDaeInts(const char* text, int64_t limit, std::vector<int32_t>& out)
{
    ForEachToken(text,
                 [&](const char* token, int)
                 {
                     if (static_cast<int64_t>(out.size()) >= limit)
                         return false;
                     out.push_back(ParseDaeInt(token));
                     return true;
                 });
}

void ParseDaeNames(const char* text, int64_t limit, std::vector<str>& out)
{
    ForEachToken(text,
                 [&](const char* token, int length)
                 {
                     if (static_cast<int64_t>(out.size()) >= limit)
                         return false;
                     // The length is needed here, since the characters after the token belong to
                     // the rest of the text.
                     out.push_back(str(token, length));
                     return true;
                 });
}

// With count 3, "1 2 3 4" succeeds with 1 2 3 and the surplus is ignored, while "1 2" fails. A
// count of 0 succeeds with an empty list, even for an element without text.
bool ParseFloatList(const TiXmlElement& element, int64_t count, float scale, std::vector<float>& out)
{
    // Old items would use up the limit in ParseDaeFloats, so the list has to be emptied first.
    out.clear();
    if (!CountFits(count))
        return false;
    ParseDaeFloats(element.GetText(), scale, count, out);
    if (static_cast<int64_t>(out.size()) == count)
        return true;
    out.clear();
    return false;
}

// Only the number of tokens is checked, not their form: a word in the text is read as 0 and
// counts.
bool ParseIntList(const TiXmlElement& element, int64_t count, std::vector<int32_t>& out)
{
    out.clear();
    if (!CountFits(count))
        return false;
    ParseDaeInts(element.GetText(), count, out);
    if (static_cast<int64_t>(out.size()) == count)
        return true;
    out.clear();
    return false;
}

bool ParseNameList(const TiXmlElement& element, int64_t count, std::vector<str>& out)
{
    out.clear();
    if (!CountFits(count))
        return false;
    ParseDaeNames(element.GetText(), count, out);
    if (static_cast<int64_t>(out.size()) == count)
        return true;
    out.clear();
    return false;
}

TMat4 ParseMatrix(const str& text, float scale)
{
    std::vector<float> values;
    // The numbers are read unscaled, because scale applies to the translation alone and not to the
    // rotation part.
    ParseDaeFloats(text.CStr(), 1.0f, kMatrixSize * kMatrixSize, values);
    TMat4 matrix;
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Value 7 goes to row 7 / 4 = 1, element 7 % 4 = 3, which is row[1].w, the y translation.
        TVec4& row = matrix.row[i / kMatrixSize];
        float* elements[kMatrixSize] = {&row.x, &row.y, &row.z, &row.w};
        *elements[i % kMatrixSize] = values[i];
    }
    ScaleTranslation(matrix, scale);
    return matrix;
}

// Row 3 stays as it is, so its w, normally 1, is not scaled along with the translation.
void ScaleTranslation(TMat4& matrix, float scale)
{
    matrix.row[0].w *= scale;
    matrix.row[1].w *= scale;
    matrix.row[2].w *= scale;
}

int32_t GetParamTypeSize(const str& type)
{
    // The table is in lower case, so "Float4x4" must be lowered to find its 16.
    str lower = type;
    lower.ToLower();
    return LookUp(kMultiValueTypes, lower, 1);
}

int32_t GetFilterMode(const str& name)
{
    // The case must match: "nearest" is not in the table and therefore filters linearly.
    return LookUp(kFilterModes, name, kFilterLinear);
}

int32_t GetWrapMode(const str& name)
{
    return LookUp(kWrapModes, name, kAddressWrap);
}

} // namespace KW50
