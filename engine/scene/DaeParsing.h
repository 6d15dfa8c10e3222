#pragma once

#include "engine/foundation/TMat4.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace KW50
{

// The longest number or name list a COLLADA document may ask for. A list's length comes from a "count"
// attribute, so a damaged count could otherwise ask for any amount of memory.
inline constexpr int64_t kDaeMaxListLength = int64_t{1} << 24;

// The text of the attribute; empty when the element has none.
str GetDaeAttribute(const TiXmlElement& element, const char* name);
// The attribute's leading integer (as the C library's atoi reads it, limited to the int range); fallback
// when the element has no such attribute.
int32_t GetDaeIntAttribute(const TiXmlElement& element, const char* name, int32_t fallback);
// The element's text as the XML parser delivers it; empty when it has none.
str GetDaeText(const TiXmlElement& element);
// A reference ("#id" in the document) without its first character, whatever that character is.
str GetDaeReference(const str& text);

// The leading integer of a token, as atoi reads it, limited to the int range.
int32_t ParseDaeInt(const char* token);

// Every number of the text, in order, separated by runs of white space; each converted as by atof and
// multiplied by scale. Stops once limit numbers have been read.
void ParseDaeFloats(const char* text, float scale, int64_t limit, std::vector<float>& out);
// Every integer of the text, in order (atoi per token). Stops once limit numbers have been read.
void ParseDaeInts(const char* text, int64_t limit, std::vector<int32_t>& out);
// Every run of non-white-space characters, whole, however long. Stops once limit names have been read.
void ParseDaeNames(const char* text, int64_t limit, std::vector<str>& out);

// The first count numbers of the element's text, times scale. False, with the list empty, when the count is
// negative or beyond kDaeMaxListLength, or when the text holds fewer numbers: a list is never padded, so a
// damaged count cannot ask for more memory than the document's own text.
bool ParseFloatList(const TiXmlElement& element, int64_t count, float scale, std::vector<float>& out);
// The same for integers.
bool ParseIntList(const TiXmlElement& element, int64_t count, std::vector<int32_t>& out);
// The same for names.
bool ParseNameList(const TiXmlElement& element, int64_t count, std::vector<str>& out);

// Sixteen numbers of the text, row by row in document order (translation in column 3); numbers that are
// missing keep the identity's value. The translation column is multiplied by scale.
TMat4 ParseMatrix(const str& text, float scale);
// Multiplies the translation column (elements (0, 3), (1, 3), (2, 3)) by scale.
void ScaleTranslation(TMat4& matrix, float scale);

// The number of values of a COLLADA parameter type: the vectors and matrices of bool, int and float count
// their elements, every other type (and an unknown one) counts 1. Compared without regard to ASCII case.
int32_t GetParamTypeSize(const str& type);

// A sampler's filter name ("NEAREST", "LINEAR", ...) as a texture filter; an unknown or empty name filters
// linearly.
int32_t GetFilterMode(const str& name);
// A sampler's wrap name ("WRAP", "MIRROR", "CLAMP", ...) as a texture address mode; an unknown or empty name
// wraps.
int32_t GetWrapMode(const str& name);

} // namespace KW50
