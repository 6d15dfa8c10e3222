#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

class TiXmlElement;

namespace Skarvelans
{

// Field readers for the rows of the element tables (one XML element per definition, one child element per
// field). A later child of the same name overrides an earlier one; numbers read with a decimal point
// whatever the locale.

// The text of the last child element of that name; null when there is none, empty for an element without
// text.
const char* ChildText(const TiXmlElement& element, const char* name);
// The child's text, empty when there is none.
KW50::str TextOf(const TiXmlElement& element, const char* name);
// The child's number, or the default when there is no such child.
int32_t IntOf(const TiXmlElement& element, const char* name, int32_t defaultValue);
float FloatOf(const TiXmlElement& element, const char* name, float defaultValue);
// The element's "name" attribute, empty when it has none.
KW50::str NameOf(const TiXmlElement& element);

} // namespace Skarvelans
