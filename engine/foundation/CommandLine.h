#pragma once

#include "engine/foundation/str.h"

#include <functional>

namespace KW50
{

// The engine's command-line switches. They are found anywhere in the command line as plain,
// case-sensitive substrings.
inline constexpr const char* kSwitchHostWindow = "-wnd=";
inline constexpr const char* kSwitchAxTest = "--axtest";
inline constexpr const char* kSwitchMultiple = "--multiple";
inline constexpr const char* kSwitchCheat = "--cheat";
inline constexpr const char* kSwitchOptions = "options=";
inline constexpr const char* kSwitchWorkingDir = "-wd=";
inline constexpr const char* kSwitchUrl = "-url=";
inline constexpr const char* kSwitchStringTest = "--stringtest";
inline constexpr const char* kSwitchHost = "-host=";

bool HasSwitch(const str& commandLine, const char* name);
// The text right after a switch up to the first space (or the end); empty without the switch.
str GetSwitchWord(const str& commandLine, const char* name);
// "--cheat" and one separator character, then the code up to the first space.
str GetCheatCode(const str& commandLine);
// "-wd=": a value in double quotes may hold spaces (the quotes are dropped); otherwise up to a space.
str GetWorkingFolder(const str& commandLine);
// "options=key=value&key=value ...": hands every pair to the setter, in order.
void ParseOptions(const str& commandLine, const std::function<void(const str&, const str&)>& set);

} // namespace KW50
