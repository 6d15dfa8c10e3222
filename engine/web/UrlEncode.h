#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

// The text with every URL-reserved or unsafe character (space " # $ % & + , / : ; < = > ? @ [ \ ] ^ `
// { | }) replaced by "%" and two upper-case hexadecimal digits. Every other byte, UTF-8 sequences
// included, is kept as it is.
str UrlEncode(const str& text);

} // namespace KW50
