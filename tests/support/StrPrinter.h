#pragma once

#include "engine/foundation/str.h"

#include <ostream>

namespace KW50
{
// Lets test failures show the text of a `str`.
inline void PrintTo(const str& s, std::ostream* os)
{
    *os << '"' << s.CStr() << '"';
}
} // namespace KW50
