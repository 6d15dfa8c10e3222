#pragma once

namespace Skarvelans
{

// The screen scale the game shell published under the Lua global of the name ("screenScaleY",
// "screenScaleMin", ...); 1 while there is none or it is not positive.
float ReadScreenScaleGlobal(const char* name);

} // namespace Skarvelans
