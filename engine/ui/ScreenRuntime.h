#pragma once

namespace KW50
{

// The Lua source of the screens' runtime: the constants, message types and globals every screen script
// relies on, the description and style helpers, the modal screen functions, the message loop, the movie
// and splash helpers, the animation timeline helpers and the entry points of services this system does
// not have. The window script runs it once, under the chunk name "gScreenInit", after its functions are
// registered.
const char* ScreenRuntimeSource();

} // namespace KW50
