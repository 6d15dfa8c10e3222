#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

// The program's version as "major.minor.patch.build".
str GetVersionText();

} // namespace KW50
