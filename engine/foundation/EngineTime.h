#pragma once

#include <cstdint>

namespace KW50
{

// A function that answers engine time in milliseconds.
using TMillisecondSource = int32_t (*)();

// Engine time in milliseconds. 32 bits: it wraps after about 24.8 days (into negative values) and again
// after about 49.7 days, so callers compare times only through their wrapped differences (WrapSub).
int32_t GetEngineMilliseconds();

// Installs the function that answers engine time; nullptr restores the default (steady-clock
// milliseconds since the first reading). Returns the previously installed function (nullptr for the
// default), so a caller can put it back.
TMillisecondSource SetMillisecondSource(TMillisecondSource source);

} // namespace KW50
